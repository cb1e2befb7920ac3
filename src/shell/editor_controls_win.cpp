#include "shell/editor_controls_win.h"

#include <commctrl.h>

#include <cstring>

#include "support/window_recipe_win.h"

namespace quillo {

HWND MainWnd = nullptr;
std::string ExaminedFile;

HWND SigList, NameEdit, SigEdit, EpOnlyCheck, FindEdit, StatusLine;
HWND AddButton, RemoveButton, UpdateButton, DisAsmButton, CopySigButton, FindNextButton;
HWND GetEpSigButton, DisAsmEpButton, RemDupesButton, RemDodgyButton, SaveDbButton;
HWND OptionsButton, AboutButton, ExitButton;

char TextBuffer[TextBufferSize];

namespace {

HWND FindLabel, NameLabel, SigLabel;

constexpr DWORD Push = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD Field = WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD ListStyle = WS_VSCROLL | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                            LVS_OWNERDRAWFIXED | LVS_OWNERDATA;
const char* const Button = ControlClassNames[ButtonClass];
const char* const Static = ControlClassNames[StaticClass];
const char* const Edit = ControlClassNames[EditClass];

// R and B are the client width and height: FromEdge(-20) is R - 20 (or B - 20).
const ControlRow EditorControls[] = {
    {&SigList, WC_LISTVIEWA, "", ListStyle, WS_EX_CLIENTEDGE, Fixed(10), Fixed(10), FromEdge(-20), FromEdge(-170), HeaderFont},
    {&AddButton, Button, "&Add", Push, 0, Fixed(10), FromEdge(-152), Fixed(80), Fixed(25), ButtonFont},
    {&RemoveButton, Button, "&Remove", Push, 0, Fixed(100), FromEdge(-152), Fixed(80), Fixed(25), ButtonFont},
    {&UpdateButton, Button, "&Update", Push, 0, Fixed(190), FromEdge(-152), Fixed(80), Fixed(25), ButtonFont},
    {&DisAsmButton, Button, "&DisAsm", Push, 0, Fixed(280), FromEdge(-152), Fixed(80), Fixed(25), ButtonFont},
    {&CopySigButton, Button, "&Copy Sig", Push, 0, Fixed(370), FromEdge(-152), Fixed(80), Fixed(25), ButtonFont},
    {&FindLabel, Static, "Find : ", SS_OWNERDRAW, 0, FromEdge(-300), FromEdge(-152), Fixed(50), Fixed(25), FieldFont},
    {&FindEdit, Edit, "", Field, WS_EX_CLIENTEDGE, FromEdge(-250), FromEdge(-152), Fixed(150), Fixed(25), FieldFont},
    {&FindNextButton, Button, "&Find Next", Push, 0, FromEdge(-90), FromEdge(-152), Fixed(80), Fixed(25), ButtonFont},
    {&NameLabel, Static, "Name : ", SS_OWNERDRAW, 0, Fixed(10), FromEdge(-120), Fixed(60), Fixed(25), FieldFont},
    {&NameEdit, Edit, "", Field, WS_EX_CLIENTEDGE, Fixed(70), FromEdge(-120), FromEdge(-170), Fixed(25), FieldFont},
    {&EpOnlyCheck, Button, "&EP Only", WS_TABSTOP | BS_AUTOCHECKBOX, 0, FromEdge(-90), FromEdge(-120), Fixed(90), Fixed(25), FieldFont},
    {&SigLabel, Static, "Sig : ", SS_OWNERDRAW, 0, Fixed(10), FromEdge(-90), Fixed(60), Fixed(25), FieldFont},
    {&SigEdit, Edit, "", Field, WS_EX_CLIENTEDGE, Fixed(70), FromEdge(-90), FromEdge(-80), Fixed(25), FieldFont},
    {&GetEpSigButton, Button, "&Get EP Sig", Push, 0, Fixed(10), FromEdge(-57), Fixed(80), Fixed(25), ButtonFont},
    {&DisAsmEpButton, Button, "DisAsm E&P", Push, 0, Fixed(100), FromEdge(-57), Fixed(80), Fixed(25), ButtonFont},
    {&RemDupesButton, Button, "Re&m Dupes", Push, 0, Fixed(190), FromEdge(-57), Fixed(80), Fixed(25), ButtonFont},
    {&RemDodgyButton, Button, "Rem &Dodgy", Push, 0, Fixed(280), FromEdge(-57), Fixed(80), Fixed(25), ButtonFont},
    {&SaveDbButton, Button, "&Save DB", Push, 0, Fixed(370), FromEdge(-57), Fixed(80), Fixed(25), ButtonFont},
    {&OptionsButton, Button, "&Options", Push, 0, FromEdge(-270), FromEdge(-57), Fixed(80), Fixed(25), ButtonFont},
    {&AboutButton, Button, "A&bout", Push, 0, FromEdge(-180), FromEdge(-57), Fixed(80), Fixed(25), ButtonFont},
    {&ExitButton, Button, "E&xit", Push, 0, FromEdge(-90), FromEdge(-57), Fixed(80), Fixed(25), ButtonFont},
    {&StatusLine, Static, "", SS_OWNERDRAW, WS_EX_CLIENTEDGE, Fixed(3), FromEdge(-24), FromEdge(-3), Fixed(23), FieldFont},
};

// The list's background, set before its first paint.
constexpr COLORREF ListBackground = RGB(247, 246, 250);

void SetRowState(int row, UINT state, UINT mask) {
  LVITEMA item = {};
  item.stateMask = mask;
  item.state = state;
  SendMessageA(SigList, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

void CreateEditorControls(HWND window, const EditorFonts& fonts) {
  CreateControls(window, EditorControls, fonts);
  SendMessageA(SigList, LVM_SETBKCOLOR, 0, ListBackground);
}

void LayoutControls(HWND window, WPARAM sizeType) {
  if (sizeType == SIZE_RESTORED || sizeType == SIZE_MAXIMIZED) PlaceControls(window, EditorControls);
}

void ForgetEditorControls() { ForgetControls(EditorControls); }

void ClearTextBuffer() { std::memset(TextBuffer, 0, sizeof TextBuffer); }

std::string ReadFieldText(HWND control) {
  ClearTextBuffer();
  SendMessageA(control, WM_GETTEXT, TextBufferSize, reinterpret_cast<LPARAM>(TextBuffer));
  return std::string(TextBuffer);
}

// ---- the list's rows ----

// A search for the selected row walks the rows one by one in some list
// views (all 50,000 when none is selected), so the cheap answers come first:
// nothing selected, or the focused row, which is the selected one whenever
// the editor or a click chose it.
int SelectedRow() {
  if (SendMessageA(SigList, LVM_GETSELECTEDCOUNT, 0, 0) == 0) return -1;
  const int focused = static_cast<int>(
      SendMessageA(SigList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED | LVNI_SELECTED));
  if (focused >= 0) return focused;
  return static_cast<int>(SendMessageA(SigList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

int FocusedRow() {
  return static_cast<int>(SendMessageA(SigList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

namespace {
bool Moving = false;  // SelectRow is between the old row and the new one
}  // namespace

// Selecting a row while another is still selected makes some list views
// clear the old selection by visiting every row; clearing the old row first
// keeps a move of the selection to two rows' work.
void SelectRow(int row) {
  const int previous = SelectedRow();
  if (previous >= 0 && previous != row) {
    Moving = true;
    SetRowState(previous, 0, LVIS_SELECTED);
    Moving = false;
  }
  SetRowState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED | LVIS_CUT | LVIS_DROPHILITED);
}

bool SelectionMoving() { return Moving; }

// The focus goes with the selection: a focused row is painted like a
// selected one.
void ClearSelection() {
  const int row = SelectedRow();
  if (row >= 0) SetRowState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

void ScrollRowIntoView(int row) { SendMessageA(SigList, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE); }

}  // namespace quillo
