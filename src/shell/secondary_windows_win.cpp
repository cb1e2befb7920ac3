/*
 * Lets each secondary window run only once at a time. OpenSecondary marks its row open for as long
 * as the blocking open callback runs, and a repeated command meanwhile finds that flag and brings
 * the existing window to the front, located among the current thread's windows by its class name.
 */
#include "shell/secondary_windows_win.h"

#include <windows.h>

namespace quillo {

namespace {

struct SecondaryRow {
  const char* className;
  bool open;
};
// Indexed by SecondaryWindow, so the order must match the enum.
SecondaryRow g_windows[kSecondaryWindowCount] = {{"SigEditorAboutWindowClass", false},
                                                 {"SigEditorOptionsWindowClass", false},
                                                 {"GetEPSigWindowClass", false},
                                                 {"ShowDisAsmWindowClass", false}};

struct ClassSearch {
  const char* className;
  HWND found;
};

BOOL CALLBACK MatchClass(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<ClassSearch*>(param);
  char name[128] = {};
  GetClassNameA(window, name, sizeof name);
  // Class names are compared without regard to case.
  if (lstrcmpiA(name, search->className) != 0) return TRUE;
  search->found = window;
  // Returning FALSE stops EnumThreadWindows at the first match.
  return FALSE;
}

void BringToFront(const char* className) {
  ClassSearch search{className, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), MatchClass, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return;
  if (IsIconic(search.found)) ShowWindow(search.found, SW_RESTORE);
  SetForegroundWindow(search.found);
}

}  // namespace

void OpenSecondary(SecondaryWindow which, const std::function<void()>& open) {
  SecondaryRow& row = g_windows[which];
  if (row.open) {
    BringToFront(row.className);
    return;
  }
  // Stays true until `open` returns, which covers commands that arrive through its window's
  // message loop.
  row.open = true;
  open();
  row.open = false;
}

}  // namespace quillo
