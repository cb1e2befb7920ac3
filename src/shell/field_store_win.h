// The Add and Update commands' store of the Name and Sig fields and the EP
// Only box into one slot.
#pragma once

#include <cstdint>

namespace quillo {

// Reads the fields and stores them into slot `index` (see StoreFieldTexts).
// True when stored; false after "Signature has no name!" or "Signature is
// blank!". An update (isNew false) sets the list's row count again, which
// redraws it without sorting.
bool StoreFromFields(int32_t index, bool isNew);

}  // namespace quillo
