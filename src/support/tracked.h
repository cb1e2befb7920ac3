// Tracked blocks: zero-filled buffers whose lifetime may cross calls (file
// contents, thread start blocks). Every live block is listed, so that the
// library can free whatever is left when it unloads.
#pragma once

#include <cstddef>
#include <memory>

namespace quillo {

// A zero-filled block, or nullptr for size 0 or when memory runs out.
void* TrackedAlloc(size_t size);
// Frees a tracked block; nullptr and pointers that are not tracked blocks are ignored.
void TrackedFree(void* block);
// Frees every block still listed (library unload).
void TrackedFreeAll();
size_t TrackedBlockCount();

struct TrackedDeleter {
  void operator()(void* p) const { TrackedFree(p); }
};
using TrackedPtr = std::unique_ptr<char, TrackedDeleter>;

// Raw memory for the allocator, and the lock of its list of blocks; one
// implementation per platform.
void* RawBlockAlloc(size_t size, unsigned char& kind);
void RawBlockFree(void* raw, unsigned char kind);
void LockBlockList();
void UnlockBlockList();

}  // namespace quillo
