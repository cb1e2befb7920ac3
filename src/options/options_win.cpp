// The options window: the list font, the download of the published database,
// the themes manifest beside the host, stay on top, and Save.
#include "options/options_win.h"

#include <commdlg.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

#include "options/download.h"
#include "options/download_win.h"
#include "options/manifest_win.h"
#include "options/options.h"
#include "options/options_registry_win.h"
#include "support/files.h"
#include "support/text.h"
#include "support/window_recipe_win.h"

namespace quillo {

namespace {

constexpr UINT DownloadDone = WM_APP + 1;
constexpr UINT_PTR ProgressTimer = 1;
constexpr UINT ProgressEveryMs = 100;

const char* const AddThemes = "Add XP Themes ..";
const char* const AddThemesAgain = "Add XP Themes To Plugin ..";
const char* const RemoveThemes = "Remove XP Themes ..";
const char* const CannotDownload = "Cannot download UserDB .. :(";

LRESULT CALLBACK OptionsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

const WindowRecipe OptionsRecipe = {OptionsWindowClass, OptionsWndProc, CS_DROPSHADOW | CS_PARENTDC,
                                    WS_EX_TOOLWINDOW, WS_VISIBLE | WS_SYSMENU, 400, 240};

// The window's state; the handles are valid while it is open.
HWND OptionsWnd = nullptr;
HWND EditorWnd = nullptr;  // the owner, placed again by Stay On Top
HWND EditorList = nullptr;  // told about a new font
HWND FontButton = nullptr;
HWND FontLabel = nullptr;
HWND DownloadButton = nullptr;
HWND StatusLabel = nullptr;
HWND ThemesButton = nullptr;
HWND ThemesLabel = nullptr;
HWND OnTopButton = nullptr;
HWND OnTopLabel = nullptr;
HWND SaveButton = nullptr;
bool XPThemes = false;
bool OnTopToggled = false;

std::string FontLabelText() { return Options.FontName + ", " + Int64ToStr(Options.FontSize); }

void Inform(const char* caption, const std::string& text, UINT icon = MB_ICONINFORMATION) {
  MessageBoxA(OptionsWnd, text.c_str(), caption, MB_OK | icon);
}

// ---- Choose Font ----

// The list is told it moved so that it asks its parent for the row height
// again, which the editor answers from the new font.
void RemeasureList() {
  if (!IsWindow(EditorList)) return;
  RECT rect;
  GetWindowRect(EditorList, &rect);
  WINDOWPOS pos = {};
  pos.x = rect.left;
  pos.y = rect.top;
  pos.cx = rect.right - rect.left;
  pos.cy = rect.bottom - rect.top;
  pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  SendMessageA(EditorList, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  RedrawWindow(EditorList, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void OnChooseFont() {
  const ScopedWindowDc dc(EditorList);
  LOGFONTA font = {};
  const size_t faceLength = std::min(Options.FontName.size(), sizeof font.lfFaceName - 1);
  std::memcpy(font.lfFaceName, Options.FontName.data(), faceLength);
  font.lfHeight = static_cast<LONG>(StrToInt64Or(Options.FontHeight, 0));
  CHOOSEFONTA choose = {};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = OptionsWnd;
  choose.hDC = dc;
  choose.lpLogFont = &font;
  // Tenths of a point; a size read from the registry may be any 32-bit number.
  choose.iPointSize = static_cast<INT>(std::clamp<int64_t>(int64_t{Options.FontSize} * 10, INT_MIN, INT_MAX));
  choose.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
  if (ChooseFontA(&choose)) {
    Options.FontName = font.lfFaceName;
    Options.FontSize = choose.iPointSize != 0 ? choose.iPointSize / 10 : 12;
    Options.FontHeight = Int64ToStr(font.lfHeight);
    RemeasureList();
    SetWindowTextA(FontLabel, FontLabelText().c_str());
  }
}

// ---- Download UserDB ----

void OnDownload() {
  if (DownloadRunning()) return;  // the label shows the one under way
  SetWindowTextA(StatusLabel, "Trying to connect ..");
  if (!StartDownload(Options.DownloadUrl, DownloadTargetPath(), OptionsWnd, DownloadDone)) {
    SetWindowTextA(StatusLabel, CannotDownload);
    return;
  }
  SetTimer(OptionsWnd, ProgressTimer, ProgressEveryMs, nullptr);
}

void OnDownloadProgress() {
  if (const int64_t bytes = DownloadedBytes(); bytes > 0)
    SetWindowTextA(StatusLabel, DownloadProgressText(bytes).c_str());
}

void OnDownloadDone() {
  KillTimer(OptionsWnd, ProgressTimer);
  if (!FinishDownload()) {
    SetWindowTextA(StatusLabel, CannotDownload);
    return;
  }
  SetWindowTextA(StatusLabel, "Downloaded UserDB.ZIP .. :)");
  Inform("Info", "Saved UserDB.ZIP to " + ExtractFolder(DownloadTargetPath()) +
                     "\r\nExtract the UserDB.TXT and drop it onto the Quillo main window to import the signatures!");
}

// ---- XP Themed Controls ----

bool WriteManifest(const std::string& path) {
  size_t size = 0;
  const void* bytes = ManifestResource(&size);
  return bytes && WriteFileData(bytes, size, path);
}

void OnThemes() {
  const std::string path = ManifestPath();
  XPThemes = !XPThemes;
  const bool removing = !XPThemes && IsFile(path);
  const bool done = removing ? RemoveFile(path) : WriteManifest(path);
  // The state follows the file, so that the next press undoes what is there.
  XPThemes = IsFile(path);
  if (!done) {
    SetWindowTextA(ThemesLabel, XPThemes ? RemoveThemes : AddThemes);
    Inform("Error!", (removing ? "Cannot remove " : "Cannot write ") + path, MB_ICONERROR);
    return;
  }
  SetWindowTextA(ThemesLabel, removing ? AddThemesAgain : RemoveThemes);
  Inform("Info..", "Please restart Vorn to see changes ..");
}

// ---- Stay On Top, Save ----

void PlaceMainWindow() {
  SetWindowPos(EditorWnd, Options.OnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void OnStayOnTop() {
  Options.OnTop = !Options.OnTop;
  OnTopToggled = true;
  SetWindowTextA(OnTopLabel, BoolToYesNo(Options.OnTop));
  PlaceMainWindow();
}

void OnSave() {
  SaveOptions(OptionsWnd);  // tells the user itself when it fails
  SendMessageA(OptionsWnd, WM_CLOSE, 0, 0);
}

const CommandRow OptionsCommands[] = {{&FontButton, OnChooseFont},
                                      {&DownloadButton, OnDownload},
                                      {&ThemesButton, OnThemes},
                                      {&OnTopButton, OnStayOnTop},
                                      {&SaveButton, OnSave}};

void OnDrawItem(const DRAWITEMSTRUCT* item) {
  const HFONT font = reinterpret_cast<HFONT>(SendMessageA(item->hwndItem, WM_GETFONT, 0, 0));
  ScopedSelect select(item->hDC, font);
  DrawOwnerLabel(item);
}

LRESULT CALLBACK OptionsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_DRAWITEM:
      OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return 0;
    case WM_COMMAND:
      RunCommand(OptionsCommands, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_TIMER:
      if (wParam == ProgressTimer) OnDownloadProgress();
      return 0;
    case DownloadDone:
      OnDownloadDone();
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// ---- building ----

enum OptionsFont { LabelFont, ButtonFont };

// The rows of buttons, each with the label that shows its setting, on a
// panel; the labels show `fontText` and the other settings as they are now.
std::array<ControlRow, 10> OptionsControls(const char* fontText) {
  constexpr DWORD Label = SS_OWNERDRAW;
  constexpr DWORD Push = BS_PUSHBUTTON | WS_TABSTOP;
  const char* const Static = ControlClassNames[StaticClass];
  const char* const Button = ControlClassNames[ButtonClass];
  return {{
      {nullptr, Static, "", Label, WS_EX_STATICEDGE, Fixed(10), Fixed(10), FromEdge(-20), FromEdge(-50), LabelFont},
      {&FontButton, Button, "Choose Font", Push, 0, Fixed(20), Fixed(20), Fixed(150), Fixed(25), ButtonFont},
      {&FontLabel, Static, fontText, Label, WS_EX_STATICEDGE, Fixed(180), Fixed(20), FromEdge(-200), Fixed(25), LabelFont},
      {&DownloadButton, Button, "Download UserDB", Push, 0, Fixed(20), Fixed(60), Fixed(150), Fixed(25), ButtonFont},
      {&StatusLabel, Static, "...", Label, WS_EX_STATICEDGE, Fixed(180), Fixed(60), FromEdge(-200), Fixed(25), LabelFont},
      {&ThemesButton, Button, "XP Themed Controls", Push, 0, Fixed(20), Fixed(100), Fixed(150), Fixed(25), ButtonFont},
      {&ThemesLabel, Static, XPThemes ? RemoveThemes : AddThemes, Label, WS_EX_STATICEDGE, Fixed(180), Fixed(100), FromEdge(-200), Fixed(25), LabelFont},
      {&OnTopButton, Button, "Stay On Top", Push, 0, Fixed(20), Fixed(140), Fixed(150), Fixed(25), ButtonFont},
      {&OnTopLabel, Static, BoolToYesNo(Options.OnTop), Label, WS_EX_STATICEDGE, Fixed(180), Fixed(140), FromEdge(-200), Fixed(25), LabelFont},
      {&SaveButton, Button, "Save", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, FromCentre(-50), FromEdge(-33), Fixed(100), Fixed(25), ButtonFont},
  }};
}

// The controls as the window opens.
void CreateOptionsControls(std::span<const HFONT> fonts) {
  const std::string fontText = FontLabelText();
  XPThemes = IsFile(ManifestPath());
  CreateControls(OptionsWnd, OptionsControls(fontText.c_str()), fonts);
}

}  // namespace

void ShowOptionsWindow(HWND owner, HWND list) {
  if (OptionsWnd) return;  // one window on these globals (the editor fronts an open one)
  EditorWnd = owner;
  EditorList = list;
  OnTopToggled = false;
  const WindowClassScope windowClass(OptionsRecipe);
  const ScopedFont labelFont(MakeFont("Tahoma", -13));
  const ScopedFont buttonFont(MakeFont("Tahoma", -12));
  OptionsWnd = CreateRecipeWindow(OptionsRecipe, " Options..", owner);
  if (OptionsWnd) {
    CreateOptionsControls(std::array<HFONT, 2>{labelFont, buttonFont});
    SetFocus(SaveButton);
    RunWindowLoop(OptionsWnd);
  }
  CancelDownload();  // a download still under way ends with its window
  // Some systems leave an owner's z-order alone while it has an owned window
  // open; placing it again now that this one is gone settles it everywhere.
  if (OnTopToggled && IsWindow(EditorWnd)) PlaceMainWindow();
  OptionsWnd = nullptr;
  ForgetControls(OptionsControls(""));  // only the handles matter here
}

}  // namespace quillo
