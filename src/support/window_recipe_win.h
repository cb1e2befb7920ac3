// The one recipe every window of the library is built by (class, fonts,
// placement, a table of controls, a table of commands, loop, owner-drawn
// labels), and the small drawing helpers.
#pragma once

#include <windows.h>

#include <span>
#include <string>

#include "support/scoped_win.h"

namespace quillo {

// Class names of the standard controls, in this order.
extern const char* const ControlClassNames[4];
enum ControlClass { ButtonClass = 0, StaticClass = 1, EditClass = 2, ListBoxClass = 3 };

// A top-level window of the library: its class, styles and size. It opens
// centred on the work area.
struct WindowRecipe {
  const char* className;
  WNDPROC proc;
  UINT classStyles;
  DWORD exStyle;
  DWORD style;
  int width;
  int height;
};

// Registers a window class with the library's instance, the arrow cursor and
// the button-face background.
bool RegisterWindowClass(const char* className, WNDPROC proc, UINT classStyles, HICON icon = nullptr);
void UnregisterWindowClass(const char* className);

// The recipe's class, registered for the life of the scope (a window's run).
class WindowClassScope {
 public:
  explicit WindowClassScope(const WindowRecipe& recipe, HICON icon = nullptr) : className_(recipe.className) {
    RegisterWindowClass(recipe.className, recipe.proc, recipe.classStyles, icon);
  }
  ~WindowClassScope() { UnregisterWindowClass(className_); }
  WindowClassScope(const WindowClassScope&) = delete;
  WindowClassScope& operator=(const WindowClassScope&) = delete;

 private:
  const char* className_;
};

// Creates the recipe's window owned by `owner`, centred on the work area.
HWND CreateRecipeWindow(const WindowRecipe& recipe, const char* title, HWND owner);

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

// A coordinate or length on the parent's client area: `base` plus the client
// width (for x and width) or height (for y and height) times halves / 2.
struct Span {
  int base;
  int halves;  // 0 fixed, 1 from the centre, 2 from the right or bottom edge
  int At(int extent) const { return base + extent * halves / 2; }
};
constexpr Span Fixed(int value) { return {value, 0}; }
constexpr Span FromCentre(int offset) { return {offset, 1}; }
constexpr Span FromEdge(int offset) { return {offset, 2}; }

// One control of a window's table. Controls are made in table order, which
// is their Tab order.
struct ControlRow {
  HWND* handle;  // where the handle goes; null when nothing refers to it
  const char* className;
  const char* text;
  DWORD style;  // besides WS_CHILD | WS_VISIBLE
  DWORD exStyle;
  Span x, y, width, height;
  int font;  // index into the window's fonts, or NoFont
};
constexpr int NoFont = -1;

// Makes the row's control on `window`'s client area, with its font.
HWND CreateControl(HWND window, const ControlRow& row, std::span<const HFONT> fonts);
// Makes each row's control, in order.
void CreateControls(HWND window, std::span<const ControlRow> rows, std::span<const HFONT> fonts);
// Moves each made control to where its row puts it for the client area now.
void PlaceControls(HWND window, std::span<const ControlRow> rows);
// Nulls the rows' handles (the window is gone).
void ForgetControls(std::span<const ControlRow> rows);

// What a control does when it sends WM_COMMAND (the controls have no ids:
// commands are told apart by their handles).
struct CommandRow {
  HWND* sender;
  void (*run)();
};
// Runs the first row whose control is `sender`; false when none is (or the
// sender is null, as for menus and accelerators).
bool RunCommand(std::span<const CommandRow> commands, HWND sender);

// Runs `window`'s own loop until the window is gone, then takes the quit its
// WM_DESTROY posted. A quit that arrives while the window still exists
// belongs to an outer loop (the host is closing): the window is destroyed,
// the quit posted again and the loop ends, so every nested loop unwinds.
void RunWindowLoop(HWND window);

// The lines between the rows of the owner-drawn lists (the signatures, the
// disassembly).
constexpr COLORREF RowBorder = RGB(224, 223, 227);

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

}  // namespace quillo
