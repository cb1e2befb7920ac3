#include "shell/sig_row_paint_win.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "database/rating.h"
#include "database/store.h"
#include "options/options.h"
#include "shell/editor_controls_win.h"
#include "shell/editor_resources_win.h"
#include "shell/rating_marks_win.h"
#include "shell/row_texts.h"
#include "shell/sig_list_win.h"
#include "support/text.h"
#include "support/window_recipe_win.h"

namespace quillo {

int ItemHeight = 0;
HFONT ListFont = nullptr;

namespace {

constexpr int kMinRowHeight = 22;
constexpr int kCellPadding = 4;
constexpr int kMarkTextOffset = 30;
constexpr COLORREF kBorderColour = RGB(224, 223, 227);
constexpr const char* kHeightProbe = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz,^";
constexpr const char* kSigCellProbe = "0123456789ABCDEF?";

// Cell colours by [highlighted, odd, even][dodgy].
constexpr COLORREF kHighlighted[2] = {RGB(215, 215, 255), RGB(255, 215, 255)};
constexpr COLORREF kOddRow[2] = {RGB(255, 255, 255), RGB(255, 215, 215)};
constexpr COLORREF kEvenRow[2] = {RGB(247, 247, 247), RGB(247, 203, 203)};

COLORREF CellColour(bool highlighted, int row, bool dodgy) {
  if (highlighted) return kHighlighted[dodgy];
  return (row % 2 != 0 ? kOddRow : kEvenRow)[dodgy];
}

// The row font is remade only when the settings change; the painted result
// is that of a font made for every row.
struct RowFontKey {
  std::string face;
  int height = 0;
};
RowFontKey g_fontKey;
SIZE g_sigCell = {0, 0};

HFONT RowFont(HDC dc) {
  const int height = static_cast<int>(StrToInt64Or(Options.FontHeight, -12));
  if (!ListFont || g_fontKey.face != Options.FontName || g_fontKey.height != height) {
    DeleteListFont();
    ListFont = MakeFont(Options.FontName.c_str(), height);
    g_fontKey = {Options.FontName, height};
    g_sigCell = MaxCharExtent(dc, kSigCellProbe, ListFont);
  }
  return ListFont;
}

void DrawPlainText(HDC dc, const std::string& text, RECT cell) {
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &cell,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
}

// Every character on a grid of the widest hex digit, so that bytes line up
// from row to row whatever the font.
void DrawSigOnGrid(HDC dc, const std::string& sig, const RECT& cell, int rowHeight) {
  if (sig.empty() || g_sigCell.cx <= 0) return;
  const int fits = (cell.right - cell.left) / g_sigCell.cx + 1;
  const int count = std::min(static_cast<int>(sig.size()), std::max(fits, 0));
  if (count <= 0) return;
  static std::vector<INT> advances;
  advances.assign(static_cast<size_t>(count), g_sigCell.cx);
  const int y = cell.top + (rowHeight - g_sigCell.cy) / 2;
  ExtTextOutA(dc, cell.left, y, ETO_CLIPPED, &cell, sig.data(), static_cast<UINT>(count), advances.data());
}

void DrawRatingCell(HDC dc, TItem& item, const RECT& cell, COLORREF background) {
  const std::string text = RatingText(item);
  const int y = cell.top + (ItemHeight - kMarkSize) / 2;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, cell.left, cell.top, cell.right, cell.bottom);
  DrawRatingMarks(dc, cell.left, y, text, background);
  if (IsLabelledRating(text)) {
    RECT label = cell;
    label.left += kMarkTextOffset;
    DrawPlainText(dc, text, label);
  }
  RestoreDC(dc, saved);
}

}  // namespace

void DeleteListFont() {
  if (ListFont) DeleteObject(ListFont);
  ListFont = nullptr;
  g_fontKey = {};
}

void MeasureSigRow(MEASUREITEMSTRUCT* item) {
  HDC dc = GetDC(SigList);
  HFONT font = MakeFont(Options.FontName.c_str(), static_cast<int>(StrToInt64Or(Options.FontHeight, 12)));
  const SIZE tallest = MaxCharExtent(dc, kHeightProbe, font);
  const int height = tallest.cy < kMinRowHeight ? kMinRowHeight : tallest.cy + 2;
  item->itemHeight = static_cast<UINT>(height);
  ItemHeight = height;
  DeleteObject(font);
  ReleaseDC(SigList, dc);
}

bool IsHighlightedState(UINT itemState) { return itemState != 0; }

void DrawSigRow(HDC dc, const RECT& rect, int row, bool highlighted) {
  if (row < 0 || row >= ItemCount || static_cast<size_t>(row) >= Database.size()) return;
  TItem& item = Database[static_cast<size_t>(row)];
  ScopedSelect font(dc, RowFont(dc));
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const bool dodgy = IsDodgy(item.Sig);
  const int rowHeight = rect.bottom - rect.top;
  ScopedSelect pen(dc, GetStockObject(DC_PEN));
  ScopedSelect brush(dc, GetStockObject(DC_BRUSH));
  SetDCPenColor(dc, kBorderColour);

  int left = rect.left;
  for (int column = 0; column < kColumnCount; ++column) {
    const int width = static_cast<int>(SendMessageA(SigList, LVM_GETCOLUMNWIDTH, column, 0));
    RECT cell = {left, rect.top, left + width, rect.bottom};
    if (highlighted && column == kNameColumn)
      ShowStatus(dodgy ? "Warning! Signature is dodgy!  Reason : " + DodgyReason(item.Sig) : std::string());
    const COLORREF background = CellColour(highlighted, row, dodgy);
    SetDCBrushColor(dc, background);
    Rectangle(dc, cell.left - 1, cell.top - 1, cell.right, cell.bottom);
    cell.left += kCellPadding;
    cell.right -= kCellPadding;
    switch (column) {
      case kNameColumn: DrawPlainText(dc, item.Name, cell); break;
      case kSigColumn: DrawSigOnGrid(dc, item.Sig, cell, rowHeight); break;
      case kEpColumn: DrawPlainText(dc, BoolToYesNo(item.EpOnly), cell); break;
      default: DrawRatingCell(dc, item, cell, background); break;
    }
    left += width;
  }
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
}

}  // namespace quillo
