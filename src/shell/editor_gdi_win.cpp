#include "shell/editor_gdi_win.h"

#include <vector>

#include "options/options.h"
#include "support/module_win.h"
#include "support/text.h"
#include "support/window_recipe_win.h"

namespace quillo {

namespace {

// ---- the controls' fonts ----

std::array<ScopedFont, EditorFontCount> ControlFonts;

// ---- the rating bitmaps, each selected into a memory DC of its own ----

struct TMark {
  const char* resource;
  ScopedBitmapDc image;
};
TMark Smile{"Smile", ScopedBitmapDc()};
TMark Unsure{"Unsure", ScopedBitmapDc()};
TMark Dodgy{"Dodgy", ScopedBitmapDc()};
TMark* const Marks[] = {&Smile, &Unsure, &Dodgy};

constexpr COLORREF FaceTransparent = RGB(245, 249, 253);  // Smile and Unsure
constexpr COLORREF DodgyTransparent = RGB(255, 255, 255);

// ---- the compositions of marks on each cell colour ----

// Each composition stays selected into a DC of its own, so that painting a
// row is one copy.
struct TComposedMarks {
  std::string ratingText;
  COLORREF background;
  ScopedBitmapDc image;
};
std::vector<TComposedMarks> Composed;

// ---- the row font ----

// The row font is remade only when the settings change; the painted result
// is that of a font made for every row.
struct TRowFontKey {
  std::string face;
  int height = 0;
};
ScopedFont ListFont;
TRowFontKey ListFontKey;
SIZE SigCell = {0, 0};
constexpr const char* SigCellProbe = "0123456789ABCDEF?";

void ReleaseMarks() {
  for (TMark* mark : Marks) mark->image = ScopedBitmapDc();
  Composed.clear();
}

// The width of a rating text's marks.
int MarksWidth(const std::string& ratingText) {
  return MarkSize * (IsLabelledRating(ratingText) ? 1 : static_cast<int>(ratingText.size()));
}

// A run of stars is the start of the longest one on the same colour, so one
// composition serves every rating of stars.
constexpr size_t LongestStarRun = 5;

std::string CompositionText(const std::string& ratingText) {
  if (IsLabelledRating(ratingText) || ratingText.size() >= LongestStarRun) return ratingText;
  return std::string(LongestStarRun, '*');
}

// One transparent blit per composition, the other Smiles copied from the
// first: each transparent blit is slow on some systems, and a Smile on the
// same colour comes out the same wherever it is.
ScopedBitmapDc Compose(HDC like, const std::string& ratingText, COLORREF background, int width) {
  ScopedBitmapDc canvas(like, ScopedBitmap(CreateCompatibleBitmap(like, width, MarkSize)));
  if (!canvas) return ScopedBitmapDc();
  SetBkColor(canvas, background);
  const RECT all = {0, 0, width, MarkSize};
  ExtTextOutA(canvas, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);  // fills with the background colour
  if (IsLabelledRating(ratingText)) {
    const bool dodgy = !ratingText.empty();
    BlitTransparent(canvas, 0, 0, MarkSize, MarkSize, dodgy ? Dodgy.image : Unsure.image, 0, 0, MarkSize, MarkSize,
                    dodgy ? DodgyTransparent : FaceTransparent);
  } else if (width > 0) {
    BlitTransparent(canvas, 0, 0, MarkSize, MarkSize, Smile.image, 0, 0, MarkSize, MarkSize, FaceTransparent);
    for (int x = MarkSize; x < width; x += MarkSize) BitBlt(canvas, x, 0, MarkSize, MarkSize, canvas, 0, 0, SRCCOPY);
  }
  return canvas;
}

const TComposedMarks* FindComposed(HDC like, const std::string& ratingText, COLORREF background) {
  const std::string text = CompositionText(ratingText);
  for (const TComposedMarks& marks : Composed)
    if (marks.background == background && marks.ratingText == text) return &marks;
  const int width = MarksWidth(text);
  ScopedBitmapDc image = Compose(like, text, background, width);
  if (!image) return nullptr;
  Composed.push_back({text, background, std::move(image)});
  return &Composed.back();
}

}  // namespace

EditorGdiScope::EditorGdiScope() {
  ControlFonts[HeaderFont].reset(MakeFont("Arial", -16));
  ControlFonts[ButtonFont].reset(MakeFont("Tahoma", -12));
  ControlFonts[FieldFont].reset(MakeFont("Verdana", -13));
}

EditorGdiScope::~EditorGdiScope() {
  DeleteListFont();
  ReleaseMarks();
  for (ScopedFont& font : ControlFonts) font.reset();
}

EditorFonts EditorGdiScope::Fonts() const {
  return {ControlFonts[HeaderFont], ControlFonts[ButtonFont], ControlFonts[FieldFont]};
}

void CreateMarkDcs(HWND window) {
  const ScopedWindowDc windowDc(window);
  for (TMark* mark : Marks)
    mark->image = ScopedBitmapDc(windowDc, ScopedBitmap(LoadBitmapA(ModuleInstance, mark->resource)));
}

HFONT RowFont(HDC dc, SIZE& sigCell) {
  const int height = static_cast<int>(StrToInt64Or(Options.FontHeight, PaintedFontHeightFallback));
  if (!ListFont || ListFontKey.face != Options.FontName || ListFontKey.height != height) {
    DeleteListFont();
    ListFont.reset(MakeFont(Options.FontName.c_str(), height));
    ListFontKey = {Options.FontName, height};
    SigCell = MaxCharExtent(dc, SigCellProbe, ListFont);
  }
  sigCell = SigCell;
  return ListFont;
}

void DeleteListFont() {
  ListFont.reset();
  ListFontKey = {};
}

void DrawRatingMarks(HDC dc, int x, int y, const std::string& ratingText, COLORREF background) {
  const TComposedMarks* marks = FindComposed(dc, ratingText, background);
  if (marks) BitBlt(dc, x, y, MarksWidth(ratingText), MarkSize, marks->image, 0, 0, SRCCOPY);
}

}  // namespace quillo
