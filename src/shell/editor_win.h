// The signature editor: the main window, its controls and its run.
#pragma once

#include <windows.h>

#include <string>

namespace quillo {

extern HWND MainWnd;
extern std::string ExaminedFile;

// Opens the editor owned by `owner`, loads the database and runs the loop
// until the editor window is destroyed.
void ShowEditor(HWND owner, const std::string& examinedFile);

}  // namespace quillo
