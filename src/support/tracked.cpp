#include "support/tracked.h"

#include <cstdint>
#include <cstring>
#include <unordered_set>

namespace quillo {

namespace {

// Every block starts with this header; the caller gets the address after it.
struct BlockHeader {
  char magic[3];       // "MM!"
  unsigned char kind;  // how the raw memory was obtained (see RawBlockAlloc)
  uint32_t size;       // the size the caller asked for
};
static_assert(sizeof(BlockHeader) == 8);

struct BlockListGuard {
  BlockListGuard() { LockBlockList(); }
  ~BlockListGuard() { UnlockBlockList(); }
  BlockListGuard(const BlockListGuard&) = delete;
  BlockListGuard& operator=(const BlockListGuard&) = delete;
};

std::unordered_set<void*>& LiveBlocks() {
  static std::unordered_set<void*> blocks;
  return blocks;
}

void ReleaseRaw(void* block) {
  auto* header = static_cast<BlockHeader*>(block) - 1;
  RawBlockFree(header, header->kind);
}

}  // namespace

void* TrackedAlloc(size_t size) {
  if (size == 0 || size > 0xFFFFFFF0u) return nullptr;
  const size_t total = (size + 12 + 7) & ~static_cast<size_t>(7);
  unsigned char kind = 0;
  void* raw = RawBlockAlloc(total, kind);
  if (!raw) return nullptr;
  std::memset(raw, 0, total);
  auto* header = static_cast<BlockHeader*>(raw);
  std::memcpy(header->magic, "MM!", 3);
  header->kind = kind;
  header->size = static_cast<uint32_t>(size);
  void* block = header + 1;
  try {
    BlockListGuard guard;
    LiveBlocks().insert(block);
  } catch (...) {
    RawBlockFree(raw, kind);
    return nullptr;
  }
  return block;
}

void TrackedFree(void* block) {
  if (!block) return;
  {
    // Only listed blocks are released: a pointer we did not hand out is never
    // dereferenced, so a stray or unreadable pointer cannot do harm.
    BlockListGuard guard;
    if (LiveBlocks().erase(block) == 0) return;
  }
  ReleaseRaw(block);
}

void TrackedFreeAll() {
  BlockListGuard guard;
  for (void* block : LiveBlocks()) ReleaseRaw(block);
  LiveBlocks().clear();
}

size_t TrackedBlockCount() {
  BlockListGuard guard;
  return LiveBlocks().size();
}

}  // namespace quillo
