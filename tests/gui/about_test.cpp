// The about window, opened from the editor's About button: its frame and
// controls, the scroller's animation (stars, credits in the bitmap font,
// rules), and that every way of closing it ends the scroller thread before
// the window is gone, the editor's own close included.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gui_harness.h"

using namespace gui;

namespace {

// Window class the tests wait on after pressing About; the window itself is the scroller's owner,
// so its going away is the point at which the scroller thread must already have ended.
constexpr const char* kAboutClass = "SigEditorAboutWindowClass";
// GlyphAt treats font pixels of this colour as empty, so only inked pixels are compared with the
// capture.
constexpr unsigned kScrollerBackground = 0x630052;  // 0x00RRGGBB
// CentredRuleRow needs 200 pixels in a row of exactly this value.
constexpr unsigned kRuleColour = 0xD6C6FB;
// Glyph cells are 8 by 9, and the strip holds one cell per character of kGlyphOrder: 57 characters
// times 8 is the 456-pixel width used by FontStrip.
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 9;
// A character's index here is its cell in the strip, so 'A' at index 31 starts at x = 31 * 8 =
// 248; there are no lower-case letters, which is why ShowsLine takes upper-case text.
constexpr char kGlyphOrder[] = " !\"#$%'()@+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Waiting for the About button as well as the window means the editor has built its controls
// before any test clicks.
HWND WaitForEditor() {
  HWND editor = WaitForWindow("MainSigEditorWindowClass");
  WaitUntil([&] { return editor && FindChild(editor, "Button", "A&bout"); });
  return editor;
}

// Presses About and waits for the window with its controls.
HWND OpenAbout(HWND editor) {
  HWND button = FindChild(editor, "Button", "A&bout");
  if (!button) {
    ADD_FAILURE() << "the editor has no A&bout button";
    return nullptr;
  }
  Click(button);
  HWND about = WaitForWindow(kAboutClass);
  // Returns nullptr if the Close button never appears, so each caller's ASSERT_NE stops the test
  // instead of acting on a half-built window.
  if (about && !WaitUntil([&] { return FindChild(about, "Button", "Close") != nullptr; })) return nullptr;
  return about;
}

// The scroller is taken to be the first Static child in Children's order; an about window with no
// static gives nullptr.
HWND ScrollerArea(HWND about) {
  const std::vector<HWND> statics = Children(about, "Static");
  return statics.empty() ? nullptr : statics.front();
}

// The scroller is the one thread of this process at time-critical priority.
HANDLE WaitForScrollerThread() {
  HANDLE found = nullptr;
  WaitUntil([&] {
    // A fresh snapshot on every poll, so a thread started just after the click is found on a later
    // try.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more && !found; more = Thread32Next(snapshot, &entry)) {
      if (entry.th32OwnerProcessID != GetCurrentProcessId()) continue;
      // SYNCHRONIZE allows the zero-time waits in this function and in Ended;
      // THREAD_QUERY_INFORMATION allows GetThreadPriority.
      HANDLE thread = OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
      if (!thread) continue;
      // WAIT_TIMEOUT on a zero wait means the thread still runs, so a scroller left ended by an
      // earlier opening is skipped; the matching handle stays open and the caller must close it.
      if (GetThreadPriority(thread) == THREAD_PRIORITY_TIME_CRITICAL && WaitForSingleObject(thread, 0) == WAIT_TIMEOUT)
        found = thread;
      else
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return found != nullptr;
  });
  return found;
}

// Does not wait: the thread must already have exited when this is called, or the result is false.
bool Ended(HANDLE thread) { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }

std::string ShotsFolder() {
  char folder[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableA("QUILLO_SHOTS", folder, MAX_PATH);
  // Empty when QUILLO_SHOTS is unset or too long, since GetEnvironmentVariableA then returns the
  // size it needs, MAX_PATH or more; Shot then saves nothing.
  return n > 0 && n < MAX_PATH ? std::string(folder) + "\\" : std::string();
}

void Shot(HWND window, const char* name) {
  const std::string folder = ShotsFolder();
  if (!folder.empty()) SaveBitmap(window, folder + name + ".bmp");
}

// True for an exact grey of one of seven levels: 0x808080 passes with 128, while 0x636363 is grey
// but no star level.
bool IsStarGrey(unsigned pixel) {
  const unsigned r = pixel >> 16, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  if (r != g || g != b) return false;
  for (unsigned grey : {64u, 96u, 128u, 167u, 196u, 225u, 255u})
    if (r == grey) return true;
  return false;
}

// The "Font" strip as the library holds it, 0x00RRGGBB per pixel.
Pixels FontStrip() {
  Pixels font;
  HBITMAP bitmap = LoadBitmapA(LoadPlugin().module, "Font");
  // Without the resource the strip stays empty, and the version test's size check fails on that.
  if (!bitmap) return font;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 456;
  // A negative height asks for top-down rows, so row 0 of the data is the glyph's top row, as
  // font.at(x, y) and the capture expect.
  info.bmiHeader.biHeight = -kGlyphHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  font.width = 456;
  font.height = kGlyphHeight;
  font.data.resize(456 * kGlyphHeight);
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, kGlyphHeight, font.data.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
  // Clears the top byte so the strip compares equal to capture pixels written as 0x00RRGGBB.
  for (unsigned& p : font.data) p &= 0xFFFFFF;
  return font;
}

// True when every inked pixel of the glyph for `c` shows at (x, y).
bool GlyphAt(const Pixels& shot, const Pixels& font, char c, int x, int y) {
  const int glyph = static_cast<int>(std::string(kGlyphOrder).find(c));
  for (int gy = 0; gy < kGlyphHeight; ++gy) {
    for (int gx = 0; gx < kGlyphWidth; ++gx) {
      const unsigned ink = font.at(glyph * kGlyphWidth + gx, gy);
      if (ink == kScrollerBackground) continue;
      const int sx = x + gx, sy = y + gy;
      // Any inked pixel that falls outside the capture or differs from the font fails the whole
      // glyph.
      if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height || shot.at(sx, sy) != ink) return false;
    }
  }
  return true;
}

// Whether the upper-case `text` shows centred on the area as a credit line,
// at any height.
bool ShowsLine(const Pixels& shot, const Pixels& font, const std::string& text) {
  // Credits advance 9 pixels per character; for "QUILLO V2.00" (12 characters) on an area 480
  // wide, left = 240 - 108 / 2 = 186.
  const int left = shot.width / 2 - 9 * static_cast<int>(text.size()) / 2;
  // Tries every row where a 9-row glyph fits, because the line scrolls and its height is not
  // known.
  for (int y = 0; y + kGlyphHeight <= shot.height; ++y) {
    bool all = true;
    for (size_t i = 0; i < text.size() && all; ++i)
      all = text[i] == ' ' || GlyphAt(shot, font, text[i], left + 9 * static_cast<int>(i), y);
    if (all) return true;
  }
  return false;
}

// The row of the 200-pixel rule centred on the area, with nothing of its
// colour beside it; -1 when none shows.
int CentredRuleRow(const Pixels& shot) {
  const int left = shot.width / 2 - 100;
  for (int y = 0; y < shot.height; ++y) {
    bool whole = true;
    for (int x = left; x < left + 200 && whole; ++x) whole = shot.at(x, y) == kRuleColour;
    // Rule-coloured pixels on either side mean a longer line, not the centred 200-pixel rule, so
    // that row is passed over.
    if (whole && shot.at(left - 1, y) != kRuleColour && shot.at(left + 200, y) != kRuleColour) return y;
  }
  return -1;
}

}  // namespace

