#pragma once

#include <windows.h>

namespace quillo {

// The window's class: the editor finds an open one by it.
inline constexpr char OptionsWindowClass[] = "SigEditorOptionsWindowClass";

// Opens the options window over `owner`; `list` is the signature list, told
// about a new font. Returns when the window has closed.
void ShowOptionsWindow(HWND owner, HWND list);

}  // namespace quillo
