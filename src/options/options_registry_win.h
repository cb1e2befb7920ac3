// The settings kept in the current user's registry.
#pragma once

#include <windows.h>

namespace quillo {

// Fills Options from the registry (library start, before any window).
void LoadOptions();
// Writes Options to the registry; when a write fails, tells the user in a
// message box owned by `owner`. True when every value was written.
bool SaveOptions(HWND owner);

}  // namespace quillo
