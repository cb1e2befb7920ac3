// The options window: the list font, the download of the published database,
// the themes manifest beside the host, stay on top, and Save.
#include "options/options_win.h"

#include <commdlg.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "options/download.h"
#include "options/download_win.h"
#include "options/manifest_win.h"
#include "options/options.h"
#include "options/options_registry_win.h"
#include "support/files.h"
#include "support/module_win.h"
#include "support/text.h"
#include "support/window_recipe_win.h"

namespace quillo {

namespace {

constexpr const char* kOptionsClass = "SigEditorOptionsWindowClass";
constexpr UINT kDownloadDone = WM_APP + 1;
constexpr UINT_PTR kProgressTimer = 1;
constexpr UINT kProgressEveryMs = 100;

const char* const kAddThemes = "Add XP Themes ..";
const char* const kAddThemesAgain = "Add XP Themes To Plugin ..";
const char* const kRemoveThemes = "Remove XP Themes ..";
const char* const kCannotDownload = "Cannot download UserDB .. :(";

// Valid while the window is open.
HWND g_window = nullptr;
HWND g_mainWindow = nullptr;
HWND g_list = nullptr;
HWND g_fontButton = nullptr;
HWND g_fontLabel = nullptr;
HWND g_downloadButton = nullptr;
HWND g_statusLabel = nullptr;
HWND g_themesButton = nullptr;
HWND g_themesLabel = nullptr;
HWND g_onTopButton = nullptr;
HWND g_onTopLabel = nullptr;
HWND g_saveButton = nullptr;
HFONT g_labelFont = nullptr;
HFONT g_buttonFont = nullptr;
bool XPThemes = false;
bool g_onTopToggled = false;

std::string FontLabelText() { return Options.FontName + ", " + Int64ToStr(Options.FontSize); }

void Inform(const char* caption, const std::string& text, UINT icon = MB_ICONINFORMATION) {
  MessageBoxA(g_window, text.c_str(), caption, MB_OK | icon);
}

// ---- Choose Font ----

// The list is told it moved so that it asks its parent for the row height
// again, which the editor answers from the new font.
void RemeasureList() {
  if (!IsWindow(g_list)) return;
  RECT rect;
  GetWindowRect(g_list, &rect);
  WINDOWPOS pos = {};
  pos.x = rect.left;
  pos.y = rect.top;
  pos.cx = rect.right - rect.left;
  pos.cy = rect.bottom - rect.top;
  pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  SendMessageA(g_list, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  RedrawWindow(g_list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void OnChooseFont() {
  HDC dc = GetDC(g_list);
  LOGFONTA font = {};
  const size_t faceLength = std::min(Options.FontName.size(), sizeof font.lfFaceName - 1);
  std::memcpy(font.lfFaceName, Options.FontName.data(), faceLength);
  font.lfHeight = static_cast<LONG>(StrToInt64Or(Options.FontHeight, 0));
  CHOOSEFONTA choose = {};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = g_window;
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
    SetWindowTextA(g_fontLabel, FontLabelText().c_str());
  }
  ReleaseDC(g_list, dc);
}

// ---- Download UserDB ----

void OnDownload() {
  if (DownloadRunning()) return;  // the label shows the one under way
  SetWindowTextA(g_statusLabel, "Trying to connect ..");
  if (!StartDownload(Options.DownloadUrl, DownloadTargetPath(), g_window, kDownloadDone)) {
    SetWindowTextA(g_statusLabel, kCannotDownload);
    return;
  }
  SetTimer(g_window, kProgressTimer, kProgressEveryMs, nullptr);
}

void OnDownloadProgress() {
  if (const int64_t bytes = DownloadedBytes(); bytes > 0)
    SetWindowTextA(g_statusLabel, DownloadProgressText(bytes).c_str());
}

void OnDownloadDone() {
  KillTimer(g_window, kProgressTimer);
  if (!FinishDownload()) {
    SetWindowTextA(g_statusLabel, kCannotDownload);
    return;
  }
  SetWindowTextA(g_statusLabel, "Downloaded UserDB.ZIP .. :)");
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
    SetWindowTextA(g_themesLabel, XPThemes ? kRemoveThemes : kAddThemes);
    Inform("Error!", (removing ? "Cannot remove " : "Cannot write ") + path, MB_ICONERROR);
    return;
  }
  SetWindowTextA(g_themesLabel, removing ? kAddThemesAgain : kRemoveThemes);
  Inform("Info..", "Please restart Vorn to see changes ..");
}

// ---- Stay On Top, Save ----

void PlaceMainWindow() {
  SetWindowPos(g_mainWindow, Options.OnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void OnStayOnTop() {
  Options.OnTop = !Options.OnTop;
  g_onTopToggled = true;
  SetWindowTextA(g_onTopLabel, BoolToYesNo(Options.OnTop));
  PlaceMainWindow();
}

void OnSave() {
  SaveOptions(g_window);  // tells the user itself when it fails
  SendMessageA(g_window, WM_CLOSE, 0, 0);
}

void OnCommand(HWND control) {
  if (!control) return;
  if (control == g_fontButton) OnChooseFont();
  else if (control == g_downloadButton) OnDownload();
  else if (control == g_themesButton) OnThemes();
  else if (control == g_onTopButton) OnStayOnTop();
  else if (control == g_saveButton) OnSave();
}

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
      OnCommand(reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_TIMER:
      if (wParam == kProgressTimer) OnDownloadProgress();
      return 0;
    case kDownloadDone:
      OnDownloadDone();
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// ---- building ----

HWND MakeLabel(const char* text, int x, int y, int width, int height) {
  return MakeControl(g_window, ControlClassNames[kStatic], text, SS_OWNERDRAW, WS_EX_STATICEDGE, x, y, width, height,
                     g_labelFont);
}

HWND MakeButton(const char* text, DWORD style, int x, int y, int width, int height) {
  return MakeControl(g_window, ControlClassNames[kButton], text, style | WS_TABSTOP, 0, x, y, width, height,
                     g_buttonFont);
}

void MakeControls() {
  RECT client;
  GetClientRect(g_window, &client);
  const int w = client.right;
  const int h = client.bottom;
  MakeLabel("", 10, 10, w - 20, h - 50);  // the panel behind the rows
  g_fontButton = MakeButton("Choose Font", BS_PUSHBUTTON, 20, 20, 150, 25);
  g_fontLabel = MakeLabel(FontLabelText().c_str(), 180, 20, w - 200, 25);
  g_downloadButton = MakeButton("Download UserDB", BS_PUSHBUTTON, 20, 60, 150, 25);
  g_statusLabel = MakeLabel("...", 180, 60, w - 200, 25);
  g_themesButton = MakeButton("XP Themed Controls", BS_PUSHBUTTON, 20, 100, 150, 25);
  XPThemes = IsFile(ManifestPath());
  g_themesLabel = MakeLabel(XPThemes ? kRemoveThemes : kAddThemes, 180, 100, w - 200, 25);
  g_onTopButton = MakeButton("Stay On Top", BS_PUSHBUTTON, 20, 140, 150, 25);
  g_onTopLabel = MakeLabel(BoolToYesNo(Options.OnTop), 180, 140, w - 200, 25);
  g_saveButton = MakeButton("Save", BS_DEFPUSHBUTTON, w / 2 - 50, h - 33, 100, 25);
}

}  // namespace

void ShowOptionsWindow(HWND owner, HWND list) {
  if (g_window) return;  // one window on these globals (the editor fronts an open one)
  g_mainWindow = owner;
  g_list = list;
  g_onTopToggled = false;
  RegisterWindowClass(kOptionsClass, OptionsWndProc, CS_DROPSHADOW | CS_PARENTDC);
  g_labelFont = MakeFont("Tahoma", -13);
  g_buttonFont = MakeFont("Tahoma", -12);
  const POINT at = CenteredOrigin(400, 240);
  g_window = CreateWindowExA(WS_EX_TOOLWINDOW, kOptionsClass, " Options..", WS_VISIBLE | WS_SYSMENU, at.x, at.y, 400,
                             240, owner, nullptr, ModuleInstance, nullptr);
  if (g_window) {
    MakeControls();
    SetFocus(g_saveButton);
    RunWindowLoop(g_window);
  }
  CancelDownload();  // a download still under way ends with its window
  // Some systems leave an owner's z-order alone while it has an owned window
  // open; placing it again now that this one is gone settles it everywhere.
  if (g_onTopToggled && IsWindow(g_mainWindow)) PlaceMainWindow();
  g_window = nullptr;
  DeleteObject(g_labelFont);
  DeleteObject(g_buttonFont);
  g_labelFont = g_buttonFont = nullptr;
  UnregisterWindowClass(kOptionsClass);
}

}  // namespace quillo
