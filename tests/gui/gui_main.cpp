// Entry of the GUI tests. A watchdog ends a test that hangs, so that one
// stuck window never stalls the whole run.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "gui_harness.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (const char* fresh = std::getenv("QUILLO_FRESH_HOST_FOLDER"); fresh && *fresh == '1')
    gui::EmptyHostFolderBeforeEachTest();
  const char* limit = std::getenv("QUILLO_GUI_TIMEOUT");
  const DWORD seconds = limit ? static_cast<DWORD>(std::atoi(limit)) : 120;
  std::thread([seconds] {
    Sleep(seconds * 1000);
    std::fprintf(stderr, "gui_tests: timed out after %lu s\n", static_cast<unsigned long>(seconds));
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
  }).detach();
  return RUN_ALL_TESTS();
}
