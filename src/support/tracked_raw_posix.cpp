#include <cstdlib>

#include "support/tracked.h"

namespace quillo {

void* RawBlockAlloc(size_t size, unsigned char& kind) {
  kind = 2;
  return std::malloc(size);
}

void RawBlockFree(void* raw, unsigned char) { std::free(raw); }

}  // namespace quillo
