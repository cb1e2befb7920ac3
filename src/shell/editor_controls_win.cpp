#include "shell/editor_controls_win.h"

#include <commctrl.h>

#include <cstring>

#include "support/window_recipe_win.h"

namespace quillo {

HWND SigList, NameEdit, SigEdit, EpOnlyCheck, FindEdit, StatusLine;
HWND AddButton, RemoveButton, UpdateButton, DisAsmButton, CopySigButton, FindNextButton;
HWND GetEpSigButton, DisAsmEpButton, RemDupesButton, RemDodgyButton, SaveDbButton;
HWND OptionsButton, AboutButton, ExitButton;
HWND FindLabel, NameLabel, SigLabel;

char TextBuffer[TextBufferSize];

namespace {

// A coordinate or length: `base`, plus the client width (for x and width) or
// height (for y and height) when `follows` is set.
struct Span {
  int base;
  bool follows;
  int At(int extent) const { return base + (follows ? extent : 0); }
};
constexpr Span Fixed(int value) { return {value, false}; }
constexpr Span FromEdge(int offset) { return {offset, true}; }

enum class FontKind { List, Button, Field };

struct ControlRow {
  HWND* handle;
  const char* className;
  const char* text;
  DWORD style;
  DWORD exStyle;
  Span x, y, width, height;
  FontKind font;
};

constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kField = WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kListStyle = WS_VSCROLL | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                             LVS_OWNERDRAWFIXED | LVS_OWNERDATA;
const char* const kButtonCls = ControlClassNames[kButton];
const char* const kStaticCls = ControlClassNames[kStatic];
const char* const kEditCls = ControlClassNames[kEdit];

// R and B are the client width and height: FromEdge(-20) is R - 20 (or B - 20).
const ControlRow kControls[] = {
    {&SigList, WC_LISTVIEWA, "", kListStyle, WS_EX_CLIENTEDGE, Fixed(10), Fixed(10), FromEdge(-20), FromEdge(-170), FontKind::List},
    {&AddButton, kButtonCls, "&Add", kPush, 0, Fixed(10), FromEdge(-152), Fixed(80), Fixed(25), FontKind::Button},
    {&RemoveButton, kButtonCls, "&Remove", kPush, 0, Fixed(100), FromEdge(-152), Fixed(80), Fixed(25), FontKind::Button},
    {&UpdateButton, kButtonCls, "&Update", kPush, 0, Fixed(190), FromEdge(-152), Fixed(80), Fixed(25), FontKind::Button},
    {&DisAsmButton, kButtonCls, "&DisAsm", kPush, 0, Fixed(280), FromEdge(-152), Fixed(80), Fixed(25), FontKind::Button},
    {&CopySigButton, kButtonCls, "&Copy Sig", kPush, 0, Fixed(370), FromEdge(-152), Fixed(80), Fixed(25), FontKind::Button},
    {&FindLabel, kStaticCls, "Find : ", SS_OWNERDRAW, 0, FromEdge(-300), FromEdge(-152), Fixed(50), Fixed(25), FontKind::Field},
    {&FindEdit, kEditCls, "", kField, WS_EX_CLIENTEDGE, FromEdge(-250), FromEdge(-152), Fixed(150), Fixed(25), FontKind::Field},
    {&FindNextButton, kButtonCls, "&Find Next", kPush, 0, FromEdge(-90), FromEdge(-152), Fixed(80), Fixed(25), FontKind::Button},
    {&NameLabel, kStaticCls, "Name : ", SS_OWNERDRAW, 0, Fixed(10), FromEdge(-120), Fixed(60), Fixed(25), FontKind::Field},
    {&NameEdit, kEditCls, "", kField, WS_EX_CLIENTEDGE, Fixed(70), FromEdge(-120), FromEdge(-170), Fixed(25), FontKind::Field},
    {&EpOnlyCheck, kButtonCls, "&EP Only", WS_TABSTOP | BS_AUTOCHECKBOX, 0, FromEdge(-90), FromEdge(-120), Fixed(90), Fixed(25), FontKind::Field},
    {&SigLabel, kStaticCls, "Sig : ", SS_OWNERDRAW, 0, Fixed(10), FromEdge(-90), Fixed(60), Fixed(25), FontKind::Field},
    {&SigEdit, kEditCls, "", kField, WS_EX_CLIENTEDGE, Fixed(70), FromEdge(-90), FromEdge(-80), Fixed(25), FontKind::Field},
    {&GetEpSigButton, kButtonCls, "&Get EP Sig", kPush, 0, Fixed(10), FromEdge(-57), Fixed(80), Fixed(25), FontKind::Button},
    {&DisAsmEpButton, kButtonCls, "DisAsm E&P", kPush, 0, Fixed(100), FromEdge(-57), Fixed(80), Fixed(25), FontKind::Button},
    {&RemDupesButton, kButtonCls, "Re&m Dupes", kPush, 0, Fixed(190), FromEdge(-57), Fixed(80), Fixed(25), FontKind::Button},
    {&RemDodgyButton, kButtonCls, "Rem &Dodgy", kPush, 0, Fixed(280), FromEdge(-57), Fixed(80), Fixed(25), FontKind::Button},
    {&SaveDbButton, kButtonCls, "&Save DB", kPush, 0, Fixed(370), FromEdge(-57), Fixed(80), Fixed(25), FontKind::Button},
    {&OptionsButton, kButtonCls, "&Options", kPush, 0, FromEdge(-270), FromEdge(-57), Fixed(80), Fixed(25), FontKind::Button},
    {&AboutButton, kButtonCls, "A&bout", kPush, 0, FromEdge(-180), FromEdge(-57), Fixed(80), Fixed(25), FontKind::Button},
    {&ExitButton, kButtonCls, "E&xit", kPush, 0, FromEdge(-90), FromEdge(-57), Fixed(80), Fixed(25), FontKind::Button},
    {&StatusLine, kStaticCls, "", SS_OWNERDRAW, WS_EX_CLIENTEDGE, Fixed(3), FromEdge(-24), FromEdge(-3), Fixed(23), FontKind::Field},
};

HFONT FontOf(FontKind kind, const EditorFonts& fonts) {
  switch (kind) {
    case FontKind::List: return fonts.list;
    case FontKind::Button: return fonts.button;
    default: return fonts.field;
  }
}

// The list's background, set right after it is made (before its first paint).
constexpr COLORREF kListBackground = RGB(247, 246, 250);

}  // namespace

void CreateEditorControls(HWND window, const EditorFonts& fonts) {
  RECT client;
  GetClientRect(window, &client);
  const int r = client.right, b = client.bottom;
  for (const ControlRow& row : kControls) {
    *row.handle = MakeControl(window, row.className, row.text, row.style, row.exStyle, row.x.At(r), row.y.At(b),
                              row.width.At(r), row.height.At(b), FontOf(row.font, fonts));
    if (row.handle == &SigList) SendMessageA(SigList, LVM_SETBKCOLOR, 0, kListBackground);
  }
}

void LayoutControls(HWND window, WPARAM sizeType) {
  if (sizeType != SIZE_RESTORED && sizeType != SIZE_MAXIMIZED) return;
  RECT client;
  GetClientRect(window, &client);
  const int r = client.right, b = client.bottom;
  for (const ControlRow& row : kControls)
    if (*row.handle) MoveWindow(*row.handle, row.x.At(r), row.y.At(b), row.width.At(r), row.height.At(b), TRUE);
}

void ForgetEditorControls() {
  for (const ControlRow& row : kControls) *row.handle = nullptr;
}

void ClearTextBuffer() { std::memset(TextBuffer, 0, sizeof TextBuffer); }

std::string ReadFieldText(HWND control) {
  ClearTextBuffer();
  SendMessageA(control, WM_GETTEXT, TextBufferSize, reinterpret_cast<LPARAM>(TextBuffer));
  return std::string(TextBuffer);
}

}  // namespace quillo
