/*
 * Supplies the POSIX raw memory and list lock for tracked blocks: malloc and free, every block
 * tagged kind 2, and one function-local mutex.
 */
#include <cstdlib>
#include <mutex>

#include "support/tracked.h"

namespace quillo {

void* RawBlockAlloc(size_t size, unsigned char& kind) {
  kind = 2;
  return std::malloc(size);
}

void RawBlockFree(void* raw, unsigned char) { std::free(raw); }

namespace {
std::mutex& BlockListMutex() {
  static std::mutex lock;
  return lock;
}
}  // namespace

void LockBlockList() { BlockListMutex().lock(); }
void UnlockBlockList() { BlockListMutex().unlock(); }

}  // namespace quillo
