#include "disasm/disasm_win.h"

#include <vector>

#include "disasm/ep_listing.h"
#include "disasm/listing.h"
#include "support/files.h"
#include "support/module_win.h"
#include "support/text.h"
#include "support/window_recipe_win.h"

namespace quillo {

std::string DisAsmText;    // the signature text shown (file mode: the entry-point bytes)
std::string DisAsmSource;  // the signature's name, or the file's path
bool FileMode = false;
uint32_t StartAddress = SignatureStartAddress;
HBRUSH RowBrush = nullptr;  // the list's background, owned by the window
HWND DisAsmWnd = nullptr;
HWND DisAsmList = nullptr;
HWND DisAsmSigEdit = nullptr;
HWND SaveButton = nullptr;  // the Close button in file mode
HWND RefreshButton = nullptr;

namespace {

constexpr const char* kClassName = "ShowDisAsmWindowClass";
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr COLORREF kBackground = RGB(245, 250, 255);
constexpr COLORREF kBorder = RGB(224, 223, 227);

// Fills the list with the lines of a signature text.
void ListSigTextInList(const std::string& text) {
  for (const std::string& line : ListSigText(text, StartAddress))
    SendMessageA(DisAsmList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

void CreateControls(HWND window, HFONT textFont, HFONT buttonFont, HFONT listFont) {
  RECT client;
  GetClientRect(window, &client);
  const int cw = client.right - client.left;
  const int ch = client.bottom - client.top;
  constexpr DWORD kListStyle = WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
  DisAsmList = MakeControl(window, ControlClassNames[kListBox], "", kListStyle, WS_EX_CLIENTEDGE, 10, 10, cw - 20,
                           FileMode ? ch - 55 : ch - 90, listFont);
  if (FileMode) {
    SaveButton = MakeControl(window, ControlClassNames[kButton], "Close", WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
                             cw / 2 - 40, ch - 35, 80, 25, buttonFont);
    return;
  }
  MakeControl(window, ControlClassNames[kStatic], "Sig :", SS_LEFTNOWORDWRAP, 0, 10, ch - 66, 50, 21, textFont);
  DisAsmSigEdit = MakeControl(window, ControlClassNames[kEdit], "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 60,
                              ch - 66, cw - 70, 21, textFont);
  RefreshButton = MakeControl(window, ControlClassNames[kButton], "Refresh", WS_TABSTOP | BS_PUSHBUTTON, 0,
                              cw / 2 - 85, ch - 35, 80, 25, buttonFont);
  SaveButton = MakeControl(window, ControlClassNames[kButton], "Save", WS_TABSTOP | BS_PUSHBUTTON, 0, cw / 2 + 5,
                           ch - 35, 80, 25, buttonFont);
}

void OnSave() {
  if (!FileMode) DisAsmText = GetWindowString(DisAsmSigEdit);
  SendMessageA(DisAsmWnd, WM_CLOSE, 0, 0);
}

void OnRefresh() {
  SendMessageA(DisAsmList, LB_RESETCONTENT, 0, 0);
  ListSigTextInList(GetWindowString(DisAsmSigEdit));
}

void OnDrawItem(const DRAWITEMSTRUCT* item) {
  if (item->itemID == static_cast<UINT>(-1)) return;  // an empty list with the focus
  char text[512] = {};
  const LRESULT length = SendMessageA(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
  if (length < 0 || length >= static_cast<LRESULT>(sizeof text)) return;
  SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  DrawDisAsmRow(item->hDC, item->rcItem, item->itemID, item->itemState, text, static_cast<int>(length));
}

LRESULT CALLBACK DisAsmWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      RowBrush = CreateSolidBrush(kBackground);
      return 0;
    case WM_DESTROY:
      if (RowBrush) DeleteObject(RowBrush);
      RowBrush = nullptr;
      PostQuitMessage(0);
      return 0;
    case WM_COMMAND: {
      const HWND sender = reinterpret_cast<HWND>(lParam);
      if (sender == nullptr) break;
      if (sender == SaveButton) {
        OnSave();
        return 0;
      }
      if (sender == RefreshButton) {
        OnRefresh();
        return 0;
      }
      break;
    }
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure->CtlType != ODT_LISTBOX) break;
      measure->itemHeight += 2;
      return 0;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlType != ODT_LISTBOX) break;
      OnDrawItem(item);
      return 0;
    }
    case WM_CTLCOLORLISTBOX:
      return reinterpret_cast<LRESULT>(RowBrush);
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void DrawDisAsmRow(HDC dc, const RECT& item, UINT index, UINT state, const char* text, int length) {
  const bool odd = (index & 1) != 0;
  // Any state besides selection (in practice the focus) marks the row green.
  const bool marked = (state & ~static_cast<UINT>(ODS_SELECTED)) != 0;
  const COLORREF fill = marked ? (odd ? RGB(215, 250, 215) : RGB(220, 255, 220))
                               : (odd ? RGB(250, 250, 250) : RGB(255, 255, 255));
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 0, kBorder);
  {
    ScopedSelect selectBrush(dc, brush);
    ScopedSelect selectPen(dc, pen);
    // One pixel up and left, so that neighbouring rows share their border lines.
    Rectangle(dc, item.left - 1, item.top - 1, item.right, item.bottom);
    RECT textRect = item;
    textRect.left += 4;
    textRect.right -= 4;
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, length, &textRect, DT_VCENTER | DT_SINGLELINE);
  }
  if (brush) DeleteObject(brush);
  if (pen) DeleteObject(pen);
}

std::string ShowDisAsm(HWND owner, const std::string& sigText, const std::string& source) {
  DisAsmSource = source;
  FileMode = false;
  StartAddress = SignatureStartAddress;
  if (!sigText.empty()) {
    DisAsmText = UpperStr(RemoveChar(sigText, ' '));
    if (DisAsmText.empty()) return std::string();
  } else {
    if (source.empty() || !IsFile(source)) return std::string();
    FileMode = true;
  }

  RegisterWindowClass(kClassName, DisAsmWndProc, CS_DROPSHADOW | CS_PARENTDC);
  HFONT textFont = MakeFont("Tahoma", -13);
  HFONT buttonFont = MakeFont("Tahoma", -12);
  HFONT listFont = MakeFont("Courier New", -11);
  const POINT at = CenteredOrigin(kWidth, kHeight);
  DisAsmWnd = CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, " DisAsm ..", WS_VISIBLE | WS_SYSMENU, at.x, at.y, kWidth,
                              kHeight, owner, nullptr, ModuleInstance, nullptr);
  if (DisAsmWnd) {
    SetWindowTextA(DisAsmWnd, (" DisAsm ..  " + source).c_str());
    CreateControls(DisAsmWnd, textFont, buttonFont, listFont);
    if (FileMode) {
      DisAsmText = EpBytesTextOfFile(DisAsmSource, StartAddress);
    } else {
      SetWindowTextA(DisAsmSigEdit, sigText.c_str());
    }
    ListSigTextInList(DisAsmText);
    SetFocus(FileMode ? SaveButton : DisAsmSigEdit);
    RunWindowLoop(DisAsmWnd);
  }
  DisAsmWnd = DisAsmList = DisAsmSigEdit = SaveButton = RefreshButton = nullptr;
  if (textFont) DeleteObject(textFont);
  if (buttonFont) DeleteObject(buttonFont);
  if (listFont) DeleteObject(listFont);
  UnregisterWindowClass(kClassName);
  return DisAsmText;
}

}  // namespace quillo
