// Test only: linked into planted/Quillo.DLL, never into the product. While
// the DLL is unloaded (its static destructors run in the process-detach
// call), it writes through a pointer to a block it has just released, as an
// exit path with a stale pointer would. The GUI test runners must fail a
// run with this DLL even though every test passes. (A double free would not
// do: Wine's heap lets it pass with a warning.)
#include <windows.h>

namespace {

struct StaleBlockAtUnload {
  char* block = static_cast<char*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ~StaleBlockAtUnload() {
    VirtualFree(block, 0, MEM_RELEASE);
    *static_cast<volatile char*>(block) = 1;  // the page is gone: access violation
  }
};

StaleBlockAtUnload PlantedFault;

}  // namespace
