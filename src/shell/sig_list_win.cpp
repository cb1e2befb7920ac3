#include "shell/sig_list_win.h"

#include <commctrl.h>

#include "database/list_order.h"
#include "database/store.h"
#include "shell/editor_search_win.h"
#include "shell/editor_controls_win.h"
#include "shell/row_texts.h"
#include "support/window_recipe_win.h"

namespace quillo {

namespace {

constexpr int kMinColumnWidth = 60;

struct ColumnRow {
  const char* header;
  int width;
};
constexpr ColumnRow kColumns[kColumnCount] = {{"Name", 220}, {"Sig Bytes", 450}, {"EP", 60}, {"Rating", 110}};

void KeepColumnsWide() {
  for (int column = 0; column < kColumnCount; ++column)
    if (SendMessageA(SigList, LVM_GETCOLUMNWIDTH, column, 0) < kMinColumnWidth)
      SendMessageA(SigList, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(kMinColumnWidth, 0));
}

void AnswerDisplayText(NMLVDISPINFOA* info) {
  LVITEMA& item = info->item;
  if (item.iItem < 0 || item.iItem >= ItemCount) return;
  if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
  const std::string text = CellText(item.iItem, item.iSubItem);
  lstrcpynA(item.pszText, text.c_str(), item.cchTextMax);
}

void OnHeaderClick(const NMLISTVIEW* click) {
  SortColumn = static_cast<uint8_t>(click->iSubItem);
  RefreshList();
  ReRunSearch();
}

// A click or Enter in the list: the buttons that need a row follow the
// selection, and the selected entry fills the fields.
void OnSelectionPicked() {
  const int row = SelectedRow();
  EnableWindow(UpdateButton, row >= 0);
  EnableWindow(RemoveButton, row >= 0);
  if (row < 0 || row >= ItemCount) return;
  const TItem& item = Database[static_cast<size_t>(row)];
  SetWindowTextA(NameEdit, item.Name.c_str());
  SetWindowTextA(SigEdit, item.Sig.c_str());
  SendMessageA(EpOnlyCheck, BM_SETCHECK, item.EpOnly ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace

void AddColumns() {
  for (int column = 0; column < kColumnCount; ++column) {
    LVCOLUMNA info = {};
    info.mask = LVCF_WIDTH | LVCF_TEXT;
    info.cx = kColumns[column].width;
    info.pszText = const_cast<char*>(kColumns[column].header);
    SendMessageA(SigList, LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&info));
  }
}

LRESULT OnSigListNotify(const NMHDR* header) {
  KeepColumnsWide();
  switch (header->code) {
    case LVN_GETDISPINFOA:
      AnswerDisplayText(reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header)));
      break;
    case LVN_COLUMNCLICK:
      OnHeaderClick(reinterpret_cast<const NMLISTVIEW*>(header));
      break;
    case NM_CLICK:
    case NM_RETURN:
    case NM_KEYDOWN:
      OnSelectionPicked();
      break;
    default:
      break;
  }
  return 0;
}

// A search for the selected row walks the rows one by one in some list
// views (all 50,000 when none is selected), so the cheap answers come first:
// nothing selected, or the focused row, which is the selected one whenever
// the editor or a click chose it.
int SelectedRow() {
  if (SendMessageA(SigList, LVM_GETSELECTEDCOUNT, 0, 0) == 0) return -1;
  const int focused = static_cast<int>(
      SendMessageA(SigList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED | LVNI_SELECTED));
  if (focused >= 0) return focused;
  return static_cast<int>(SendMessageA(SigList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

namespace {

void SetRowState(int row, UINT state, UINT mask) {
  LVITEMA item = {};
  item.stateMask = mask;
  item.state = state;
  SendMessageA(SigList, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

// Selecting a row while another is still selected makes some list views
// clear the old selection by visiting every row; clearing the old row first
// keeps a move of the selection to two rows' work.
void SelectRow(int row) {
  const int previous = SelectedRow();
  if (previous >= 0 && previous != row) SetRowState(previous, 0, LVIS_SELECTED);
  SetRowState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED | LVIS_CUT | LVIS_DROPHILITED);
}

void ScrollRowIntoView(int row) { SendMessageA(SigList, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE); }

void RefreshList() {
  if (ItemCount == 0) return;
  const int selected = SelectedRow();
  SortDatabase();
  SendMessageA(SigList, LVM_DELETEALLITEMS, 0, 0);
  SendMessageA(SigList, LVM_SETITEMCOUNT, static_cast<WPARAM>(ItemCount), 0);
  SigTotal = ItemCount;
  if (selected >= 0) {
    SelectRow(selected);
    ScrollRowIntoView(selected);
  }
  ShowStatus("");
}

void ShowStatus(const std::string& text) {
  if (!StatusLine) return;
  const std::string line = "Status : " + StatusText(text);
  // Rows repaint the status on every paint of the focused row: only a change
  // is written, so painting does not feed on itself.
  if (line != GetWindowString(StatusLine)) SetWindowTextA(StatusLine, line.c_str());
  UpdateWindow(StatusLine);
}

}  // namespace quillo
