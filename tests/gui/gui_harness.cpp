/*
 * Provides the harness helpers: file and registry access for test setup, window lookup, polling
 * waits, control access by message, screen captures, clipboard access and synthetic input, plus
 * RunEditor. RunEditor calls the plug-in's DoMyJob on the calling thread and returns only after it
 * does. Meanwhile a robot thread finds the editor's windows and drives them through these helpers.
 * Waits go through WaitUntil, blocking sends go through Send or SetEditText, and all their
 * deadlines are multiplied by TimeScale. After the robot returns, CloseEverything keeps closing
 * boxes and the editor until DoMyJob returns and RunEditor sets the shared editorDone flag.
 */
#include "gui_harness.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace gui {

namespace {

constexpr const char* kSettingsKey = "Tervane\\Vorn Plugins\\Quillo";
// Base limit for one blocking send, before scaling; with QUILLO_GUI_TIME_SCALE=4 a send may wait
// 20000 ms.
constexpr UINT kSendTimeoutMs = 5000;

// Emulated runs (scripts/test32.sh) are several times slower: every deadline
// is stretched by QUILLO_GUI_TIME_SCALE.
int TimeScale() {
  // The static is initialised once, so the variable is read only on the first call. Text that atoi
  // cannot parse, "0" and negative values all fall back to 1; for example "3" gives 3 and "abc"
  // gives 1.
  static const int scale = [] {
    const char* text = std::getenv("QUILLO_GUI_TIME_SCALE");
    const int n = text ? std::atoi(text) : 1;
    return n > 0 ? n : 1;
  }();
  return scale;
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  // A send that times out or fails leaves result at 0, so callers read 0 rather than blocking
  // forever on a hung window.
  SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs * TimeScale(), &result);
  return static_cast<LRESULT>(result);
}

bool SameClass(HWND window, const char* className) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  // Window classes compare case-insensitively, so "button" and "Button" match.
  return lstrcmpiA(name, className) == 0;
}

bool OwnedByThisProcess(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  // Limits window searches to this process, so windows of other programs on the desktop are never
  // picked.
  return pid == GetCurrentProcessId();
}

std::string StripAmpersands(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '&') out.push_back(c);
  return out;
}

#if defined(__i386__)
// The host calls DoMyJob with the C convention and may keep no frame
// pointer to fall back on: an export that pops its own arguments (stdcall)
// would wreck its stack. Call it like that and tell whether the stack
// pointer came back where the convention leaves it (it is restored anyway).
int CallDoMyJobChecked(DoMyJobFn doMyJob, HWND owner, const char* path, bool& stackKept) {
  int result;
  unsigned before, after;
  __asm__ volatile(
      "movl %%esp, %%esi\n\t"
      "pushl $0\n\t"
      "pushl $0\n\t"
      "pushl %%ecx\n\t"
      "pushl %%edx\n\t"
      "call *%%ebx\n\t"
      "addl $16, %%esp\n\t"
      "movl %%esp, %%edi\n\t"
      "movl %%esi, %%esp"
      : "=a"(result), "=S"(before), "=D"(after), "+c"(path), "+d"(owner)
      : "b"(doMyJob)
      : "memory", "cc");
  stackKept = before == after;
  return result;
}
#endif

}  // namespace

// The static Plugin is shared by every caller. While module is null, each call tries LoadLibrary
// again; once loaded, the same entry points are returned without reloading. Either function
// pointer stays null when its export is absent, and RunEditor checks DoMyJob before use.
Plugin& LoadPlugin() {
  static Plugin plugin;
  if (!plugin.module) {
    const std::string path = HostFolder() + "Quillo.DLL";
    plugin.module = LoadLibraryA(path.c_str());
    if (plugin.module) {
      plugin.LoadDll = reinterpret_cast<LoadDllFn>(GetProcAddress(plugin.module, "LoadDll"));
      plugin.DoMyJob = reinterpret_cast<DoMyJobFn>(GetProcAddress(plugin.module, "DoMyJob"));
    }
  }
  return plugin;
}

