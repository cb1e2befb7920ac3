// The editor's controls: their handles, the table they are built from (class,
// text, style, geometry, font; the order is the Tab order) and the layout.
#pragma once

#include <windows.h>

#include <string>

namespace quillo {

// Handles of the editor run; null while no editor is open. The controls have
// no ids: commands are told apart by these handles.
extern HWND SigList, NameEdit, SigEdit, EpOnlyCheck, FindEdit, StatusLine;
extern HWND AddButton, RemoveButton, UpdateButton, DisAsmButton, CopySigButton, FindNextButton;
extern HWND GetEpSigButton, DisAsmEpButton, RemDupesButton, RemDodgyButton, SaveDbButton;
extern HWND OptionsButton, AboutButton, ExitButton;
extern HWND FindLabel, NameLabel, SigLabel;

struct EditorFonts {
  HFONT list;    // the list's header
  HFONT button;  // the push buttons
  HFONT field;   // labels, fields, the check box and the status line
};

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

}  // namespace quillo
