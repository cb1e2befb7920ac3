// The signature list's rows: their height and their painting, cell by cell,
// with the rating marks.
#pragma once

#include <windows.h>

namespace quillo {

// WM_MEASUREITEM of the list: 22, or the tallest character of the settings'
// font + 2 when that is 22 or more.
void MeasureSigRow(MEASUREITEMSTRUCT* item);
// A row is painted highlighted when it is selected or focused, so that the
// row Update and Remove work on shows even while the list has no focus.
bool IsHighlightedState(UINT itemState);
// Paints row `row` of the store into `rect` of `dc`.
void DrawSigRow(HDC dc, const RECT& rect, int row, bool highlighted);

}  // namespace quillo
