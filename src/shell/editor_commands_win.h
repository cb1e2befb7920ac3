// What the editor's buttons do, the close prompt and dropped files.
#pragma once

#include <windows.h>
#include <shellapi.h>

namespace quillo {

// WM_COMMAND: the command of the sending control (the controls have no ids).
void OnEditorCommand(HWND sender);
// WM_CLOSE: offers to save unsaved changes, then closes the editor.
void ClosePrompt();
// WM_DROPFILES: imports each dropped file in the order of the drop.
void ImportDroppedFiles(HDROP drop);

}  // namespace quillo
