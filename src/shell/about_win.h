#pragma once

#include <windows.h>

namespace quillo {

// The window's class: the editor finds an open one by it.
inline constexpr char AboutWindowClass[] = "SigEditorAboutWindowClass";

// Opens the about window over `owner`; returns when it has closed.
void ShowAbout(HWND owner);

}  // namespace quillo
