/*
 * Runs the disassembly window, which lists a signature's bytes, or the entry-point bytes of a PE
 * file, one instruction per owner-drawn row. ShowDisAsm sets the file-scope state through
 * TakeSource, creates the window and runs its loop in RunDisAsmWindow, then clears the handles and
 * returns DisAsmText. The window procedure sends button clicks through the DisAsmCommands table
 * and paints each row with DrawDisAsmRow. All state lives in file-scope globals that each opening
 * resets first.
 */
#include "disasm/disasm_win.h"

#include <array>

#include "disasm/ep_listing.h"
#include "disasm/listing.h"
#include "support/files.h"
#include "support/module_win.h"
#include "support/text.h"
#include "support/window_recipe_win.h"

namespace quillo {

namespace {

// The window's state; its handles are null while it is closed.
std::string DisAsmText;    // the signature text shown (file mode: the entry-point bytes)
std::string DisAsmSource;  // the signature's name, or the file's path
bool FileMode = false;
// The address of the first listed byte; file mode replaces it with the entry point's address.
uint32_t StartAddress = SignatureStartAddress;
ScopedBrush RowBrush;  // the list's background, made and released with the window
HWND DisAsmWnd = nullptr;
HWND DisAsmList = nullptr;
HWND DisAsmSigEdit = nullptr;
HWND SaveButton = nullptr;
HWND RefreshButton = nullptr;
HWND CloseButton = nullptr;  // file mode's only button

LRESULT CALLBACK DisAsmWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

const WindowRecipe DisAsmRecipe = {DisAsmWindowClass, DisAsmWndProc, CS_DROPSHADOW | CS_PARENTDC,
                                   WS_EX_TOOLWINDOW, WS_VISIBLE | WS_SYSMENU, 640, 480};
constexpr COLORREF Background = RGB(245, 250, 255);

enum DisAsmFont { TextFont, ButtonFont, ListFont };
// Fixed-height owner-drawn rows that keep their strings, so OnDrawItem can read each row's text
// back with LB_GETTEXT.
constexpr DWORD ListStyle = WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
const char* const ListBox = ControlClassNames[ListBoxClass];
const char* const Button = ControlClassNames[ButtonClass];

// Signature mode: the list, the editable signature, Refresh and Save.
const ControlRow SigModeControls[] = {
    {&DisAsmList, ListBox, "", ListStyle, WS_EX_CLIENTEDGE, Fixed(10), Fixed(10), FromEdge(-20), FromEdge(-90), ListFont},
    {nullptr, ControlClassNames[StaticClass], "Sig :", SS_LEFTNOWORDWRAP, 0, Fixed(10), FromEdge(-66), Fixed(50), Fixed(21), TextFont},
    {&DisAsmSigEdit, ControlClassNames[EditClass], "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, Fixed(60), FromEdge(-66), FromEdge(-70), Fixed(21), TextFont},
    {&RefreshButton, Button, "Refresh", WS_TABSTOP | BS_PUSHBUTTON, 0, FromCentre(-85), FromEdge(-35), Fixed(80), Fixed(25), ButtonFont},
    {&SaveButton, Button, "Save", WS_TABSTOP | BS_PUSHBUTTON, 0, FromCentre(5), FromEdge(-35), Fixed(80), Fixed(25), ButtonFont},
};

// File mode: the list and Close.
const ControlRow FileModeControls[] = {
    {&DisAsmList, ListBox, "", ListStyle, WS_EX_CLIENTEDGE, Fixed(10), Fixed(10), FromEdge(-20), FromEdge(-55), ListFont},
    {&CloseButton, Button, "Close", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, FromCentre(-40), FromEdge(-35), Fixed(80), Fixed(25), ButtonFont},
};

// Picks the row table of the current mode; the other mode's controls are not created.
std::span<const ControlRow> Controls() {
  return FileMode ? std::span<const ControlRow>(FileModeControls) : std::span<const ControlRow>(SigModeControls);
}

// Fills the list with the lines of a signature text.
void ListSigTextInList(const std::string& text) {
  for (const std::string& line : ListSigText(text, StartAddress))
    SendMessageA(DisAsmList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

// Save hands the edited signature back; Close only closes.
void OnSave() {
  // Takes the edit's text as it stands, not upper-cased or stripped of spaces as TakeSource does;
  // closing from the system menu skips this and keeps the text taken at opening.
  DisAsmText = GetWindowString(DisAsmSigEdit);
  SendMessageA(DisAsmWnd, WM_CLOSE, 0, 0);
}

void OnClose() { SendMessageA(DisAsmWnd, WM_CLOSE, 0, 0); }

void OnRefresh() {
  // Without the reset, the new lines would be added after the old ones.
  SendMessageA(DisAsmList, LB_RESETCONTENT, 0, 0);
  ListSigTextInList(GetWindowString(DisAsmSigEdit));
}

const CommandRow DisAsmCommands[] = {{&SaveButton, OnSave}, {&RefreshButton, OnRefresh}, {&CloseButton, OnClose}};

void OnDrawItem(const DRAWITEMSTRUCT* item) {
  if (item->itemID == static_cast<UINT>(-1)) return;  // an empty list with the focus
  char text[512] = {};
  const LRESULT length = SendMessageA(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
  // LB_GETTEXTLEN gives a negative LB_ERR for a bad index, and a length of 512 or more would leave
  // no room for the terminating zero, so such a row stays unpainted.
  if (length < 0 || length >= static_cast<LRESULT>(sizeof text)) return;
  SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  DrawDisAsmRow(item->hDC, item->rcItem, item->itemID, item->itemState, text, static_cast<int>(length));
}

// Made on WM_CREATE, before any control exists, so WM_CTLCOLORLISTBOX has a brush to return.
void OnCreate() { RowBrush.reset(CreateSolidBrush(Background)); }

void OnDestroy() {
  RowBrush.reset();
  // Posts WM_QUIT so that the thread's message loop stops.
  PostQuitMessage(0);
}

LRESULT CALLBACK DisAsmWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnCreate(); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_COMMAND:
      if (RunCommand(DisAsmCommands, reinterpret_cast<HWND>(lParam))) return 0;
      break;
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure->CtlType != ODT_LISTBOX) break;
      // The list asks once for its fixed row height; two extra pixels leave room for the border
      // lines DrawDisAsmRow draws.
      measure->itemHeight += 2;
      return 0;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlType != ODT_LISTBOX) break;
      OnDrawItem(item);
      return 0;
    }
    // Paints the list's area outside the rows, such as below the last one, with the window's pale
    // brush.
    case WM_CTLCOLORLISTBOX: return reinterpret_cast<LRESULT>(RowBrush.get());
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// What the window shows, or false when there is nothing to show.
bool TakeSource(const std::string& sigText, const std::string& source) {
  // These globals keep the previous window's values, so every opening resets mode and start
  // address.
  DisAsmSource = source;
  FileMode = false;
  StartAddress = SignatureStartAddress;
  if (!sigText.empty()) {
    // For example, "55 8b ec" becomes "558BEC"; text of spaces only becomes empty and opens
    // nothing.
    DisAsmText = UpperStr(RemoveChar(sigText, ' '));
    return !DisAsmText.empty();
  }
  // Without signature text, the source has to name an existing file, whose entry point is then
  // listed.
  if (source.empty() || !IsFile(source)) return false;
  FileMode = true;
  return true;
}

void RunDisAsmWindow(const std::string& sigText, std::span<const HFONT> fonts) {
  SetWindowTextA(DisAsmWnd, (" DisAsm ..  " + DisAsmSource).c_str());
  CreateControls(DisAsmWnd, Controls(), fonts);
  if (FileMode) {
    // The file is read only now; this also sets StartAddress to the entry point's address for the
    // listing.
    DisAsmText = EpBytesTextOfFile(DisAsmSource, StartAddress);
  } else {
    // The edit gets the text as the caller passed it, while the list shows the normalised
    // DisAsmText.
    SetWindowTextA(DisAsmSigEdit, sigText.c_str());
  }
  ListSigTextInList(DisAsmText);
  SetFocus(FileMode ? CloseButton : DisAsmSigEdit);
  RunWindowLoop(DisAsmWnd);
}

}  // namespace

void DrawDisAsmRow(HDC dc, const RECT& item, UINT index, UINT state, const char* text, int length) {
  const bool odd = (index & 1) != 0;
  // Any state besides selection (in practice the focus) marks the row green.
  const bool marked = (state & ~static_cast<UINT>(ODS_SELECTED)) != 0;
  // For example, an odd row with the focus is filled RGB(215, 250, 215), and an even row that is
  // merely selected stays white.
  const COLORREF fill = marked ? (odd ? RGB(215, 250, 215) : RGB(220, 255, 220))
                               : (odd ? RGB(250, 250, 250) : RGB(255, 255, 255));
  const ScopedBrush brush(CreateSolidBrush(fill));
  const ScopedPen pen(CreatePen(PS_SOLID, 0, RowBorder));
  // Declared after the brush and pen, the selections are undone first when the scope ends, so
  // neither object is deleted while still selected into the device context.
  const ScopedSelect selectBrush(dc, brush);
  const ScopedSelect selectPen(dc, pen);
  // One pixel up and left, so that neighbouring rows share their border lines.
  Rectangle(dc, item.left - 1, item.top - 1, item.right, item.bottom);
  RECT textRect = item;
  textRect.left += 4;
  textRect.right -= 4;
  // A transparent text background lets the row's fill show through; DT_VCENTER only works together
  // with DT_SINGLELINE.
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text, length, &textRect, DT_VCENTER | DT_SINGLELINE);
}

std::string ShowDisAsm(HWND owner, const std::string& sigText, const std::string& source) {
  if (!TakeSource(sigText, source)) return std::string();
  // The class and the three fonts stay alive until ShowDisAsm returns, which is after
  // RunDisAsmWindow has returned.
  const WindowClassScope windowClass(DisAsmRecipe);
  const ScopedFont textFont(MakeFont("Tahoma", -13));
  const ScopedFont buttonFont(MakeFont("Tahoma", -12));
  const ScopedFont listFont(MakeFont("Courier New", -11));
  DisAsmWnd = CreateRecipeWindow(DisAsmRecipe, " DisAsm ..", owner);
  if (DisAsmWnd) RunDisAsmWindow(sigText, std::array<HFONT, 3>{textFont, buttonFont, listFont});
  // Reset whether or not the window was created; both tables are forgotten because either mode may
  // have run.
  DisAsmWnd = nullptr;
  ForgetControls(SigModeControls);
  ForgetControls(FileModeControls);
  // Signature mode returns the saved text, or the one taken at opening; file mode returns the
  // entry-point bytes text.
  return DisAsmText;
}

}  // namespace quillo
