// Shared by the options window's GUI tests: the window opened from the
// editor's Options button, its labels in creation order, and the files and
// registry key the window works on.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "editor_test_support.h"
#include "gui_harness.h"

namespace gui {

constexpr const char* kOptionsClass = "SigEditorOptionsWindowClass";

struct OptionsWindow {
  HWND window = nullptr;
  HWND panel = nullptr;
  HWND fontLabel = nullptr;
  HWND statusLabel = nullptr;
  HWND themesLabel = nullptr;
  HWND onTopLabel = nullptr;
  HWND Button(const char* caption) const { return FindChild(window, "Button", caption); }
};

// Presses the editor's Options button and waits for the window with all its
// controls (the window shows before its controls are made).
inline OptionsWindow OpenOptions(const Editor& editor) {
  OptionsWindow o;
  Click(editor.Button("&Options"));
  o.window = WaitForWindow(kOptionsClass);
  if (!o.window) return o;
  std::vector<HWND> labels;
  WaitUntil([&] {
    labels = Children(o.window, "Static");
    return labels.size() == 5 && o.Button("Save") != nullptr;
  });
  if (labels.size() == 5) {
    o.panel = labels[0];
    o.fontLabel = labels[1];
    o.statusLabel = labels[2];
    o.themesLabel = labels[3];
    o.onTopLabel = labels[4];
  }
  return o;
}

// The host is the test program: its path names the manifest and its folder
// receives UserDB.ZIP.
inline std::string HostExe() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}
inline std::string ManifestFile() { return HostExe() + ".Manifest"; }
inline std::string ZipFile() { return HostFolder() + "UserDB.ZIP"; }

// Removes the whole settings path, so that a save has to create each level.
inline void DeleteSettingsTree() { RegDeleteTreeA(HKEY_CURRENT_USER, "Tervane"); }

// The height of the list's first row in pixels; -1 when it has none.
inline int RowHeight(HWND list) {
  RECT rect = {};
  rect.left = LVIR_BOUNDS;
  DWORD_PTR ok = 0;
  SendMessageTimeoutA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rect), SMTO_NORMAL, 5000, &ok);
  return ok ? rect.bottom - rect.top : -1;
}

inline bool IsTopmost(HWND window) { return (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

}  // namespace gui
