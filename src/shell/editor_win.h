// The signature editor: the main window, its run, and the screen the store's
// operations show on while it is open.
#pragma once

#include <windows.h>

#include <string>

namespace quillo {

// Opens the editor owned by `owner`, loads the database and runs the loop
// until the editor window is destroyed.
void ShowEditor(HWND owner, const std::string& examinedFile);

}  // namespace quillo
