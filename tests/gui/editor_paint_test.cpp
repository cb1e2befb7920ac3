// What the list paints, read back as pixels: the cell colours of sound and
// dodgy rows, even and odd, plain and highlighted; the rating marks copied
// with their backgrounds left out; and the dodgy warning on the status line
// while a dodgy row is the highlighted one.
#include <gtest/gtest.h>

#include "editor_test_support.h"

using namespace gui;

namespace {

// A 20 x 20 resource bitmap of the plug-in as 0x00RRGGBB pixels, top row first.
std::vector<unsigned> MarkPixels(const char* name) {
  std::vector<unsigned> pixels(400);
  HBITMAP bitmap = LoadBitmapA(LoadPlugin().module, name);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 20;
  info.bmiHeader.biHeight = -20;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bitmap, 0, 20, pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  DeleteObject(bitmap);
  for (unsigned& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

// The mark drawn at (x, y): its own pixels, and the cell colour wherever the
// mark has its transparent colour. Returns the number of wrong pixels.
int MarkMismatches(const Pixels& screen, int x, int y, const std::vector<unsigned>& mark, unsigned transparent,
                   unsigned cell) {
  int wrong = 0;
  for (int my = 0; my < 20; ++my)
    for (int mx = 0; mx < 20; ++mx) {
      const unsigned want = mark[my * 20 + mx] == transparent ? cell : mark[my * 20 + mx];
      if (screen.at(x + mx, y + my) != want) ++wrong;
    }
  return wrong;
}

bool AllCell(const Pixels& screen, int x, int y, unsigned cell) {
  for (int my = 0; my < 20; ++my)
    for (int mx = 0; mx < 20; ++mx)
      if (screen.at(x + mx, y + my) != cell) return false;
  return true;
}

// The rating cell's content, from the row's left. The list may start the
// painted rectangle a few pixels off the row's bounds, so the first mark's
// place is searched near it; the others are then exactly 20 pixels apart.
constexpr int kRatingLeft = 220 + 450 + 60 + 4;

int FindMarkX(const Pixels& screen, int x, int y, const std::vector<unsigned>& mark, unsigned transparent,
              unsigned cell) {
  for (int dx = -3; dx <= 3; ++dx)
    if (MarkMismatches(screen, x + dx, y, mark, transparent, cell) == 0) return x + dx;
  return x;
}
constexpr unsigned kFaceKey = Rgb(245, 249, 253);
constexpr unsigned kWhite = Rgb(255, 255, 255);

}  // namespace

TEST(EditorPaint, RowColoursFollowDodginessParityAndHighlight) {
  WithEditor(SmallDb(), [&](const Editor& e) {
    struct Case {
      int row;
      unsigned colour;
    };
    const Case plain[] = {{0, Rgb(247, 247, 247)},   // sound, even
                          {1, Rgb(255, 255, 255)},   // sound, odd
                          {5, Rgb(255, 215, 215)},   // dodgy, odd
                          {6, Rgb(247, 203, 203)}};  // dodgy, even
    Sleep(200);
    Pixels pixels = Capture(e.list);
    for (const Case& c : plain) EXPECT_EQ(CellColour(pixels, RowRect(e.list, c.row)), c.colour) << "row " << c.row;

    const Case focused[] = {{1, Rgb(215, 215, 255)}, {6, Rgb(255, 215, 255)}};
    for (const Case& c : focused) {
      MouseClickRow(e.list, c.row);
      EXPECT_TRUE(WaitUntil([&] { return CellColour(Capture(e.list), RowRect(e.list, c.row)) == c.colour; }))
          << "highlighted row " << c.row;
    }
    // The previously highlighted row is painted plain again.
    EXPECT_EQ(CellColour(Capture(e.list), RowRect(e.list, 1)), Rgb(255, 255, 255));
  });
}

// The row Find selects is painted as the selected row while the focus
// stays in the Find field, so the user sees what Update and Remove act on.
TEST(EditorPaint, AFoundRowIsPaintedSelected) {
  struct Case {
    const char* typed;
    int row;
    unsigned colour;
  };
  const Case cases[] = {{"beta", 2, Rgb(215, 215, 255)}, {"zed crypt 2", 6, Rgb(255, 215, 255)}};
  WithEditor(SmallDb(), [&](const Editor& e) {
    for (const Case& c : cases) {
      ASSERT_TRUE(TypeInto(e.find, c.typed));
      ASSERT_TRUE(WaitUntil([&] { return ListSelected(e.list) == c.row; })) << c.typed;
      EXPECT_EQ(FocusedWindow(e.window), e.find);
      EXPECT_TRUE(WaitUntil([&] { return CellColour(Capture(e.list), RowRect(e.list, c.row)) == c.colour; }))
          << "found row " << c.row;
    }
    EXPECT_EQ(CellColour(Capture(e.list), RowRect(e.list, 2)), Rgb(247, 247, 247));  // no longer selected
  });
}

TEST(EditorPaint, RatingMarksAreCopiedWithoutTheirBackground) {
  const std::vector<unsigned> smile = MarkPixels("Smile");
  const std::vector<unsigned> unsure = MarkPixels("Unsure");
  const std::vector<unsigned> dodgy = MarkPixels("Dodgy");
  WithEditor(SmallDb(), [&](const Editor& e) {
    Sleep(200);
    const Pixels screen = Capture(e.list);
    auto markTop = [&](const RECT& row) { return row.top + (row.bottom - row.top - 20) / 2; };

    const RECT beta = RowRect(e.list, 2);  // rating 5: five smiles side by side
    const unsigned betaCell = CellColour(screen, beta);
    const int left = FindMarkX(screen, beta.left + kRatingLeft, markTop(beta), smile, kFaceKey, betaCell);
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(MarkMismatches(screen, left + 20 * k, markTop(beta), smile, kFaceKey, betaCell), 0) << "smile " << k;

    const RECT kernel = RowRect(e.list, 3);  // rating 1: one smile, then the cell
    const unsigned kernelCell = CellColour(screen, kernel);
    EXPECT_EQ(MarkMismatches(screen, left, markTop(kernel), smile, kFaceKey, kernelCell), 0);
    EXPECT_TRUE(AllCell(screen, left + 20, markTop(kernel), kernelCell));

    const RECT loader = RowRect(e.list, 4);  // rating 0: the Unsure mark
    const unsigned loaderCell = CellColour(screen, loader);
    EXPECT_EQ(MarkMismatches(screen, left, markTop(loader), unsure, kFaceKey, loaderCell), 0);

    const RECT zed = RowRect(e.list, 5);  // dodgy: the Dodgy mark on white, then "Dodgy!"
    const unsigned zedCell = CellColour(screen, zed);
    EXPECT_EQ(MarkMismatches(screen, left, markTop(zed), dodgy, kWhite, zedCell), 0);
    int ink = 0;
    for (int x = left + 30; x < left + 80; ++x)
      for (int y = zed.top + 2; y < zed.bottom - 2; ++y)
        if (screen.at(x, y) == 0) ++ink;
    EXPECT_GT(ink, 10) << "the text \"Dodgy!\" beside the mark";
  });
}

TEST(EditorPaint, TheStatusLineWarnsWhileADodgyRowIsHighlighted) {
  struct Case {
    int row;
    std::string status;
  };
  const Case cases[] = {
      {5, "Status : Warning! Signature is dodgy!  Reason : Sig < 8 bytes!"},
      {0, kSmallDbCounts},
      {6, "Status : Warning! Signature is dodgy!  Reason : Sig < 8 bytes!"},
      {2, kSmallDbCounts},
  };
  WithEditor(SmallDb(), [&](const Editor& e) {
    for (const Case& c : cases) {
      MouseClickRow(e.list, c.row);
      EXPECT_TRUE(WaitForText(e.status, c.status)) << "row " << c.row << ": " << e.Status();
    }
  });
}
