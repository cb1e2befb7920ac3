// Entry of the GUI tests. A watchdog ends a run that hangs; it is stopped
// and joined before the process ends, so that a crash while ending (in the
// plug-in's unload) is the plug-in's and fails the run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "crash_while_ending.h"
#include "gui_harness.h"
#include "result_printer.h"
#include "watchdog.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  gui::PrintResultsWithoutDebugOutput();
  if (const char* fresh = std::getenv("QUILLO_FRESH_HOST_FOLDER"); fresh && *fresh == '1')
    gui::EmptyHostFolderBeforeEachTest();
  int result;
  {
    gui::Watchdog watchdog(gui::WatchdogSeconds());
    result = RUN_ALL_TESTS();
  }
  gui::ReportCrashesWhileEnding();
  return result;
}
