// The editor's window and controls: their handles, the table they are built
// from (class, text, style, geometry, font; the order is the Tab order), the
// layout, reading their texts, and the list's row states.
#pragma once

#include <windows.h>

#include <string>

#include "shell/editor_gdi_win.h"

namespace quillo {

// The editor window and the file the host examines; null and empty while no
// editor is open.
extern HWND MainWnd;
extern std::string ExaminedFile;

// Handles of the editor run; null while no editor is open. The controls have
// no ids: commands are told apart by these handles.
extern HWND SigList, NameEdit, SigEdit, EpOnlyCheck, FindEdit, StatusLine;
extern HWND AddButton, RemoveButton, UpdateButton, DisAsmButton, CopySigButton, FindNextButton;
extern HWND GetEpSigButton, DisAsmEpButton, RemDupesButton, RemDodgyButton, SaveDbButton;
extern HWND OptionsButton, AboutButton, ExitButton;

// Creates every control of the table on `window`'s client area, each with
// its font, in Tab order.
void CreateEditorControls(HWND window, const EditorFonts& fonts);
// Puts every control back to the table's formulas for the client area, on
// restore and maximise; other size types change nothing.
void LayoutControls(HWND window, WPARAM sizeType);
// Nulls every handle (the window is gone).
void ForgetEditorControls();

// The shared buffer control texts are read into.
constexpr int TextBufferSize = 4096;
extern char TextBuffer[TextBufferSize];
void ClearTextBuffer();
// Zero-fills TextBuffer and reads the control's text into it (at most
// TextBufferSize - 1 characters); returns that text.
std::string ReadFieldText(HWND control);

// ---- the list's rows ----

// The first selected row, -1 when none.
int SelectedRow();
// The focused row, -1 when none.
int FocusedRow();
// No row stays selected (nor focused).
void ClearSelection();
// Gives `row` the selected and focused states (cut and drop-highlight cleared).
void SelectRow(int row);
// True while SelectRow takes the selection off the old row to put it on the
// new one: for that moment no row is selected, and nothing should follow.
bool SelectionMoving();
// Scrolls `row` fully into view.
void ScrollRowIntoView(int row);

}  // namespace quillo
