// The duplicate prompt (DelDupe_Unit): a borderless message box with up to
// four buttons, whose captions come from one "|"-separated list. It runs its
// own loop and answers with the number of the button pressed.
#include "database/dupe_prompt_win.h"

#include "support/module_win.h"
#include "support/text.h"
#include "support/window_recipe_win.h"

namespace quillo {

struct TButInfo {
  std::string Caption;  // with its "&" accelerator marker
  HWND Handle = nullptr;
};

namespace {

constexpr const char* kPromptClass = "DelDupeWindowClass";
constexpr int kMaxButtons = 4;
constexpr int kWidth = 600;
constexpr int kHeight = 150;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 25;
constexpr int kButtonPitch = 90;

// One prompt at a time uses this state.
TButInfo DupeButtons[kMaxButtons];
int DupeButtonCount = 0;
int DupeChoice = 0;
std::string DupeQuestion;
bool g_promptOpen = false;

// Splits the caption list; empty captions are skipped, the fifth and later ignored.
void BuildButtons(std::string text) {
  DupeButtonCount = 0;
  while (!text.empty() && DupeButtonCount < kMaxButtons) {
    if (text[0] == '|') text.erase(0, 1);
    std::string caption;
    const size_t bar = text.find('|');
    if (bar != std::string::npos) {
      caption = text.substr(0, bar);
      text.erase(0, bar + 1);
    } else {
      caption = text;
      text.clear();
    }
    if (caption.empty()) continue;
    DupeButtons[DupeButtonCount++] = TButInfo{caption, nullptr};
  }
}

// The number (1-based) of the button with this handle, 0 for none.
int ButtonNumber(HWND control) {
  if (!control) return 0;
  for (int k = 0; k < DupeButtonCount; ++k)
    if (DupeButtons[k].Handle == control) return k + 1;
  return 0;
}

// The question, centred in the frame, in the frame's own font.
void DrawQuestion(const DRAWITEMSTRUCT* item) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(item->hwndItem, WM_GETFONT, 0, 0));
  ScopedSelect select(item->hDC, font);
  RECT text = item->rcItem;
  DrawTextA(item->hDC, DupeQuestion.c_str(), static_cast<int>(DupeQuestion.size()), &text,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  RECT client;
  GetClientRect(item->hwndItem, &client);
  const int x = text.right < client.right ? (client.right - text.right) / 2 : item->rcItem.left;
  const int y = text.bottom < client.bottom ? (client.bottom - text.bottom) / 2 : item->rcItem.top;
  const int oldMode = SetBkMode(item->hDC, TRANSPARENT);
  TextOutA(item->hDC, x, y, DupeQuestion.c_str(), static_cast<int>(DupeQuestion.size()));
  SetBkMode(item->hDC, oldMode);
}

void Answer(HWND prompt, int choice) {
  DupeChoice = choice;
  SendMessageA(prompt, WM_CLOSE, 0, 0);
}

}  // namespace

LRESULT CALLBACK DupePromptProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DRAWITEM:
      DrawQuestion(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      // The dialog keys arrive as commands too: Escape as IDCANCEL, which
      // is the number of "&Yes" and must not remove anything; it closes the
      // prompt without an answer instead.
      if (LOWORD(wParam) == IDCANCEL && GetKeyState(VK_ESCAPE) < 0) {
        Answer(window, 0);
        return 0;
      }
      const int number = ButtonNumber(reinterpret_cast<HWND>(lParam));
      if (number > 0) Answer(window, number);
      return 0;
    }
    case DM_GETDEFID: {
      // Enter presses the focused button, never a button by its number
      // (IDOK would be "&Remove All").
      const HWND focus = GetFocus();
      const int number = ButtonNumber(focus);
      return number > 0 ? MAKELRESULT(number, DC_HASDEFID) : MAKELRESULT(0, DC_HASDEFID);
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

int ShowDupePrompt(HWND owner, const std::string& question, const std::string& caption, const std::string& buttons) {
  DupeChoice = 0;
  if (buttons.empty() || g_promptOpen) return 0;
  BuildButtons(buttons);
  if (DupeButtonCount == 0) return 0;

  g_promptOpen = true;
  RegisterWindowClass(kPromptClass, DupePromptProc, CS_DROPSHADOW | CS_BYTEALIGNWINDOW | CS_BYTEALIGNCLIENT | CS_SAVEBITS);
  HFONT textFont = MakeFont("Tahoma", -13);
  HFONT buttonFont = MakeFont("Tahoma", -12);

  const POINT at = CenteredOrigin(kWidth, kHeight);
  HWND prompt = CreateWindowExA(WS_EX_TOOLWINDOW, kPromptClass, caption.c_str(), WS_POPUP | WS_VISIBLE, at.x, at.y,
                                kWidth, kHeight, owner, nullptr, ModuleInstance, nullptr);
  if (prompt) {
    RECT r;
    GetClientRect(prompt, &r);
    const char* staticClass = ControlClassNames[kStatic];
    MakeControl(prompt, staticClass, "", SS_OWNERDRAW, WS_EX_STATICEDGE, 10, 10, r.right - 20, r.bottom - 50,
                textFont);
    MakeControl(prompt, staticClass, caption.c_str(), SS_CENTER, 0, 20, 20, r.right - 40, 20, textFont);
    const int left = (kWidth - kButtonPitch * DupeButtonCount) / 2;
    HWND focus = nullptr;
    for (int k = 0; k < DupeButtonCount; ++k) {
      TButInfo& button = DupeButtons[k];
      button.Handle = MakeControl(prompt, ControlClassNames[kButton], button.Caption.c_str(), BS_PUSHBUTTON | WS_TABSTOP,
                                  0, left + kButtonPitch * k, r.bottom - 32, kButtonWidth, kButtonHeight, buttonFont);
      if (button.Handle) SetWindowLongPtrA(button.Handle, GWLP_ID, static_cast<LONG_PTR>(k + 1));
      if (!focus && UpperStr(RemoveChar(button.Caption, '&')) == "YES") focus = button.Handle;
    }
    DupeQuestion = question;
    SetFocus(focus ? focus : DupeButtons[0].Handle);
    RunWindowLoop(prompt);
  }

  for (int k = 0; k < DupeButtonCount; ++k) DupeButtons[k].Handle = nullptr;
  DeleteObject(textFont);
  DeleteObject(buttonFont);
  UnregisterWindowClass(kPromptClass);
  g_promptOpen = false;
  return DupeChoice;
}

}  // namespace quillo