TEST(About, OpensAsAToolWindowOverTheEditor) {
  const int result = RunEditor([] {
    HWND editor = WaitForEditor();
    HWND about = OpenAbout(editor);
    ASSERT_NE(about, nullptr);
    // The tool window's caption and size; the style check below means the user cannot resize it.
    ExpectToolWindowOf(editor, about, " About..", 500, 300);
    EXPECT_FALSE(GetWindowLongPtrA(about, GWL_STYLE) & WS_THICKFRAME);
    RECT client;
    GetClientRect(about, &client);

    struct Expected {
      HWND control;
      int x, y, width, height;
    } controls[] = {
        {ScrollerArea(about), 10, 10, client.right - 20, client.bottom - 50},
        {FindChild(about, "Button", "Close"), client.right / 2 - 50, client.bottom - 33, 100, 25},
    };
    for (const Expected& e : controls) {
      ASSERT_NE(e.control, nullptr);
      RECT r;
      GetWindowRect(e.control, &r);
      // Two points make up the RECT, so it is turned from screen coordinates into the about
      // window's client coordinates.
      MapWindowPoints(nullptr, about, reinterpret_cast<POINT*>(&r), 2);
      EXPECT_EQ(r.left, e.x);
      EXPECT_EQ(r.top, e.y);
      EXPECT_EQ(r.right - r.left, e.width);
      EXPECT_EQ(r.bottom - r.top, e.height);
    }
    EXPECT_TRUE(GetWindowLongPtrA(ScrollerArea(about), GWL_EXSTYLE) & WS_EX_STATICEDGE);
    HWND close = FindChild(about, "Button", "Close");
    EXPECT_TRUE(GetWindowLongPtrA(close, GWL_STYLE) & BS_DEFPUSHBUTTON);
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    // The focus is read from the about window's own thread, since the test body runs on another
    // one.
    GetGUIThreadInfo(GetWindowThreadProcessId(about, nullptr), &gui);
    EXPECT_EQ(gui.hwndFocus, close);
    Shot(about, "about_window");

    Click(close);
    EXPECT_TRUE(WaitForWindowGone(about));
    PostClose(editor);
  });
  EXPECT_EQ(result, 1);
}

