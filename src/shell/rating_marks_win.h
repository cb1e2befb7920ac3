// The rating cell's marks (Smiles, Unsure, Dodgy), each combination composed
// once on each cell colour, so that a row needs one plain copy instead of up
// to five transparent blits, which are slow on some displays.
#pragma once

#include <windows.h>

#include <string>

namespace quillo {

// The marks of a rating text: "" one Unsure, "Dodgy!" one Dodgy, N stars N
// Smiles; drawn at (x, y) of `dc` on a cell painted `background`.
void DrawRatingMarks(HDC dc, int x, int y, const std::string& ratingText, COLORREF background);
// "" and "Dodgy!" are shown as one mark with the text beside it; stars as
// Smiles alone.
inline bool IsLabelledRating(const std::string& ratingText) { return ratingText.empty() || ratingText == "Dodgy!"; }
// Frees the composed marks (when the editor closes).
void DeleteRatingMarks();

}  // namespace quillo
