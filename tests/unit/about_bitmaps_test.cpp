// The scroller's two bitmaps as the library ships them: sizes, the colours the
// scroller treats as transparent, and a glyph in every cell of the font strip.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/about_text.h"

namespace {

// The defaulted == compares r, g and b.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // top row first
  // Pixels are stored row by row, top row first, at index y * width + x. There is no bounds check.
  Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads `bytes` bytes at `at` as a little-endian number, starting from the most significant one.
// For example, 36 00 00 00 gives 54. There is no bounds check, so callers read header fields only
// after the size check.
uint32_t Le(const std::string& data, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(data[at + i]);
  return value;
}

// Reads an uncompressed 24-bit, bottom-up BMP (what the resource script writes).
Bitmap ReadBmp24(const std::string& name) {
  // A missing file reads as empty, and the "not a bitmap" check below then reports it.
  std::ifstream in(std::string(QUILLO_TEST_DATA) + "/../../src/res/" + name, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Bitmap bmp;
  // 54 bytes is the BMP file header (14) plus the info header (40), so every header field read
  // below lies inside the data.
  if (data.size() < 54 || data.compare(0, 2, "BM") != 0) {
    ADD_FAILURE() << name << " is not a bitmap";
    return bmp;
  }
  // The info header holds the bits per pixel at offset 28 and the compression at offset 30. Both
  // are checked without stopping, so a wrong format still reports its size.
  EXPECT_EQ(Le(data, 28, 2), 24u) << name << " bits per pixel";
  EXPECT_EQ(Le(data, 30, 4), 0u) << name << " compression";
  bmp.width = static_cast<int>(Le(data, 18, 4));
  bmp.height = static_cast<int>(Le(data, 22, 4));
  const size_t offset = Le(data, 10, 4);
  // Each BMP row is padded to a multiple of 4 bytes. A width of 5 needs 15 bytes, padded to 16,
  // while a width of 20 needs 60, which is already a multiple of 4.
  const size_t row = (static_cast<size_t>(bmp.width) * 3 + 3) & ~size_t{3};
  // A file that is cut short gives an empty bitmap, so the size asserts in the tests fail instead
  // of reading past the end.
  if (data.size() < offset + row * bmp.height) {
    ADD_FAILURE() << name << " is cut short";
    return Bitmap{};
  }
  for (int y = 0; y < bmp.height; ++y) {
    // Rows are stored bottom-up, so the top row y = 0 comes from the last stored line, height - 1.
    const size_t line = offset + row * (bmp.height - 1 - y);
    for (int x = 0; x < bmp.width; ++x) {
      const size_t p = line + 3 * static_cast<size_t>(x);
      // BMP stores each pixel as blue, green, red, and this turns it into r, g, b.
      bmp.pixels.push_back({static_cast<unsigned char>(data[p + 2]), static_cast<unsigned char>(data[p + 1]),
                            static_cast<unsigned char>(data[p])});
    }
  }
  return bmp;
}

constexpr Rgb kScrollerBackground{99, 0, 82};
constexpr Rgb kGrinBackground{39, 54, 67};

}  // namespace

TEST(AboutBitmaps, FontStripHasOneGlyphPerCellOnTheScrollerBackground) {
  const Bitmap font = ReadBmp24("Font.bmp");
  ASSERT_EQ(font.width, quillo::GlyphCount * quillo::GlyphWidth);
  ASSERT_EQ(font.height, quillo::GlyphHeight);
  for (int glyph = 0; glyph < quillo::GlyphCount; ++glyph) {
    int inked = 0;
    for (int y = 0; y < font.height; ++y)
      for (int x = 0; x < quillo::GlyphWidth; ++x)
        if (!(font.at(glyph * quillo::GlyphWidth + x, y) == kScrollerBackground)) ++inked;
    const char c = quillo::GlyphOrder[glyph];
    // The space must have no ink at all. Every other glyph needs more than 3 pixels of ink, so an
    // empty or near-empty cell fails.
    if (c == ' ')
      EXPECT_EQ(inked, 0) << "the space is blank";
    else
      EXPECT_GT(inked, 3) << "glyph '" << c << "'";
  }
  EXPECT_TRUE(font.at(0, 0) == kScrollerBackground);
}

TEST(AboutBitmaps, GrinIsAFaceOnItsTransparentColour) {
  const Bitmap grin = ReadBmp24("Grin.bmp");
  ASSERT_EQ(grin.width, quillo::SmileySize);
  ASSERT_EQ(grin.height, quillo::SmileySize);
  // The four corners of the face bitmap must be the transparent colour, and the middle pixel must
  // not be.
  for (auto [x, y] : {std::pair{0, 0}, {19, 0}, {0, 19}, {19, 19}})
    EXPECT_TRUE(grin.at(x, y) == kGrinBackground) << x << "," << y;
  EXPECT_FALSE(grin.at(10, 10) == kGrinBackground);
  int transparent = 0;
  for (const Rgb& p : grin.pixels) transparent += p == kGrinBackground;
  // Transparent pixels must number between 41 and 149, so neither a blank bitmap nor one with no
  // transparent border passes.
  EXPECT_GT(transparent, 40);
  EXPECT_LT(transparent, 150);
}
