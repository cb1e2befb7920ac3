// The about window: a Close button over an animated area where credits
// scroll up in a bitmap font in front of a star field. The animation runs on
// a scroller thread of its own that composes each frame off-screen and copies
// it to the area in one piece; the window stops that thread and waits for it
// before anything it draws on goes away.
#include "shell/about_win.h"

#include <array>
#include <atomic>
#include <ctime>
#include <optional>

#include "shell/about_stars.h"
#include "shell/about_text.h"
#include "support/lock_win.h"
#include "support/module_win.h"
#include "support/window_recipe_win.h"

namespace quillo {

namespace {

LRESULT CALLBACK AboutWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

const WindowRecipe AboutRecipe = {AboutWindowClass, AboutWndProc, CS_PARENTDC | CS_SAVEBITS | CS_DROPSHADOW,
                                  WS_EX_TOOLWINDOW, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 500, 300};

constexpr COLORREF ScrollerBackground = RGB(99, 0, 82);  // also the text layer's transparent colour
constexpr COLORREF GrinTransparent = RGB(39, 54, 67);
constexpr COLORREF RuleColour = RGB(214, 198, 251);
// The layers reach this far past the area's right and bottom edges, so that a
// new line is drawn out of sight below the area and scrolls into it.
constexpr int LayerMargin = 100;
constexpr int NewLineBelow = 22;
constexpr DWORD FrameMs = 50;

// ---- window side (the host's thread) ----

HWND AboutWnd = nullptr;
HWND ScrollerArea = nullptr;
HWND CloseButton = nullptr;
std::atomic<bool> ScrollerStop{false};
HANDLE ScrollerThreadHandle = nullptr;

// ---- the scroller's off-screen buffers ----

// A memory DC that draws on a bitmap of its own. Its guards release in the
// reverse order of the members: the bitmap is selected out, then deleted,
// then the DC.
struct TBackBuffer {
  ScopedDc DC;
  ScopedBitmap Bitmap;
  std::optional<ScopedSelect> Drawing;  // Bitmap selected into DC
  int Width = 0;
  int Height = 0;
};

void FreeBackBuffer(TBackBuffer& buffer);

void MakeBackBuffer(TBackBuffer& buffer, HDC like, int width, int height) {
  FreeBackBuffer(buffer);  // a buffer made again lets its old one go first
  buffer.DC.reset(CreateCompatibleDC(like));
  buffer.Bitmap.reset(CreateCompatibleBitmap(like, width, height));
  buffer.Width = width;
  buffer.Height = height;
  if (buffer.DC && buffer.Bitmap) buffer.Drawing.emplace(buffer.DC, buffer.Bitmap);
}

// Releases the buffer now, in the order its guards would.
void FreeBackBuffer(TBackBuffer& buffer) {
  buffer.Drawing.reset();
  buffer.Bitmap.reset();
  buffer.DC.reset();
  buffer.Width = buffer.Height = 0;
}

// Owned by the scroller thread, except that WM_DRAWITEM copies from Screen:
// ScreenLock keeps it from copying a half-composed frame or a buffer being
// made or freed.
TBackBuffer FontStrip, Grin, Rule, Screen, TextLayer, StarLayer;
SectionLock ScreenLock;

class ScreenGuard {
 public:
  ScreenGuard() { ScreenLock.lock(); }
  ~ScreenGuard() { ScreenLock.unlock(); }
  ScreenGuard(const ScreenGuard&) = delete;
  ScreenGuard& operator=(const ScreenGuard&) = delete;
};

void CopyResourceBitmap(const TBackBuffer& buffer, const char* name) {
  const ScopedBitmap bitmap(LoadBitmapA(ModuleInstance, name));
  if (!bitmap) return;
  const ScopedDc source(CreateCompatibleDC(buffer.DC));
  if (!source) return;
  const ScopedSelect select(source, bitmap);
  BitBlt(buffer.DC, 0, 0, buffer.Width, buffer.Height, source, 0, 0, SRCCOPY);
}

void DrawRule(const TBackBuffer& buffer) {
  const ScopedPen pen(CreatePen(PS_SOLID, 0, RuleColour));
  if (!pen) return;
  const ScopedSelect select(buffer.DC, pen);
  MoveToEx(buffer.DC, 0, 0, nullptr);
  LineTo(buffer.DC, RuleWidth, 0);
}

// The scroller's drawing objects, made when it starts and released on every
// way out of it (a stop request, or a failure inside).
class ScrollerResources {
 public:
  ScrollerResources(int width, int height)
      : areaDc_(ScrollerArea), background_(CreateSolidBrush(ScrollerBackground)) {
    const int layerWidth = width + LayerMargin;
    const int layerHeight = height + LayerMargin;
    MakeBackBuffer(Grin, areaDc_, SmileySize, SmileySize);
    MakeBackBuffer(FontStrip, areaDc_, GlyphCount * GlyphWidth, GlyphHeight);
    {
      ScreenGuard guard;
      MakeBackBuffer(Screen, areaDc_, layerWidth, layerHeight);
    }
    MakeBackBuffer(TextLayer, areaDc_, layerWidth, layerHeight);
    MakeBackBuffer(StarLayer, areaDc_, layerWidth, layerHeight);
    MakeBackBuffer(Rule, areaDc_, RuleWidth, 1);
    CopyResourceBitmap(FontStrip, "Font");
    CopyResourceBitmap(Grin, "Grin");
    DrawRule(Rule);
  }
  ~ScrollerResources() {
    for (TBackBuffer* buffer : {&Grin, &FontStrip, &TextLayer, &StarLayer, &Rule}) FreeBackBuffer(*buffer);
    {
      ScreenGuard guard;
      FreeBackBuffer(Screen);
    }
  }
  ScrollerResources(const ScrollerResources&) = delete;
  ScrollerResources& operator=(const ScrollerResources&) = delete;