std::string HostFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  // Keeps everything up to and including the last backslash, so "C:\t\gui_tests.exe" gives
  // "C:\t\". With no backslash, find_last_of returns npos, npos + 1 wraps to 0, and the result is
  // empty.
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::string ReadFileBytes(const std::string& path) {
  // A missing file leaves the stream failed and the result empty, so callers cannot tell a missing
  // file from an empty one.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  // trunc replaces any earlier contents, so a shorter write leaves no tail of the old file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  // The timeout is scaled before the deadline is fixed: 2000 ms with scale 3 gives a 6000 ms
  // deadline.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs) * TimeScale();
  for (;;) {
    // The condition is tried before the deadline is checked, so even a zero timeout tests it once.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Polls every 20 ms; the condition runs on this thread, not on the window's.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

HWND FindTopWindow(const char* className, const char* title) {
  struct Search {
    const char* className;
    const char* title;
    HWND found;
  } search{className, title, nullptr};
  EnumWindows(
      [](HWND window, LPARAM param) CALLBACK -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        // Returning TRUE continues the enumeration; only the window's own process, visibility and
        // class (case-insensitive) are filtered here.
        if (!OwnedByThisProcess(window) || !IsWindowVisible(window) || !SameClass(window, s->className)) return TRUE;
        if (s->title) {
          char text[512] = {};
          GetWindowTextA(window, text, sizeof text);
          // Titles must match exactly and case-sensitively, unlike class names.
          if (std::strcmp(text, s->title) != 0) return TRUE;
        }
        s->found = window;
        // FALSE stops EnumWindows at the first match, in top-level Z order.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForWindow(const char* className, const char* title, int timeoutMs) {
  HWND found = nullptr;
  // The lambda stores the window it finds as a side effect; on timeout found stays null.
  WaitUntil([&] { return (found = FindTopWindow(className, title)) != nullptr; }, timeoutMs);
  return found;
}

bool WaitForWindowGone(HWND window, int timeoutMs) {
  return WaitUntil([&] { return !IsWindow(window); }, timeoutMs);
}

std::vector<HWND> Children(HWND parent, const char* className) {
  std::vector<HWND> found;
  // Walks only direct children, from GW_CHILD through GW_HWNDNEXT; controls nested inside child
  // windows are not returned.
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (SameClass(child, className)) found.push_back(child);
  return found;
}

HWND FindChild(HWND parent, const char* className, const char* text) {
  for (HWND child : Children(parent, className))
    if (Text(child) == text) return child;
  return nullptr;
}

std::string Text(HWND window) {
  const LRESULT length = Send(window, WM_GETTEXTLENGTH, 0, 0);
  // One extra char leaves room for the terminator WM_GETTEXT writes; a timed-out length send gives
  // 0 and a one-char buffer.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const LRESULT got = Send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  // WM_GETTEXT returns the chars copied without the terminator, so resizing to it drops the
  // trailing '\0'.
  text.resize(static_cast<size_t>(got));
  return text;
}

void SetEditText(HWND edit, const std::string& text) {
  // If the send times out the window may still read the text later, so the
  // copy is only freed after a completed send.
  auto* copy = new std::string(text);
  DWORD_PTR result = 0;
  if (SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy->c_str()), SMTO_NORMAL,
                          kSendTimeoutMs * TimeScale(), &result))
    delete copy;
}

// Posting returns at once, so a click whose handler opens a modal box does not block the robot
// thread that must then answer it.
void Click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

void ExpectToolWindowOf(HWND owner, HWND window, const std::string& title, int width, int height) {
  EXPECT_EQ(Text(window), title);
  EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
  EXPECT_TRUE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  RECT frame;
  GetWindowRect(window, &frame);
  EXPECT_EQ(frame.right - frame.left, width);
  EXPECT_EQ(frame.bottom - frame.top, height);
}

// BST_INDETERMINATE and a timed-out send (0) both read as not checked.
bool IsChecked(HWND button) { return Send(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetChecked(HWND button, bool checked) { Send(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }

void PostClose(HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }

MessageBoxInfo WaitForMessageBox(int timeoutMs) {
  MessageBoxInfo box;
  // "#32770" is the system dialog class, so any visible dialog of this process matches, not only
  // message boxes.
  box.window = WaitForWindow("#32770", nullptr, timeoutMs);
  if (!box.window) return box;
  char caption[512] = {};
  GetWindowTextA(box.window, caption, sizeof caption);
  box.caption = caption;
  for (HWND label : Children(box.window, "Static")) {
    const std::string text = Text(label);
    // Takes the longest Static text as the message, since a box's labels can include an icon label
    // with no text.
    if (text.size() > box.text.size()) box.text = text;
  }
  return box;
}

void AnswerMessageBox(const MessageBoxInfo& box, const char* buttonText) {
  // Ampersands are removed on both sides, so "&No" matches a button reading "No" and the reverse.
  const std::string wanted = StripAmpersands(buttonText);
  for (HWND button : Children(box.window, "Button")) {
    if (StripAmpersands(Text(button)) == wanted) {
      // The box receives the same WM_COMMAND the button would send when clicked; posting keeps the
      // robot thread free while the box handles it.
      PostMessageA(box.window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
      WaitForWindowGone(box.window);
      return;
    }
  }
  // On no match the box stays open and the test records a failure; CloseEverything later closes
  // it.
  ADD_FAILURE() << "message box \"" << box.caption << "\" has no button " << buttonText;
}

int ListCount(HWND list) { return static_cast<int>(Send(list, LVM_GETITEMCOUNT, 0, 0)); }

std::string ListText(HWND list, int row, int column) {
  char buffer[4096] = {};
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = sizeof buffer;
  Send(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return buffer;
}

int ListSelected(HWND list) {
  // Starting from -1 searches from the first item; the result is -1 when no row is selected.
  return static_cast<int>(Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void ListClickRow(HWND list, int row) {
  LVITEMA state = {};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  // Setting the state does not notify the parent of a click, so NM_CLICK is built and sent below.
  Send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
  NMITEMACTIVATE click = {};
  click.hdr.hwndFrom = list;
  click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
  click.hdr.code = NM_CLICK;
  click.iItem = row;
  // Sent directly to the parent's window procedure, as the list would; idFrom carries the list's
  // control ID so the parent can tell which list it came from.
  Send(GetParent(list), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
}

void ListClickHeader(HWND list, int column) {
  NMLISTVIEW click = {};
  click.hdr.hwndFrom = list;
  click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
  click.hdr.code = LVN_COLUMNCLICK;
  // iItem is -1 because a header click names no row; only iSubItem carries the column.
  click.iItem = -1;
  click.iSubItem = column;
  Send(GetParent(list), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
}

Pixels Capture(HWND window) {
  Pixels pixels;
  RECT client;
  GetClientRect(window, &client);
  pixels.width = client.right;
  pixels.height = client.bottom;
  // A hidden or zero-sized client area returns its size with no pixels, so at() must not be called
  // on it.
  if (pixels.width <= 0 || pixels.height <= 0) return pixels;
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = pixels.width;
  // A negative height makes a top-down DIB, so row 0 is the top line and at(x, y) indexes data[y *
  // width + x] directly.
  info.bmiHeader.biHeight = -pixels.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, pixels.width, pixels.height, screen, 0, 0, SRCCOPY);
  // Flushes pending GDI drawing so the bits are complete before they are copied out.
  GdiFlush();
  pixels.data.assign(static_cast<const unsigned*>(bits),
                     static_cast<const unsigned*>(bits) + static_cast<size_t>(pixels.width) * pixels.height);
  // Clears the top byte of each 32-bit pixel so comparisons see only 0x00RRGGBB.
  for (unsigned& p : pixels.data) p &= 0xFFFFFF;
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  return pixels;
}

bool SaveBitmap(HWND window, const std::string& path) {
  RECT frame;
  GetWindowRect(window, &frame);
  // A maximised frame reaches past the screen's edges; a blit from outside
  // the screen gives nothing at all, so only the visible part is taken.
  const RECT screenRect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  IntersectRect(&frame, &frame, &screenRect);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A positive height makes the DIB bottom-up, the row order a BMP file stores, so the bits can be
  // written unchanged.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
  GdiFlush();
  // BMP rows are padded to a multiple of 4 bytes: a width of 101 gives 303 bytes, rounded up to
  // 304.
  const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  BITMAPFILEHEADER file = {};
  // bfType must hold the signature that marks a bitmap file.
  file.bfType = 0x4D42;
  // Pixel data follows the two headers directly, with no palette, because 24-bit DIBs have none.
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + rowBytes * static_cast<DWORD>(height);
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  bytes.append(static_cast<const char*>(bits), rowBytes * static_cast<size_t>(height));
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  WriteFileBytes(path, bytes);
  // Reports success only by whether the file now exists, not by checking its contents.
  return FileExists(path);
}

std::string ClipboardText() {
  std::string text;
  // OpenClipboard fails while another window holds the clipboard, so it is retried for up to 2000
  // ms (scaled); on failure the text is empty.
  if (!WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }, 2000)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void SetClipboardText(const std::string& text) {
  if (!WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }, 2000)) return;
  EmptyClipboard();
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // After a successful SetClipboardData the system owns the block, so it is freed here only when
    // handing it over failed.
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  }
  CloseClipboard();
}

HWND FocusedWindow(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  // Reads the focus of the thread that owns window, which may differ from the robot's thread; null
  // if the query fails.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

void MouseClickRow(HWND list, int row) {
  RECT rect = {};
  // LVM_GETITEMRECT reads the rect's left field as input, choosing which part of the row to
  // measure.
  rect.left = LVIR_BOUNDS;
  Send(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
  // Clicks 40 pixels inside the row's left edge and at mid-height: top 20 and bottom 37 give y =
  // 28.
  const LPARAM at = MAKELPARAM(rect.left + 40, (rect.top + rect.bottom) / 2);
  PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(list, WM_LBUTTONUP, 0, at);
}

void MouseClickHeader(HWND list, int column) {
  // The header is a separate child window, so the click must go to it and use its own coordinates.
  HWND header = reinterpret_cast<HWND>(Send(list, LVM_GETHEADER, 0, 0));
  RECT rect = {};
  Send(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&rect));
  const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  PostMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(header, WM_LBUTTONUP, 0, at);
}

void MouseClick(HWND control) {
  RECT rect = {};
  GetClientRect(control, &rect);
  // Client coordinates of the centre: a 100×20 control is clicked at (50, 10).
  const LPARAM at = MAKELPARAM(rect.right / 2, rect.bottom / 2);
  PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(control, WM_LBUTTONUP, 0, at);
}

void PressKey(HWND target, WORD virtualKey) {
  const UINT once = 1u | (MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC) << 16);  // repeat count 1, scan code
  PostMessageA(target, WM_KEYDOWN, virtualKey, static_cast<LPARAM>(once));
  PostMessageA(target, WM_KEYUP, virtualKey, static_cast<LPARAM>(once | 0xC0000000u));  // was down, going up
}

void TypeChars(HWND target, const std::string& text) {
  // The cast stops chars above 127 from sign-extending into a huge WPARAM; lParam 1 is a repeat
  // count of one.
  for (char c : text) PostMessageA(target, WM_CHAR, static_cast<unsigned char>(c), 1);
}

bool TypeInto(HWND edit, const std::string& text) {
  MouseClick(edit);
  PostMessageA(edit, EM_SETSEL, 0, -1);
  // Posted after the click and the select-all, and handled in that order by the edit's thread.
  TypeChars(edit, text.empty() ? std::string("\b") : text);  // Backspace clears the selected text
  // Success means the edit shows exactly text; for an empty text that means the backspace cleared
  // it.
  return WaitUntil([&] { return Text(edit) == text; });
}

void DeleteSettingsKey() { RegDeleteKeyA(HKEY_CURRENT_USER, kSettingsKey); }

void WriteSetting(const char* name, const std::string& value, DWORD type) {
  HKEY key;
  // Creates the key if needed; if it cannot be opened, the value is silently not written.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != 0) return;
  // Writes value's bytes exactly as given, under the type the caller picks.
  RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(value.data()), static_cast<DWORD>(value.size()));
  RegCloseKey(key);
}

std::string ReadSetting(const char* name) {
  char buffer[1024] = {};
  // Passing one byte less than the buffer keeps a final '\0' even when the value fills the space
  // it is given.
  DWORD size = sizeof buffer - 1;
  // Values that are missing or not REG_SZ both read as an empty string.
  if (RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != 0) return "";
  return buffer;
}

// ---- running the editor ----

namespace {

// Closes whatever the robot left open until DoMyJob has returned: message
// boxes are answered No (or OK), the editor gets WM_CLOSE.
void CloseEverything(const std::atomic<bool>& editorDone) {
  // Polls for up to 30000 ms (scaled); each pass handles at most one window and returns false to
  // keep polling, until editorDone is set.
  WaitUntil(
      [&] {
        if (editorDone) return true;
        MessageBoxInfo box;
        if ((box.window = FindTopWindow("#32770"))) {
          // Prefers No, then OK, then Cancel, so an unsaved-changes question ends with discarding
          // rather than saving.
          for (const char* answer : {"&No", "OK", "Cancel"}) {
            for (HWND button : Children(box.window, "Button")) {
              if (StripAmpersands(Text(button)) == StripAmpersands(answer)) {
                PostMessageA(box.window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                             reinterpret_cast<LPARAM>(button));
                WaitForWindowGone(box.window, 2000);
                return false;
              }
            }
          }
          // A box with none of these buttons still gets WM_CLOSE so it cannot keep the editor
          // open.
          PostClose(box.window);
          return false;
        }
        // The editor is closed only once no dialog is showing, because a modal box would hold up
        // its WM_CLOSE.
        if (HWND editor = FindTopWindow("MainSigEditorWindowClass")) PostClose(editor);
        return false;
      },
      30000);
}

}  // namespace

int RunEditor(const std::function<void()>& robot, const std::string& examined, HWND owner) {
  Plugin& plugin = LoadPlugin();
  // Without the DLL or its DoMyJob export the robot never runs and 0 is returned.
  if (!plugin.DoMyJob) {
    ADD_FAILURE() << "Quillo.DLL could not be loaded from " << HostFolder();
    return 0;
  }
  std::atomic<bool> editorDone{false};
  // The thread captures editorDone and the robot by reference; the join below keeps both alive
  // until the thread ends. A failed ASSERT only returns from the robot, so CloseEverything still
  // runs.
  std::thread robotThread([&] {
    robot();
    CloseEverything(editorDone);
  });
#if defined(__i386__)
  bool stackKept = true;
  const int result = CallDoMyJobChecked(plugin.DoMyJob, owner, examined.c_str(), stackKept);
  // A failed stack check is recorded, but the result is still returned and used.
  EXPECT_TRUE(stackKept) << "DoMyJob did not return as a C-convention function does";
#else
  const int result = plugin.DoMyJob(owner, examined.c_str(), 0, 0);
#endif
  // Set only after DoMyJob returns, and this ends CloseEverything's polling on the robot thread.
  editorDone = true;
  robotThread.join();
  return result;
}

}  // namespace gui
