// The editor's GDI objects: the controls' fonts, the font the rows are
// painted with, and the rating marks (the "Smile", "Unsure" and "Dodgy"
// bitmaps, and each combination of them composed once per cell colour).
#pragma once

#include <windows.h>

#include <array>
#include <string>

namespace quillo {

// The controls' fonts, by the index their table gives.
enum EditorFont { HeaderFont, ButtonFont, FieldFont, EditorFontCount };
using EditorFonts = std::array<HFONT, EditorFontCount>;

// The editor's GDI objects for one run: the fonts are made with the scope,
// and everything of this unit is freed when it goes.
class EditorGdiScope {
 public:
  EditorGdiScope();
  ~EditorGdiScope();
  EditorGdiScope(const EditorGdiScope&) = delete;
  EditorGdiScope& operator=(const EditorGdiScope&) = delete;
  EditorFonts Fonts() const;
};

// Loads each rating bitmap into a memory DC compatible with `window`'s DC
// (once the window is shown).
void CreateMarkDcs(HWND window);

// The font rows are painted with (the settings' face and height), remade
// only when the settings change. `sigCell` gets the largest cell of a hex
// digit or "?" in it.
HFONT RowFont(HDC dc, SIZE& sigCell);
// Deletes the row font (the editor's window is going).
void DeleteListFont();

// A rating mark is 20 x 20 pixels.
constexpr int MarkSize = 20;
// The marks of a rating text: "" one Unsure, "Dodgy!" one Dodgy, N stars N
// Smiles; drawn at (x, y) of `dc` on a cell painted `background`, copied
// from a composition made once per colour for the Unsure, the Dodgy and the
// Smiles (a transparent blit per mark is slow on some displays).
void DrawRatingMarks(HDC dc, int x, int y, const std::string& ratingText, COLORREF background);
// "" and "Dodgy!" are shown as one mark with the text beside it; stars as
// Smiles alone.
inline bool IsLabelledRating(const std::string& ratingText) { return ratingText.empty() || ratingText == "Dodgy!"; }

}  // namespace quillo