  HDC areaDc() const { return areaDc_; }
  HBRUSH background() const { return background_; }

 private:
  ScopedWindowDc areaDc_;
  ScopedBrush background_;
};

// Draws one line of the credits into the text layer at height `y`; false
// when a stop request came first.
bool DrawCreditLine(const TLineLayout& layout, int y) {
  for (const TLineDraw& draw : layout.draws) {
    if (ScrollerStop) return false;
    switch (draw.kind) {
      case TLineDrawKind::Glyph:
        BitBlt(TextLayer.DC, draw.x, y + draw.y, GlyphWidth, GlyphHeight, FontStrip.DC, draw.glyph * GlyphWidth, 0,
               SRCCOPY);
        break;
      case TLineDrawKind::Smiley:
        BlitTransparent(TextLayer.DC, draw.x, y + draw.y, SmileySize, SmileySize, Grin.DC, 0, 0, SmileySize,
                        SmileySize, GrinTransparent);
        break;
      case TLineDrawKind::Rule:
        BitBlt(TextLayer.DC, draw.x, y + draw.y, RuleWidth, 1, Rule.DC, 0, 0, SRCCOPY);
        break;
    }
  }
  return true;
}

void DrawStars(const TStarField& stars, int width, int height) {
  RECT field = {0, 0, width, height};
  FillRect(StarLayer.DC, &field, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  for (const TStar& star : stars) {
    int x, y;
    if (!ProjectStar(star, width, height, &x, &y)) continue;
    const int grey = StarGrey(star.z);
    SetPixelV(StarLayer.DC, x, y, RGB(grey, grey, grey));
  }
}

// Runs `frames` frames of the animation; false when a stop request came first.
bool RunFrames(int frames, TStarField& stars, int width, int height, HDC areaDc) {
  for (int frame = 0; frame < frames; ++frame) {
    if (ScrollerStop) return false;
    MoveStars(stars, width, height);
    DrawStars(stars, width, height);
    {
      ScreenGuard guard;
      BitBlt(Screen.DC, 0, 0, width, height, StarLayer.DC, 0, 0, SRCCOPY);
      BitBlt(TextLayer.DC, 0, 0, width, height + LayerMargin, TextLayer.DC, 0, 1, SRCCOPY);
      BlitTransparent(Screen.DC, 0, 0, width, height, TextLayer.DC, 0, 0, width, height, ScrollerBackground);
      BitBlt(areaDc, 0, 0, width, height, Screen.DC, 0, 0, SRCCOPY);
    }
    Sleep(FrameMs);
  }
  return true;
}

void ScrollerThread(void*) {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  RECT area = {};
  GetClientRect(ScrollerArea, &area);
  const int width = area.right;
  const int height = area.bottom;
  TStarField stars;
  PlaceStars(stars, width, height);
  TCreditReel reel{PrepareScrollText(CreditText), 0};

  ScrollerResources resources(width, height);
  const RECT whole = {0, 0, width + LayerMargin, height + LayerMargin};
  {
    ScreenGuard guard;
    FillRect(Screen.DC, &whole, resources.background());
  }
  FillRect(TextLayer.DC, &whole, resources.background());

  const int lineY = height + NewLineBelow;
  while (!ScrollerStop) {
    const TLineLayout layout = LayOutLine(CurrentLine(reel), width);
    if (!DrawCreditLine(layout, lineY)) return;
    if (!RunFrames(layout.steps, stars, width, height, resources.areaDc())) return;
    AdvanceReel(reel);
  }
}

void StartScroller() {
  ScrollerStop = false;
  if (!RunThread(ScrollerThread, false, nullptr, 0, &ScrollerThreadHandle)) {
    ScrollerThreadHandle = nullptr;
    MessageBoxA(AboutWnd, "Cannot create thread!", "Error", MB_ICONHAND);
  }
}

// Asks the scroller to end and waits until it has: it sleeps up to one frame
// between checks, and it must not draw on an area that is going away.
void StopScroller() {
  ScrollerStop = true;
  if (!ScrollerThreadHandle) return;
  WaitForSingleObject(ScrollerThreadHandle, INFINITE);
  CloseHandle(ScrollerThreadHandle);
  ScrollerThreadHandle = nullptr;
}

void PaintScrollerArea(const DRAWITEMSTRUCT* item) {
  const int width = item->rcItem.right - item->rcItem.left;
  const int height = item->rcItem.bottom - item->rcItem.top;
  ScreenGuard guard;
  if (Screen.DC)
    BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, width, height, Screen.DC, 0, 0, SRCCOPY);
  else
    FillRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void OnClose() {
  StopScroller();
  SendMessageA(AboutWnd, WM_CLOSE, 0, 0);
}

const CommandRow AboutCommands[] = {{&CloseButton, OnClose}};

LRESULT CALLBACK AboutWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      StopScroller();
      PostQuitMessage(0);
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->hwndItem != ScrollerArea) break;
      PaintScrollerArea(item);
      return 0;
    }
    case WM_COMMAND:
      if (RunCommand(AboutCommands, reinterpret_cast<HWND>(lParam))) return 0;
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The scroller's area, drawn by the window, over a centred Close button.
enum AboutFont { ButtonFont };
const ControlRow AboutControls[] = {
    {&ScrollerArea, ControlClassNames[StaticClass], "", SS_OWNERDRAW, WS_EX_STATICEDGE, Fixed(10), Fixed(10), FromEdge(-20), FromEdge(-50), NoFont},
    {&CloseButton, ControlClassNames[ButtonClass], "Close", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, FromCentre(-50), FromEdge(-33), Fixed(100), Fixed(25), ButtonFont},
};

}  // namespace

void ShowAbout(HWND owner) {
  SeedStarRandom(static_cast<uint32_t>(std::time(nullptr)) ^ GetTickCount());
  const WindowClassScope windowClass(AboutRecipe);
  const ScopedFont buttonFont(MakeFont("Verdana", -12));
  AboutWnd = CreateRecipeWindow(AboutRecipe, " About..", owner);
  if (AboutWnd) {
    PutVersionIntoCredits();
    CreateControls(AboutWnd, AboutControls, std::array<HFONT, 1>{buttonFont});
    SetFocus(CloseButton);
    StartScroller();
    RunWindowLoop(AboutWnd);
  }
  StopScroller();  // the window may have failed before its loop; never leave the scroller running
  AboutWnd = nullptr;
  ForgetControls(AboutControls);
}

}  // namespace quillo
