// Ends a test run that hangs, so that one stuck window never stalls the
// whole run. Its thread is the harness's own: the destructor stops and joins
// it, so that nothing of the harness is left running when the process ends
// (under emulation a thread still waiting there can crash the ending process).
#pragma once

#include <windows.h>

#include <thread>

namespace gui {

class Watchdog {
 public:
  // After `seconds` the watchdog says so on standard error and ends the
  // process with exit code 3; the hung test can be neither unwound nor joined.
  explicit Watchdog(DWORD seconds);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  HANDLE stop_;  // set by the destructor
  std::thread thread_;
};

// The watchdog's limit: QUILLO_GUI_TIMEOUT seconds, 120 when unset or not a number.
DWORD WatchdogSeconds();

}  // namespace gui
