// A lock for data that two threads of the library share, available on every
// Windows the host runs on (slim reader/writer locks came only with Vista).
// Define it at namespace scope: it is made when the library loads and lives
// as long as the library. Works with std::lock_guard.
#pragma once

#include <windows.h>

namespace quillo {

class SectionLock {
 public:
  SectionLock() { InitializeCriticalSection(&section_); }
  ~SectionLock() { DeleteCriticalSection(&section_); }
  SectionLock(const SectionLock&) = delete;
  SectionLock& operator=(const SectionLock&) = delete;
  void lock() { EnterCriticalSection(&section_); }
  void unlock() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

}  // namespace quillo
