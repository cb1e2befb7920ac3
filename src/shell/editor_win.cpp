#include "shell/editor_win.h"

#include "shell/version.h"
#include "support/module_win.h"
#include "support/window_recipe_win.h"

namespace quillo {

HWND MainWnd = nullptr;
std::string ExaminedFile;

namespace {

constexpr const char* kEditorClass = "MainSigEditorWindowClass";

LRESULT CALLBACK EditorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

void ShowEditor(HWND owner, const std::string& examinedFile) {
  ExaminedFile = examinedFile;
  HICON icon = LoadIconA(ModuleInstance, "MAINICON");
  RegisterWindowClass(kEditorClass, EditorWndProc, CS_PARENTDC | CS_DROPSHADOW, icon);
  const POINT at = CenteredOrigin(900, 600);
  const std::string title = " Sig Editor " + VersionText;
  MainWnd = CreateWindowExA(WS_EX_ACCEPTFILES, kEditorClass, title.c_str(),
                            WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                            at.x, at.y, 900, 600, owner, nullptr, ModuleInstance, nullptr);
  RunWindowLoop(MainWnd);
  MainWnd = nullptr;
  UnregisterWindowClass(kEditorClass);
}

}  // namespace quillo
