/*
 * Runs one thread per Watchdog that waits on a manual-reset event with a timeout. If the
 * destructor sets the event first, the thread returns quietly. Otherwise the thread reports the
 * limit and terminates the process with exit code 3.
 */
#include "watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace gui {

Watchdog::Watchdog(DWORD seconds) : stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  // Clamped so that seconds * 1000 cannot overflow, and so the limit never becomes MAXDWORD, which
  // means INFINITE to the wait. With the default of 120 seconds, this gives 120000 ms.
  const DWORD limitMs = seconds < MAXDWORD / 1000 ? seconds * 1000 : MAXDWORD - 1;
  HANDLE stop = stop_;
  thread_ = std::thread([stop, limitMs, seconds] {
    if (WaitForSingleObject(stop, limitMs) != WAIT_TIMEOUT) return;
    std::fprintf(stderr, "gui_tests: timed out after %lu s\n", static_cast<unsigned long>(seconds));
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
  });
}

// The event must be set before the join, or the join would wait out the whole limit. The handle is
// closed only after the thread is done using it.
Watchdog::~Watchdog() {
  SetEvent(stop_);
  thread_.join();
  CloseHandle(stop_);
}

DWORD WatchdogSeconds() {
  const char* text = std::getenv("QUILLO_GUI_TIMEOUT");
  // strtol gives 0 for text that is not a number. Zero and negative values fall back to 120, while
  // "30s" reads as 30.
  const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
  return seconds > 0 ? static_cast<DWORD>(seconds) : 120;
}

}  // namespace gui
