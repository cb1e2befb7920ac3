// The about window: a Close button over an animated area where credits
// scroll up in a bitmap font in front of a star field. The animation runs on
// a scroller thread of its own that composes each frame off-screen and copies
// it to the area in one piece; the window stops that thread and waits for it
// before anything it draws on goes away.
#include "shell/about_win.h"

#include <atomic>
#include <ctime>

#include "shell/about_stars.h"
#include "shell/about_text.h"
#include "support/lock_win.h"
#include "support/module_win.h"
#include "support/window_recipe_win.h"

namespace quillo {

namespace {

constexpr const char* kAboutClass = "SigEditorAboutWindowClass";
constexpr int kAboutWidth = 500;
constexpr int kAboutHeight = 300;

constexpr COLORREF kScrollerBackground = RGB(99, 0, 82);  // also the text layer's transparent colour
constexpr COLORREF kGrinTransparent = RGB(39, 54, 67);
constexpr COLORREF kRuleColour = RGB(214, 198, 251);
// The layers reach this far past the area's right and bottom edges, so that a
// new line is drawn out of sight below the area and scrolls into it.
constexpr int kLayerMargin = 100;
constexpr int kNewLineBelow = 22;
constexpr DWORD kFrameMs = 50;

// ---- window side (the host's thread) ----

HWND AboutWnd = nullptr;
HWND ScrollerArea = nullptr;
HWND CloseButton = nullptr;
std::atomic<bool> ScrollerStop{false};
HANDLE ScrollerThreadHandle = nullptr;

// ---- the scroller's off-screen buffers ----

struct TBackBuffer {
  HBITMAP Bitmap;
  HDC DC;
  int Width;
  int Height;
  HGDIOBJ OldBitmap;
};

void MakeBackBuffer(TBackBuffer& buffer, HDC like, int width, int height) {
  buffer.DC = CreateCompatibleDC(like);
  buffer.Bitmap = CreateCompatibleBitmap(like, width, height);
  buffer.Width = width;
  buffer.Height = height;
  buffer.OldBitmap = buffer.DC && buffer.Bitmap ? SelectObject(buffer.DC, buffer.Bitmap) : nullptr;
}

void FreeBackBuffer(TBackBuffer& buffer) {
  if (!buffer.Bitmap && !buffer.DC) return;
  if (buffer.DC && buffer.OldBitmap) SelectObject(buffer.DC, buffer.OldBitmap);
  if (buffer.Bitmap) DeleteObject(buffer.Bitmap);
  if (buffer.DC) DeleteDC(buffer.DC);
  buffer = {};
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
  HBITMAP bitmap = LoadBitmapA(ModuleInstance, name);
  if (!bitmap) return;
  HDC source = CreateCompatibleDC(buffer.DC);
  if (source) {
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(buffer.DC, 0, 0, buffer.Width, buffer.Height, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
  }
  DeleteObject(bitmap);
}

void DrawRule(const TBackBuffer& buffer) {
  HPEN pen = CreatePen(PS_SOLID, 0, kRuleColour);
  if (!pen) return;
  HGDIOBJ old = SelectObject(buffer.DC, pen);
  MoveToEx(buffer.DC, 0, 0, nullptr);
  LineTo(buffer.DC, kRuleWidth, 0);
  SelectObject(buffer.DC, old);
  DeleteObject(pen);
}

// The scroller's drawing objects, made when it starts and released on every
// way out of it (a stop request, or a failure inside).
class ScrollerResources {
 public:
  ScrollerResources(int width, int height)
      : areaDc_(GetDC(ScrollerArea)), background_(CreateSolidBrush(kScrollerBackground)) {
    const int layerWidth = width + kLayerMargin;
    const int layerHeight = height + kLayerMargin;
    MakeBackBuffer(Grin, areaDc_, kSmileySize, kSmileySize);
    MakeBackBuffer(FontStrip, areaDc_, kGlyphCount * kGlyphWidth, kGlyphHeight);
    {
      ScreenGuard guard;
      MakeBackBuffer(Screen, areaDc_, layerWidth, layerHeight);
    }
    MakeBackBuffer(TextLayer, areaDc_, layerWidth, layerHeight);
    MakeBackBuffer(StarLayer, areaDc_, layerWidth, layerHeight);
    MakeBackBuffer(Rule, areaDc_, kRuleWidth, 1);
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
    if (background_) DeleteObject(background_);
    if (areaDc_) ReleaseDC(ScrollerArea, areaDc_);
  }
  ScrollerResources(const ScrollerResources&) = delete;
  ScrollerResources& operator=(const ScrollerResources&) = delete;

  HDC areaDc() const { return areaDc_; }
  HBRUSH background() const { return background_; }

 private:
  HDC areaDc_;
  HBRUSH background_;
};

// Draws one line of the credits into the text layer at height `y`; false
// when a stop request came first.
bool DrawCreditLine(const TLineLayout& layout, int y) {
  for (const TLineDraw& draw : layout.draws) {
    if (ScrollerStop) return false;
    switch (draw.kind) {
      case TLineDrawKind::Glyph:
        BitBlt(TextLayer.DC, draw.x, y + draw.y, kGlyphWidth, kGlyphHeight, FontStrip.DC, draw.glyph * kGlyphWidth, 0,
               SRCCOPY);
        break;
      case TLineDrawKind::Smiley:
        BlitTransparent(TextLayer.DC, draw.x, y + draw.y, kSmileySize, kSmileySize, Grin.DC, 0, 0, kSmileySize,
                        kSmileySize, kGrinTransparent);
        break;
      case TLineDrawKind::Rule:
        BitBlt(TextLayer.DC, draw.x, y + draw.y, kRuleWidth, 1, Rule.DC, 0, 0, SRCCOPY);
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
      BitBlt(TextLayer.DC, 0, 0, width, height + kLayerMargin, TextLayer.DC, 0, 1, SRCCOPY);
      BlitTransparent(Screen.DC, 0, 0, width, height, TextLayer.DC, 0, 0, width, height, kScrollerBackground);
      BitBlt(areaDc, 0, 0, width, height, Screen.DC, 0, 0, SRCCOPY);
    }
    Sleep(kFrameMs);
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
  const RECT whole = {0, 0, width + kLayerMargin, height + kLayerMargin};
  {
    ScreenGuard guard;
    FillRect(Screen.DC, &whole, resources.background());
  }
  FillRect(TextLayer.DC, &whole, resources.background());

  const int lineY = height + kNewLineBelow;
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
      if (reinterpret_cast<HWND>(lParam) != CloseButton || !CloseButton) break;
      StopScroller();
      SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void ShowAbout(HWND owner) {
  SeedStarRandom(static_cast<uint32_t>(std::time(nullptr)) ^ GetTickCount());
  RegisterWindowClass(kAboutClass, AboutWndProc, CS_PARENTDC | CS_SAVEBITS | CS_DROPSHADOW);
  HFONT font = MakeFont("Verdana", -12);
  const POINT at = CenteredOrigin(kAboutWidth, kAboutHeight);
  AboutWnd = CreateWindowExA(WS_EX_TOOLWINDOW, kAboutClass, " About..",
                             WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, at.x, at.y, kAboutWidth,
                             kAboutHeight, owner, nullptr, ModuleInstance, nullptr);
  if (AboutWnd) {
    RECT client = {};
    GetClientRect(AboutWnd, &client);
    PutVersionIntoCredits();
    ScrollerArea = MakeControl(AboutWnd, ControlClassNames[kStatic], "", SS_OWNERDRAW, WS_EX_STATICEDGE, 10, 10,
                               client.right - 20, client.bottom - 50, nullptr);
    CloseButton = MakeControl(AboutWnd, ControlClassNames[kButton], "Close", BS_DEFPUSHBUTTON | WS_TABSTOP, 0,
                              client.right / 2 - 50, client.bottom - 33, 100, 25, font);
    SetFocus(CloseButton);
    StartScroller();
    RunWindowLoop(AboutWnd);
  }
  StopScroller();  // the window may have failed before its loop; never leave the scroller running
  AboutWnd = ScrollerArea = CloseButton = nullptr;
  if (font) DeleteObject(font);
  UnregisterWindowClass(kAboutClass);
}

}  // namespace quillo
