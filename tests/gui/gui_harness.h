// The GUI test harness: loads Quillo.DLL into the test process, runs the
// editor through DoMyJob on the main thread and drives its windows from a
// robot thread, as a user would: find, click, type, read, answer.
// Every wait polls a condition against a deadline; nothing sleeps blindly.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace gui {

constexpr int kDefaultTimeoutMs = 10000;

using LoadDllFn = const char*(__cdecl*)();
using DoMyJobFn = int(__cdecl*)(HWND, const char*, DWORD, DWORD);

struct Plugin {
  HMODULE module = nullptr;
  LoadDllFn LoadDll = nullptr;
  DoMyJobFn DoMyJob = nullptr;
};
// Loads Quillo.DLL from the test program's folder (once per process).
Plugin& LoadPlugin();
// The folder of the test program, which the plug-in takes as the host's
// folder (with a trailing backslash). Each test process gets its own.
std::string HostFolder();
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// For several tests in one process (QUILLO_FRESH_HOST_FOLDER=1): the host's
// folder is emptied of all but the programs before each test.
void EmptyHostFolderBeforeEachTest();

// Runs DoMyJob(owner, examined) here while `robot` runs on its own thread.
// When the robot returns (or fails), any window it left open is closed and
// unsaved-changes questions are answered No. Returns DoMyJob's result.
int RunEditor(const std::function<void()>& robot, const std::string& examined = "", HWND owner = nullptr);

// Polls `condition` until it holds or the deadline passes.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kDefaultTimeoutMs);

// A visible top-level window of this process with the class (and title, when given).
HWND FindTopWindow(const char* className, const char* title = nullptr);
HWND WaitForWindow(const char* className, const char* title = nullptr, int timeoutMs = kDefaultTimeoutMs);
bool WaitForWindowGone(HWND window, int timeoutMs = kDefaultTimeoutMs);

// Children of `parent` with the class (case-insensitive), in Z order.
std::vector<HWND> Children(HWND parent, const char* className);
// The child with the class and exact text; null when none.
HWND FindChild(HWND parent, const char* className, const char* text);

std::string Text(HWND window);
void SetEditText(HWND edit, const std::string& text);  // as typing would: EN_CHANGE reaches the parent
void Click(HWND button);                                // posted: returns at once
// A secondary window as the editor opens it: its title, owned by `owner`, a
// tool window, with the given outer size (checked with gtest expectations).
void ExpectToolWindowOf(HWND owner, HWND window, const std::string& title, int width, int height);
bool IsChecked(HWND button);
void SetChecked(HWND button, bool checked);
void PostClose(HWND window);  // posts WM_CLOSE

// Message boxes: the dialog of class #32770 owned by this process.
struct MessageBoxInfo {
  HWND window = nullptr;
  std::string caption;
  std::string text;
};
MessageBoxInfo WaitForMessageBox(int timeoutMs = kDefaultTimeoutMs);
// Presses the box's button with this caption ("OK", "&Yes", "&No").
void AnswerMessageBox(const MessageBoxInfo& box, const char* buttonText);

// List view access (same process, so plain messages serve).
int ListCount(HWND list);
std::string ListText(HWND list, int row, int column);
int ListSelected(HWND list);
void ListClickRow(HWND list, int row);  // selects and sends NM_CLICK like a user's click
void ListClickHeader(HWND list, int column);

// The window's client area as 0x00RRGGBB pixels (PrintWindow into a DIB).
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned> data;
  unsigned at(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
};
Pixels Capture(HWND window);
// Saves a 24-bit BMP of the window (for screenshots; convert with ImageMagick).
bool SaveBitmap(HWND window, const std::string& path);

// The clipboard's plain text (empty when it holds none), and a way to put a
// known text there first.
std::string ClipboardText();
void SetClipboardText(const std::string& text);

// The window that has the keyboard focus on `window`'s thread.
HWND FocusedWindow(HWND window);

// A real mouse click on a list row (posted button down and up): the list
// takes the focus, selects the row and sends NM_CLICK itself.
void MouseClickRow(HWND list, int row);
// A real mouse click on a column header of a list: the header reports it to
// the list, which sends LVN_COLUMNCLICK itself.
void MouseClickHeader(HWND list, int column);
// A real mouse click in the middle of a control (an edit takes the focus).
void MouseClick(HWND control);

// Keystrokes as the keyboard gives them, posted to `target` (the control
// with the focus), so that they pass the window's own message loop and its
// dialog keys: one key pressed and released, or characters typed.
void PressKey(HWND target, WORD virtualKey);
void TypeChars(HWND target, const std::string& text);
// Clicks into the edit, selects its text and types `text` over it; true
// once the edit shows it.
bool TypeInto(HWND edit, const std::string& text);

// Registry helpers for the plug-in's settings key.
void DeleteSettingsKey();
void WriteSetting(const char* name, const std::string& value, DWORD type = REG_SZ);
std::string ReadSetting(const char* name);

}  // namespace gui
