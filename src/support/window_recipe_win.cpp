/*
 * Builds the library's windows from tables. A WindowRecipe gives a registered class and a window
 * centred on the work area; ControlRow tables make child controls at Span positions computed from
 * the client size, and PlaceControls computes them again later. RunCommand finds a WM_COMMAND
 * sender among the handles that the ControlRow tables received and that ForgetControls nulls. Also
 * here are the nested message loop, drawing helpers, a transparent blit resolved once, and worker
 * threads started through a tracked block.
 */
#include "support/window_recipe_win.h"

#include <float.h>

#include <atomic>

#include "support/module_win.h"
#include "support/tracked.h"

namespace quillo {

// Indexed by ControlClass, so ControlClassNames[EditClass] is "Edit"; the two must keep the same
// order.
const char* const ControlClassNames[4] = {"Button", "Static", "Edit", "ListBox"};

bool RegisterWindowClass(const char* className, WNDPROC proc, UINT classStyles, HICON icon) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = classStyles;
  wc.lpfnWndProc = proc;
  wc.hInstance = ModuleInstance;
  wc.hIcon = icon;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // A system colour index plus one stands in for a brush handle, so the class owns no brush to
  // delete.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = className;
  return RegisterClassExA(&wc) != 0;
}

void UnregisterWindowClass(const char* className) { UnregisterClassA(className, ModuleInstance); }

HWND CreateRecipeWindow(const WindowRecipe& recipe, const char* title, HWND owner) {
  const POINT at = CenteredOrigin(recipe.width, recipe.height);
  return CreateWindowExA(recipe.exStyle, recipe.className, title, recipe.style, at.x, at.y, recipe.width,
                         recipe.height, owner, nullptr, ModuleInstance, nullptr);
}

HFONT MakeFont(const char* face, int height) {
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_STROKE_PRECIS,
                     CLIP_STROKE_PRECIS, DRAFT_QUALITY, FF_ROMAN | DEFAULT_PITCH, face);
}

void GetWorkArea(RECT* area) {
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, area, 0)) {
    area->left = area->top = 0;
    area->right = GetSystemMetrics(SM_CXSCREEN);
    area->bottom = GetSystemMetrics(SM_CYSCREEN);
  }
}

POINT CenteredOrigin(int width, int height) {
  RECT area;
  GetWorkArea(&area);
  // Example: work area right 1920 and bottom 1040 with a 640 x 480 window give (640, 280); a
  // window wider than the area gets a negative x.
  return POINT{(area.right - width) / 2, (area.bottom - height) / 2};
}