TEST(About, EveryWayOfClosingEndsTheScrollerBeforeTheWindowIsGone) {
  struct Way {
    const char* name;
    void (*close)(HWND about);
  } ways[] = {
      {"the Close button", [](HWND about) { Click(FindChild(about, "Button", "Close")); }},
      {"the close box", [](HWND about) { PostMessageA(about, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"Alt+F4", [](HWND about) { PostClose(about); }},
  };
  const int result = RunEditor([&] {
    HWND editor = WaitForEditor();
    for (const Way& way : ways) {
      HWND about = OpenAbout(editor);
      ASSERT_NE(about, nullptr) << way.name;
      // The handle is taken before closing so Ended can still be asked after the window is gone.
      HANDLE scroller = WaitForScrollerThread();
      ASSERT_NE(scroller, nullptr) << way.name << ": no scroller thread";
      way.close(about);
      EXPECT_TRUE(WaitForWindowGone(about)) << way.name;
      // Checked at once with no wait, so the scroller must have ended no later than its window.
      EXPECT_TRUE(Ended(scroller)) << way.name << ": the scroller outlived its window";
      CloseHandle(scroller);
    }
    PostClose(editor);
  });
  EXPECT_EQ(result, 1);
}

TEST(About, ClosingTheEditorWhileItIsOpenEndsBothAndTheRun) {
  // Declared outside the run so the thread can be checked again once RunEditor has returned.
  HANDLE scroller = nullptr;
  const int result = RunEditor([&] {
    HWND editor = WaitForEditor();
    HWND about = OpenAbout(editor);
    ASSERT_NE(about, nullptr);
    scroller = WaitForScrollerThread();
    ASSERT_NE(scroller, nullptr);
    PostClose(editor);
    EXPECT_TRUE(WaitForWindowGone(about));
    EXPECT_TRUE(Ended(scroller)) << "the scroller outlived its window";
    EXPECT_TRUE(WaitForWindowGone(editor));
  });
  EXPECT_EQ(result, 1);
  ASSERT_NE(scroller, nullptr);
  EXPECT_TRUE(Ended(scroller)) << "a scroller thread is left running after DoMyJob";
  CloseHandle(scroller);
}

TEST(About, ScrollerAnimatesStarsBehindTheCreditsAndARule) {
  const int result = RunEditor([] {
    HWND editor = WaitForEditor();
    HWND about = OpenAbout(editor);
    ASSERT_NE(about, nullptr);
    HWND area = ScrollerArea(about);
    ASSERT_NE(area, nullptr);

    // Stars: grey pixels of the seven depths, changing from frame to frame.
    Pixels first;
    ASSERT_TRUE(WaitUntil([&] {
      first = Capture(area);
      int stars = 0;
      for (unsigned p : first.data) stars += IsStarGrey(p);
      // More than 100 star-grey pixels count as a star field; the capture kept is the first that
      // passes.
      return stars > 100;
    })) << "no star field";
    Sleep(200);  // four frames
    const Pixels later = Capture(area);
    ASSERT_EQ(later.data.size(), first.data.size());
    size_t changed = 0;
    for (size_t i = 0; i < first.data.size(); ++i) changed += first.data[i] != later.data[i];
    // More than 50 pixels must differ between the two captures taken 200 ms apart.
    EXPECT_GT(changed, 50u) << "the scroller did not move in 200 ms";
    Shot(about, "about_stars");

    // The credits rise from the bottom: the rule under the author's line
    // comes in at the lowest row and moves up.
    int firstRow = -1;
    // Up to 20 seconds for the credits to scroll the rule into view; firstRow is where it was
    // first seen.
    ASSERT_TRUE(WaitUntil([&] { return (firstRow = CentredRuleRow(Capture(area))) >= 0; }, 20000))
        << "no centred rule";
    EXPECT_TRUE(WaitUntil([&] {
      const int row = CentredRuleRow(Capture(area));
      // Rising means later seen at least 40 rows above that first row.
      return row >= 0 && row <= firstRow - 40;
    })) << "the rule did not rise from row " << firstRow;
    Shot(about, "about_rule");
    Click(FindChild(about, "Button", "Close"));
    EXPECT_TRUE(WaitForWindowGone(about));
    PostClose(editor);
  });
  EXPECT_EQ(result, 1);
}

TEST(About, ShowsTheVersionLineInTheScrollerFontAtEachOpening) {
  // Read in the test process before the run; 456 * 9 = 4104 pixels shows the bitmap loaded whole.
  const Pixels font = FontStrip();
  ASSERT_EQ(font.data.size(), 456u * kGlyphHeight) << "no Font bitmap in the library";
  const int result = RunEditor([&] {
    HWND editor = WaitForEditor();
    // Two openings show the credits start again at each new about window, not only the first.
    for (int opening = 1; opening <= 2; ++opening) {
      HWND about = OpenAbout(editor);
      ASSERT_NE(about, nullptr);
      HWND area = ScrollerArea(about);
      EXPECT_TRUE(WaitUntil([&] { return ShowsLine(Capture(area), font, "QUILLO V2.00"); }, 20000))
          << "opening " << opening;
      if (opening == 1) Shot(about, "about_version");
      Click(FindChild(about, "Button", "Close"));
      EXPECT_TRUE(WaitForWindowGone(about));
    }
    PostClose(editor);
  });
  EXPECT_EQ(result, 1);
}
