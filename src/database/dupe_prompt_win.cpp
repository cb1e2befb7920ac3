// The duplicate prompt (DelDupe_Unit): a borderless message box with up to
// four buttons, whose captions come from one "|"-separated list. It runs its
// own loop and answers with the number of the button pressed.
#include "database/dupe_prompt_win.h"

#include <array>

#include "support/text.h"
#include "support/window_recipe_win.h"

namespace quillo {

namespace {

struct TButInfo {
  std::string Caption;  // with its "&" accelerator marker
  HWND Handle = nullptr;
};

LRESULT CALLBACK DupePromptProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

const WindowRecipe PromptRecipe = {"DelDupeWindowClass", DupePromptProc,
                                   CS_DROPSHADOW | CS_BYTEALIGNWINDOW | CS_BYTEALIGNCLIENT | CS_SAVEBITS,
                                   WS_EX_TOOLWINDOW, WS_POPUP | WS_VISIBLE, 600, 150};
constexpr int MaxButtons = 4;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 25;
constexpr int ButtonPitch = 90;

// One prompt at a time uses this state.
TButInfo DupeButtons[MaxButtons];
int DupeButtonCount = 0;
int DupeChoice = 0;
std::string DupeQuestion;
bool PromptOpen = false;

// Splits the caption list; empty captions are skipped, the fifth and later ignored.
void BuildButtons(std::string text) {
  DupeButtonCount = 0;
  while (!text.empty() && DupeButtonCount < MaxButtons) {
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

enum PromptFont { TextFont, ButtonFont };

// The frame the question is drawn in, the caption over it, and a row of
// buttons centred on the window's width; the focus goes to "Yes" when there
// is one, else to the first button.
void CreatePromptControls(HWND prompt, const std::string& caption, std::span<const HFONT> fonts) {
  const char* const Static = ControlClassNames[StaticClass];
  const ControlRow texts[] = {
      {nullptr, Static, "", SS_OWNERDRAW, WS_EX_STATICEDGE, Fixed(10), Fixed(10), FromEdge(-20), FromEdge(-50), TextFont},
      {nullptr, Static, caption.c_str(), SS_CENTER, 0, Fixed(20), Fixed(20), FromEdge(-40), Fixed(20), TextFont},
  };
  CreateControls(prompt, texts, fonts);
  const int left = (PromptRecipe.width - ButtonPitch * DupeButtonCount) / 2;
  HWND focus = nullptr;
  for (int k = 0; k < DupeButtonCount; ++k) {
    TButInfo& button = DupeButtons[k];
    const ControlRow row = {&button.Handle, ControlClassNames[ButtonClass], button.Caption.c_str(),
                            BS_PUSHBUTTON | WS_TABSTOP, 0, Fixed(left + ButtonPitch * k), FromEdge(-32),
                            Fixed(ButtonWidth), Fixed(ButtonHeight), ButtonFont};
    if (CreateControl(prompt, row, fonts)) SetWindowLongPtrA(button.Handle, GWLP_ID, static_cast<LONG_PTR>(k + 1));
    if (!focus && UpperStr(RemoveChar(button.Caption, '&')) == "YES") focus = button.Handle;
  }
  SetFocus(focus ? focus : DupeButtons[0].Handle);
}

}  // namespace

int ShowDupePrompt(HWND owner, const std::string& question, const std::string& caption, const std::string& buttons) {
  DupeChoice = 0;
  if (buttons.empty() || PromptOpen) return 0;
  BuildButtons(buttons);
  if (DupeButtonCount == 0) return 0;

  PromptOpen = true;
  {
    const WindowClassScope windowClass(PromptRecipe);
    const ScopedFont textFont(MakeFont("Tahoma", -13));
    const ScopedFont buttonFont(MakeFont("Tahoma", -12));
    if (HWND prompt = CreateRecipeWindow(PromptRecipe, caption.c_str(), owner)) {
      DupeQuestion = question;
      CreatePromptControls(prompt, caption, std::array<HFONT, 2>{textFont, buttonFont});
      RunWindowLoop(prompt);
    }
    for (int k = 0; k < DupeButtonCount; ++k) DupeButtons[k].Handle = nullptr;
  }
  PromptOpen = false;
  return DupeChoice;
}

}  // namespace quillo
