// The store's operations reach the screen through the Ui hooks: while an
// editor is open they show on its status line and in message boxes over it.
#pragma once

namespace quillo {

// Points the hooks at the open editor (MainWnd and its controls).
void InstallEditorUiHooks();
// Puts the screenless defaults back when the editor closes.
void RemoveEditorUiHooks();

}  // namespace quillo
