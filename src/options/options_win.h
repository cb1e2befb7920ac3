#pragma once

#include <windows.h>

namespace quillo {

// Opens the options window over `owner`; `list` is the signature list, told
// about a new font. Returns when the window has closed.
void ShowOptionsWindow(HWND owner, HWND list);

}  // namespace quillo
