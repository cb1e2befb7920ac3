// The themes manifest the library carries as its own resource.
#pragma once

#include <cstddef>

namespace quillo {

// The bytes of the library's manifest resource (type 24, named "MANIFEST" in
// any case and any language), or null when it has none. The bytes belong to
// the loaded library.
const void* ManifestResource(size_t* size);

}  // namespace quillo