HWND MakeControl(HWND parent, const char* className, const char* text, DWORD style, DWORD exStyle, int x, int y,
                 int width, int height, HFONT font) {
  HWND control = CreateWindowExA(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                 parent, nullptr, ModuleInstance, nullptr);
  if (control && font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  return control;
}

HWND CreateControl(HWND window, const ControlRow& row, std::span<const HFONT> fonts) {
  RECT client;
  GetClientRect(window, &client);
  const int r = client.right, b = client.bottom;
  // NoFont or any index outside `fonts` gives a null font: with two fonts, row.font 2 gives null.
  const HFONT font = row.font >= 0 && static_cast<size_t>(row.font) < fonts.size() ? fonts[row.font] : nullptr;
  // Span::At example: client width 400 with FromEdge(-90) gives -90 + 400 * 2 / 2 = 310, and with
  // FromCentre(-50) gives 150.
  HWND control = MakeControl(window, row.className, row.text, row.style, row.exStyle, row.x.At(r), row.y.At(b),
                             row.width.At(r), row.height.At(b), font);
  // PlaceControls and RunCommand find the control through this slot; a failed creation stores
  // null.
  if (row.handle) *row.handle = control;
  return control;
}

void CreateControls(HWND window, std::span<const ControlRow> rows, std::span<const HFONT> fonts) {
  for (const ControlRow& row : rows) CreateControl(window, row, fonts);
}

void PlaceControls(HWND window, std::span<const ControlRow> rows) {
  RECT client;
  GetClientRect(window, &client);
  const int r = client.right, b = client.bottom;
  for (const ControlRow& row : rows)
    if (row.handle && *row.handle)
      MoveWindow(*row.handle, row.x.At(r), row.y.At(b), row.width.At(r), row.height.At(b), TRUE);
}

void ForgetControls(std::span<const ControlRow> rows) {
  // Nulled handles make PlaceControls skip these rows and keep RunCommand from matching them.
  for (const ControlRow& row : rows)
    if (row.handle) *row.handle = nullptr;
}

bool RunCommand(std::span<const CommandRow> commands, HWND sender) {
  // Without this check, a null sender would match every row whose handle ForgetControls nulled.
  if (!sender) return false;
  for (const CommandRow& row : commands) {
    if (*row.sender == sender) {
      row.run();
      return true;
    }
  }
  return false;
}

void RunWindowLoop(HWND window) {
  MSG msg;
  for (;;) {
    // Checked before each GetMessageA so that a window destroyed by a dispatched message ends the
    // loop instead of waiting for another message.
    if (!IsWindow(window)) {
      // Gone: take the quit its WM_DESTROY posted (quits coalesce, so an
      // outer loop must not see it) and end.
      PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
      return;
    }
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      // The window may have gone while a sent message was handled inside
      // GetMessageA: then this quit was its own.
      if (!IsWindow(window)) return;
      // A quit while the window still exists (or a failing queue) belongs to
      // an outer loop: close this window, hand the quit on and end.
      const WPARAM code = got == 0 ? msg.wParam : 0;
      DestroyWindow(window);
      // The peek must come after DestroyWindow and before the repost; otherwise it would remove
      // the outer quit instead of the window's own.
      PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
      PostQuitMessage(static_cast<int>(code));
      return;
    }
    // IsDialogMessageA handles Tab and arrow-key moves between the controls; a message it handles
    // is not dispatched again.
    if (!IsDialogMessageA(window, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

std::string GetWindowString(HWND window) {
  const int length = GetWindowTextLengthA(window);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(window, text.data(), length + 1);
  // The length call can report more than is copied, so the text is trimmed to what GetWindowTextA
  // copied and emptied on failure.
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

void DrawOwnerLabel(const DRAWITEMSTRUCT* item) {
  const std::string text = GetWindowString(item->hwndItem);
  RECT rect = item->rcItem;
  // The fill clears what was drawn before, and transparent mode keeps the text from painting its
  // own background over it.
  FillRect(item->hDC, &rect, GetSysColorBrush(COLOR_BTNFACE));
  const int oldMode = SetBkMode(item->hDC, TRANSPARENT);
  DrawTextA(item->hDC, text.c_str(), static_cast<int>(text.size()), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SetBkMode(item->hDC, oldMode);
}

// ---- transparent blits ----

namespace {

// The control-word fields a library load may change; precision and infinity
// control exist only on x86 (x64's run-time rejects them).
#if defined(__i386__) || defined(_M_IX86)
constexpr unsigned int FpuControlMask = _MCW_EM | _MCW_RC | _MCW_PC | _MCW_IC;
#else
constexpr unsigned int FpuControlMask = _MCW_EM | _MCW_RC | _MCW_DN;
#endif

using TransparentBltFn = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);
std::atomic<TransparentBltFn> TransparentBltEntry{nullptr};

HMODULE LoadQuietly(const char* name) {
  // Keeps a missing or broken DLL from raising a system error box; the old mode is restored
  // afterwards.
  const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  const unsigned int fpu = _controlfp(0, 0);
  HMODULE module = LoadLibraryA(name);
  // _controlfp(0, 0) above only read the control word; here just the FpuControlMask fields are
  // written back, undoing what the DLL's start-up code changed in them.
  _controlfp(fpu, FpuControlMask);
  SetErrorMode(mode);
  return module;
}

// Tried in order: TransparentBlt from msimg32.dll, GdiTransparentBlt from gdi32.dll, then the
// emulation. A module that supplies the function stays loaded, because the pointer is kept in
// TransparentBltEntry.
TransparentBltFn ResolveTransparentBlt() {
  HMODULE msimg = LoadQuietly("msimg32.dll");
  if (!msimg) return nullptr;
  if (auto fn = reinterpret_cast<TransparentBltFn>(GetProcAddress(msimg, "TransparentBlt"))) return fn;
  FreeLibrary(msimg);
  HMODULE gdi = LoadQuietly("gdi32.dll");
  // Null when gdi32.dll cannot be loaded; BlitTransparent then stores nothing, so the next call
  // tries again.
  if (!gdi) return nullptr;
  if (auto fn = reinterpret_cast<TransparentBltFn>(GetProcAddress(gdi, "GdiTransparentBlt"))) return fn;
  FreeLibrary(gdi);
  return EmulateTransparentBlt;
}

}  // namespace

BOOL BlitTransparent(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                     COLORREF transparent) {
  TransparentBltFn fn = TransparentBltEntry.load();
  if (!fn) {
    fn = ResolveTransparentBlt();
    if (!fn) return FALSE;
    TransparentBltEntry.store(fn);
  }
  return fn(dest, x, y, width, height, source, sx, sy, sw, sh, transparent);
}

BOOL WINAPI EmulateTransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                                  int sh, UINT transparent) {
  const ScopedBitmap scratch(CreateCompatibleBitmap(source, width, height));
  if (width != sw || height != sh) {
    {
      // This scope must end before MaskBlitBitmap selects the scratch bitmap into its own DC,
      // because a bitmap can be selected into only one DC at a time.
      const ScopedDc work(CreateCompatibleDC(source));
      const ScopedSelect select(work, scratch);
      StretchBlt(work, 0, 0, width, height, source, sx, sy, sw, sh, SRCCOPY);
    }
    MaskBlitBitmap(dest, x, y, scratch, 0, 0, width, height, transparent);
  } else {
    // Take the source's bitmap out of its DC so that it can be selected
    // elsewhere; it goes back when the guard ends.
    const ScopedSelect takeOut(source, scratch);
    MaskBlitBitmap(dest, x, y, static_cast<HBITMAP>(takeOut.previous()), sx, sy, width, height, transparent);
  }
  return TRUE;
}

void MaskBlitBitmap(HDC dest, int x, int y, HBITMAP bitmap, int sx, int sy, int width, int height,
                    COLORREF transparent) {
  if (!bitmap) return;
  const ScopedDc image(CreateCompatibleDC(dest));
  const ScopedDc maskDc(CreateCompatibleDC(dest));
  const ScopedBitmap mask(CreateBitmap(width, height, 1, 1, nullptr));
  const ScopedSelect selectMask(maskDc, mask);
  const ScopedSelect selectImage(image, bitmap);
  const COLORREF oldBk = SetBkColor(image, transparent);
  // Copying colour to monochrome turns pixels of the image DC's background colour into 1 and all
  // others into 0, so the mask marks the transparent pixels.
  BitBlt(maskDc, 0, 0, width, height, image, sx, sy, SRCCOPY);
  SetBkColor(image, oldBk);
  // MaskBlt applies SRCCOPY where the mask is 0, copying the opaque pixels, and the first raster
  // operation where it is 1, over the transparent ones.
  MaskBlt(dest, x, y, width, height, image, sx, sy, mask, 0, 0, MAKEROP4(0x00AA0029, SRCCOPY));
}

SIZE MaxCharExtent(HDC dc, const std::string& text, HFONT font, SIZE* out) {
  SIZE result = {0, 0};
  const bool selectFont = font != reinterpret_cast<HFONT>(static_cast<INT_PTR>(-1));
  const ScopedSelect select(dc, selectFont ? font : nullptr);
  // Each character is measured alone, so the result is the widest and tallest single character,
  // not the text's extent: for "iW" the width is W's. Empty text gives 0 x 0.
  for (char c : text) {
    SIZE one;
    if (GetTextExtentPoint32A(dc, &c, 1, &one)) {
      if (one.cx > result.cx) result.cx = one.cx;
      if (one.cy > result.cy) result.cy = one.cy;
    }
  }
  if (out) *out = result;
  return result;
}

// ---- worker threads ----

namespace {

// The thread may start after RunThread's frame is gone, so proc and param travel in a tracked
// block.
struct ThreadStart {
  ThreadProc proc;
  void* param;
};

DWORD WINAPI ThreadEntry(LPVOID raw) {
  _fpreset();
  auto* start = static_cast<ThreadStart*>(raw);
  // Both fields are copied out first, because `start` must not be touched after TrackedFree.
  const ThreadProc proc = start->proc;
  void* param = start->param;
  TrackedFree(start);
  try {
    proc(param);
  } catch (...) {
    // A failing worker ends quietly; the window it serves stays usable.
  }
  return 0;
}

}  // namespace

bool RunThread(ThreadProc proc, bool wait, void* param, DWORD timeoutMs, HANDLE* handleOut) {
  // The new thread frees this block once it has copied the fields; it is freed below only if no
  // thread is created.
  auto* start = static_cast<ThreadStart*>(TrackedAlloc(sizeof(ThreadStart)));
  if (!start) return false;
  start->proc = proc;
  start->param = param;
  HANDLE thread = CreateThread(nullptr, 0x100000, ThreadEntry, start, 0, nullptr);
  if (!thread) {
    TrackedFree(start);
    return false;
  }
  // The wait result is ignored: after a timeout the thread keeps running and RunThread still
  // returns true.
  if (wait) WaitForSingleObject(thread, timeoutMs);
  if (handleOut) *handleOut = thread;
  else CloseHandle(thread);
  return true;
}

}  // namespace quillo
