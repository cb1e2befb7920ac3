#include "crash_while_ending.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

namespace gui {

namespace {

// Severity "error", raised by the system: C++ exceptions carry the customer
// bit (E06D7363, 20474343), notes and warnings a lower severity.
bool IsSystemError(DWORD code) { return (code & 0xF0000000u) == 0xC0000000u; }

// The file name of the module holding `address`, into `name` (no heap: the
// crash may be the heap's).
void ModuleAt(const void* address, char (&name)[MAX_PATH]) {
  HMODULE module = nullptr;
  char path[MAX_PATH] = {};
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(address), &module) ||
      !GetModuleFileNameA(module, path, MAX_PATH - 1)) {
    lstrcpynA(name, "no module", MAX_PATH);
    return;
  }
  const char* base = path;
  for (const char* c = path; *c; ++c)
    if (*c == '\\' || *c == '/') base = c + 1;
  lstrcpynA(name, base, MAX_PATH);
}

LONG CALLBACK ReportAndEnd(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  if (!IsSystemError(record.ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
  // The C runtime may already be taken down: straight to the handle.
  char module[MAX_PATH];
  ModuleAt(record.ExceptionAddress, module);
  char line[512];
  const int length = std::snprintf(line, sizeof line,
                                   "gui_tests: crashed while the process ended: exception %08lX at %p in %s\n",
                                   static_cast<unsigned long>(record.ExceptionCode), record.ExceptionAddress, module);
  DWORD written = 0;
  if (length > 0)
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(std::min<int>(length, sizeof line - 1)),
              &written, nullptr);
  TerminateProcess(GetCurrentProcess(), record.ExceptionCode);
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void ReportCrashesWhileEnding() { AddVectoredExceptionHandler(1, ReportAndEnd); }

}  // namespace gui
