// Storing what the user typed into the editor's Name and Sig fields (and the
// EP Only box) into one slot of the store, for the Add and Update commands.
// The Win32 editor reads the controls and calls StoreFieldTexts; everything
// else happens here.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillo {

// Longest field text taken into account; longer texts are cut.
constexpr size_t MaxFieldChars = 4095;

// Validates the field texts and stores them into slot `index`:
//   Name := nameText trimmed; Sig := FormatSig(sigText trimmed); EpOnly as
//   given; Rating is left for the list's row drawing.
// A name that is empty after trimming gives "Signature has no name!", else an
// empty signature gives "Signature is blank!" (Ui.Notify, Error, "Error");
// then nothing is stored and the result is false. An index outside the store
// stores nothing either (false, no message).
// On success RecountNeeded and NotSaved are set, and:
//   isNew  : Ui.RefreshList() has run (compaction, sort, new row count);
//   !isNew : the list is left unsorted, and the caller only sets the list's
//            row count to ItemCount again so that it redraws.
bool StoreFieldTexts(int32_t index, std::string_view nameText, std::string_view sigText, bool epOnly, bool isNew);

}  // namespace quillo
