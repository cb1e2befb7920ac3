#include <windows.h>

#include "support/tracked.h"

namespace quillo {

namespace {
constexpr unsigned char VirtualBlock = 1;
constexpr unsigned char HeapBlock = 2;

// Made on first use and never deleted: blocks may still be freed while the
// library's statics are destroyed. A critical section, since the runtime
// the product links for the oldest Windows it loads on has no std::mutex.
CRITICAL_SECTION& BlockListSection() {
  static CRITICAL_SECTION section;
  static const bool ready = (InitializeCriticalSection(&section), true);
  (void)ready;
  return section;
}
}  // namespace

// Small blocks come from the process heap, large ones (or when the heap
// refuses) from virtual memory. Data only: nothing here is ever executed.
void* RawBlockAlloc(size_t size, unsigned char& kind) {
  if (size < 4096) {
    if (void* p = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size)) {
      kind = HeapBlock;
      return p;
    }
  }
  kind = VirtualBlock;
  return VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void RawBlockFree(void* raw, unsigned char kind) {
  if (kind == HeapBlock) HeapFree(GetProcessHeap(), 0, raw);
  else VirtualFree(raw, 0, MEM_RELEASE);
}

void LockBlockList() { EnterCriticalSection(&BlockListSection()); }
void UnlockBlockList() { LeaveCriticalSection(&BlockListSection()); }

}  // namespace quillo
