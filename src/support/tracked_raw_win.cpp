#include <windows.h>

#include "support/tracked.h"

namespace quillo {

namespace {
constexpr unsigned char kVirtual = 1;
constexpr unsigned char kHeap = 2;
}  // namespace

// Small blocks come from the process heap, large ones (or when the heap
// refuses) from virtual memory. Data only: nothing here is ever executed.
void* RawBlockAlloc(size_t size, unsigned char& kind) {
  if (size < 4096) {
    if (void* p = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size)) {
      kind = kHeap;
      return p;
    }
  }
  kind = kVirtual;
  return VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void RawBlockFree(void* raw, unsigned char kind) {
  if (kind == kHeap) HeapFree(GetProcessHeap(), 0, raw);
  else VirtualFree(raw, 0, MEM_RELEASE);
}

}  // namespace quillo
