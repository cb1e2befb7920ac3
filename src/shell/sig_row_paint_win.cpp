/*
 * Measures and owner-draws the signature list's rows. MeasureSigRow sets the row height from the
 * settings' font and keeps it in ItemHeight, which DrawRatingCell later uses to centre the marks.
 * DrawSigRow paints one row: one filled, framed rectangle in the row's colour, the borders between
 * the cells in one call, then each cell's content. While painting a highlighted row it also
 * updates the status line with that entry's dodgy warning or the counts line.
 */
#include "shell/sig_row_paint_win.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/rating.h"
#include "database/store.h"
#include "options/options.h"
#include "shell/editor_controls_win.h"
#include "shell/editor_gdi_win.h"
#include "shell/row_texts.h"
#include "shell/sig_list_win.h"
#include "support/text.h"
#include "support/window_recipe_win.h"

namespace quillo {

namespace {

// Zero until the list's first WM_MEASUREITEM.
int ItemHeight = 0;  // the row height last measured

constexpr int MinRowHeight = 22;
constexpr int CellPadding = 4;
constexpr int MarkTextOffset = 30;
// Characters measured together to find the tallest one of the font.
constexpr const char* HeightProbe = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz,^";

// Cell colours by [highlighted, odd, even][dodgy].
constexpr COLORREF Highlighted[2] = {RGB(215, 215, 255), RGB(255, 215, 255)};
constexpr COLORREF OddRow[2] = {RGB(255, 255, 255), RGB(255, 215, 215)};
constexpr COLORREF EvenRow[2] = {RGB(247, 247, 247), RGB(247, 203, 203)};

// Example: row 3, not dodgy, not highlighted gives OddRow[0]; a highlighted row uses Highlighted
// whatever its parity.
COLORREF CellColour(bool highlighted, int row, bool dodgy) {
  if (highlighted) return Highlighted[dodgy];
  return (row % 2 != 0 ? OddRow : EvenRow)[dodgy];
}

void DrawPlainText(HDC dc, const std::string& text, RECT cell) {
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &cell,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
}

// Every character on a grid of the widest hex digit, so that bytes line up
// from row to row whatever the font.
void DrawSigOnGrid(HDC dc, const std::string& sig, const RECT& cell, int rowHeight, SIZE sigCell) {
  if (sig.empty() || sigCell.cx <= 0) return;
  // One more than fits whole, so a partial last character is drawn and clipped at the cell edge.
  // Example: width 100 and cx 8 give 12 + 1 = 13 characters.
  const int fits = (cell.right - cell.left) / sigCell.cx + 1;
  const int count = std::min(static_cast<int>(sig.size()), std::max(fits, 0));
  if (count <= 0) return;
  // Static so that each paint reuses the same storage.
  static std::vector<INT> advances;
  advances.assign(static_cast<size_t>(count), sigCell.cx);
  // Centres a character of the grid's height in the row.
  const int y = cell.top + (rowHeight - sigCell.cy) / 2;
  ExtTextOutA(dc, cell.left, y, ETO_CLIPPED, &cell, sig.data(), static_cast<UINT>(count), advances.data());
}

void DrawRatingCell(HDC dc, TItem& item, const RECT& cell, COLORREF background) {
  const std::string text = RatingText(item);
  const int y = cell.top + (ItemHeight - MarkSize) / 2;
  // SaveDC and RestoreDC undo the clip, so the next cells are not limited to this one.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, cell.left, cell.top, cell.right, cell.bottom);
  DrawRatingMarks(dc, cell.left, y, text, background);
  if (IsLabelledRating(text)) {
    RECT label = cell;
    // The label starts 30 pixels right of the cell's left edge, beside the single mark.
    label.left += MarkTextOffset;
    DrawPlainText(dc, text, label);
  }
  RestoreDC(dc, saved);
}

}  // namespace

void MeasureSigRow(MEASUREITEMSTRUCT* item) {
  const ScopedWindowDc dc(SigList);
  // The settings keep the height as text; when it does not parse, MeasuredFontHeightFallback is
  // used.
  const int fontHeight = static_cast<int>(StrToInt64Or(Options.FontHeight, MeasuredFontHeightFallback));
  const ScopedFont font(MakeFont(Options.FontName.c_str(), fontHeight));
  const SIZE tallest = MaxCharExtent(dc, HeightProbe, font);
  // Example: a tallest character of 18 gives 22; one of 25 gives 27.
  const int height = tallest.cy < MinRowHeight ? MinRowHeight : tallest.cy + 2;
  item->itemHeight = static_cast<UINT>(height);
  ItemHeight = height;
}

bool IsHighlightedState(UINT itemState) { return itemState != 0; }

void DrawSigRow(HDC dc, const RECT& rect, int row, bool highlighted) {
  if (row < 0 || row >= ItemCount || static_cast<size_t>(row) >= Database.size()) return;
  TItem& item = Database[static_cast<size_t>(row)];
  SIZE sigCell;
  // RowFont also fills sigCell, the grid cell size DrawSigOnGrid needs.
  const ScopedSelect font(dc, RowFont(dc, sigCell));
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const bool dodgy = IsDodgy(item.Sig);
  const int rowHeight = rect.bottom - rect.top;
  // The stock DC pen and brush take their colours from SetDCPenColor and SetDCBrushColor, so no
  // pen or brush is created per row.
  const ScopedSelect pen(dc, GetStockObject(DC_PEN));
  const ScopedSelect brush(dc, GetStockObject(DC_BRUSH));
  SetDCPenColor(dc, RowBorder);

  // One colour for the whole row: one rectangle frames and fills it, and one
  // call draws the borders between the cells (the pixels of a rectangle per
  // cell, in a quarter of the calls).
  int widths[ColumnCount];
  int right = rect.left;
  for (int column = 0; column < ColumnCount; ++column) {
    widths[column] = static_cast<int>(SendMessageA(SigList, LVM_GETCOLUMNWIDTH, column, 0));
    right += widths[column];
  }
  const COLORREF background = CellColour(highlighted, row, dodgy);
  SetDCBrushColor(dc, background);
  // Starting one pixel up and left puts this frame's top edge on the previous row's bottom edge,
  // since a row's top is the previous one's bottom, so neighbours share one line.
  Rectangle(dc, rect.left - 1, rect.top - 1, right, rect.bottom);
  POINT borders[2 * (ColumnCount - 1)];
  DWORD borderPoints[ColumnCount - 1];
  int left = rect.left;
  for (int column = 0; column + 1 < ColumnCount; ++column) {
    left += widths[column];
    // Each border is a vertical two-point line one pixel left of a column boundary, from the
    // frame's top edge to the row's bottom.
    borders[2 * column] = {left - 1, rect.top - 1};
    borders[2 * column + 1] = {left - 1, rect.bottom};
    borderPoints[column] = 2;
  }
  // ColumnCount - 1 separate lines, one per inner column boundary.
  PolyPolyline(dc, borders, borderPoints, ColumnCount - 1);

  left = rect.left;
  for (int column = 0; column < ColumnCount; ++column) {
    RECT cell = {left + CellPadding, rect.top, left + widths[column] - CellPadding, rect.bottom};
    // Done once per highlighted row, at its first cell; an empty text makes ShowStatus show the
    // counts line.
    if (highlighted && column == NameColumn)
      ShowStatus(dodgy ? "Warning! Signature is dodgy!  Reason : " + DodgyReason(item.Sig) : std::string());
    switch (column) {
      case NameColumn: DrawPlainText(dc, item.Name, cell); break;
      case SigColumn: DrawSigOnGrid(dc, item.Sig, cell, rowHeight, sigCell); break;
      case EpColumn: DrawPlainText(dc, BoolToYesNo(item.EpOnly), cell); break;
      // Every column after the first three is drawn as the rating cell.
      default: DrawRatingCell(dc, item, cell, background); break;
    }
    left += widths[column];
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
}

}  // namespace quillo
