// The one recipe every window of the library is built by (class, fonts,
// placement, loop, owner-drawn labels), and the small drawing helpers.
#pragma once

#include <windows.h>

#include <string>

namespace quillo {

// Class names of the standard controls, in this order.
extern const char* const ControlClassNames[4];
enum ControlClass { kButton = 0, kStatic = 1, kEdit = 2, kListBox = 3 };

// Registers a window class with the library's instance, the arrow cursor and
// the button-face background.
bool RegisterWindowClass(const char* className, WNDPROC proc, UINT classStyles, HICON icon = nullptr);
void UnregisterWindowClass(const char* className);

// A font of the recipe's one parameter set; only face and height vary.
HFONT MakeFont(const char* face, int height);

// The primary monitor's work area.
void GetWorkArea(RECT* area);
// The origin that centres a window of w x h on the work area (right and
// bottom edges only, halves truncated).
POINT CenteredOrigin(int width, int height);

// A visible child control, given its font (no redraw).
HWND MakeControl(HWND parent, const char* className, const char* text, DWORD style, DWORD exStyle, int x, int y,
                 int width, int height, HFONT font);

// Runs `window`'s own loop until the window is gone, then takes the quit its
// WM_DESTROY posted. A quit that arrives while the window still exists
// belongs to an outer loop (the host is closing): the window is destroyed,
// the quit posted again and the loop ends, so every nested loop unwinds.
void RunWindowLoop(HWND window);

// WM_DRAWITEM of an owner-drawn label: button-face fill, centred text.
void DrawOwnerLabel(const DRAWITEMSTRUCT* item);

std::string GetWindowString(HWND window);

// Transparent blit through the system's routine where there is one, else an
// emulation; resolved on first use, process-wide.
BOOL BlitTransparent(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                     COLORREF transparent);
BOOL WINAPI EmulateTransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                                  int sh, UINT transparent);
void MaskBlitBitmap(HDC dest, int x, int y, HBITMAP bitmap, int sx, int sy, int width, int height,
                    COLORREF transparent);

// Largest single-character width and height of `text` (font -1: the DC's own).
SIZE MaxCharExtent(HDC dc, const std::string& text, HFONT font, SIZE* out = nullptr);

// Starts `proc(param)` on a new thread (1 MB stack); waits up to `timeoutMs`
// when `wait` is set. False when the thread could not be created. The handle
// is handed to `handleOut` (caller closes it) when given, else closed.
using ThreadProc = void (*)(void* param);
bool RunThread(ThreadProc proc, bool wait, void* param, DWORD timeoutMs, HANDLE* handleOut = nullptr);

// Selects an object into a DC for the life of the guard.
class ScopedSelect {
 public:
  ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), previous_(object ? SelectObject(dc, object) : nullptr) {}
  ~ScopedSelect() {
    if (previous_) SelectObject(dc_, previous_);
  }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace quillo
