#include "shell/secondary_windows_win.h"

#include <windows.h>

namespace quillo {

namespace {

struct SecondaryRow {
  const char* className;
  bool open;
};
SecondaryRow g_windows[kSecondaryWindowCount] = {{"SigEditorAboutWindowClass", false},
                                                 {"SigEditorOptionsWindowClass", false},
                                                 {"GetEPSigWindowClass", false},
                                                 {"ShowDisAsmWindowClass", false}};

void BringToFront(const char* className) {
  struct Search {
    const char* className;
    HWND found;
  } search{className, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        char name[128] = {};
        GetClassNameA(window, name, sizeof name);
        if (lstrcmpiA(name, s->className) != 0) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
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
  row.open = true;
  open();
  row.open = false;
}

}  // namespace quillo
