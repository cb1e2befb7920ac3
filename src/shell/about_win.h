#pragma once

#include <windows.h>

namespace quillo {

// Opens the about window over `owner`; returns when it has closed.
void ShowAbout(HWND owner);

}  // namespace quillo
