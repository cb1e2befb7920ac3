/*
 * Draws the rating cell's marks from a cache of pre-composed bitmaps, one per pair of rating text
 * and cell colour. Find looks a pair up and, on a miss, has Compose paint the background and the
 * transparent mark blits into a new bitmap, then keeps it. DrawRatingMarks copies that bitmap with
 * one BitBlt through a shared memory DC. DeleteRatingMarks frees the DC and every cached bitmap,
 * after which the next draw builds them again.
 */
#include "shell/rating_marks_win.h"

#include <vector>

#include "shell/editor_resources_win.h"
#include "support/window_recipe_win.h"

namespace quillo {

namespace {

constexpr COLORREF kFaceTransparent = RGB(245, 249, 253);  // Smile and Unsure
constexpr COLORREF kDodgyTransparent = RGB(255, 255, 255);

// A cached bitmap with its key (rating text and background) and its pixel width; the height is
// always kMarkSize.
struct ComposedMarks {
  std::string ratingText;
  COLORREF background;
  HBITMAP bitmap;
  int width;
};
std::vector<ComposedMarks> g_composed;
HDC g_source = nullptr;  // holds one composed bitmap at a time while it is copied

HBITMAP Compose(HDC like, const std::string& ratingText, COLORREF background, int width) {
  HBITMAP bitmap = CreateCompatibleBitmap(like, width, kMarkSize);
  HDC canvas = CreateCompatibleDC(like);
  if (!bitmap || !canvas) {
    if (canvas) DeleteDC(canvas);
    if (bitmap) DeleteObject(bitmap);
    return nullptr;
  }
  // The new bitmap must be selected into the canvas before any drawing lands in it.
  HGDIOBJ previous = SelectObject(canvas, bitmap);
  SetBkColor(canvas, background);
  const RECT all = {0, 0, width, kMarkSize};
  ExtTextOutA(canvas, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);  // fills with the background colour
  if (IsLabelledRating(ratingText)) {
    // Among the labelled texts only "" is empty, so a non-empty one here is "Dodgy!".
    const bool dodgy = !ratingText.empty();
    BlitTransparent(canvas, 0, 0, kMarkSize, kMarkSize, dodgy ? DodgyDc : UnsureDc, 0, 0, kMarkSize, kMarkSize,
                    dodgy ? kDodgyTransparent : kFaceTransparent);
  } else {
    // One Smile per star, side by side: "***" gets Smiles at x = 0, kMarkSize and 2 * kMarkSize.
    for (int x = 0; x < width; x += kMarkSize)
      BlitTransparent(canvas, x, 0, kMarkSize, kMarkSize, SmileDc, 0, 0, kMarkSize, kMarkSize, kFaceTransparent);
  }
  // The bitmap is selected out again before the canvas is deleted, so it can later be selected
  // into g_source.
  SelectObject(canvas, previous);
  DeleteDC(canvas);
  return bitmap;
}

const ComposedMarks* Find(HDC like, const std::string& ratingText, COLORREF background) {
  for (const ComposedMarks& marks : g_composed)
    if (marks.background == background && marks.ratingText == ratingText) return &marks;
  // Example: "**" gives 2 * kMarkSize; "" and "Dodgy!" give one mark's width whatever their
  // length.
  const int width = kMarkSize * (IsLabelledRating(ratingText) ? 1 : static_cast<int>(ratingText.size()));
  HBITMAP bitmap = Compose(like, ratingText, background, width);
  if (!bitmap) return nullptr;
  g_composed.push_back({ratingText, background, bitmap, width});
  return &g_composed.back();
}

}  // namespace

void DrawRatingMarks(HDC dc, int x, int y, const std::string& ratingText, COLORREF background) {
  const ComposedMarks* marks = Find(dc, ratingText, background);
  if (!marks) return;
  // Created on the first draw and reused by every later one, until DeleteRatingMarks.
  if (!g_source) g_source = CreateCompatibleDC(dc);
  if (!g_source) return;
  HGDIOBJ previous = SelectObject(g_source, marks->bitmap);
  BitBlt(dc, x, y, marks->width, kMarkSize, g_source, 0, 0, SRCCOPY);
  // The previous bitmap goes back, so no cached bitmap is left selected in g_source.
  SelectObject(g_source, previous);
}

void DeleteRatingMarks() {
  if (g_source) DeleteDC(g_source);
  g_source = nullptr;
  for (const ComposedMarks& marks : g_composed) DeleteObject(marks.bitmap);
  g_composed.clear();
}

}  // namespace quillo
