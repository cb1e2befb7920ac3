#include "shell/sig_list_win.h"

#include <commctrl.h>

#include "database/list_order.h"
#include "database/store.h"
#include "shell/editor_controls_win.h"
#include "shell/editor_search_win.h"
#include "shell/list_search.h"
#include "shell/picked_entry_win.h"
#include "shell/row_texts.h"
#include "support/window_recipe_win.h"

namespace quillo {

namespace {

constexpr int MinColumnWidth = 60;

struct TColumnRow {
  const char* header;
  int width;
};
constexpr TColumnRow Columns[ColumnCount] = {{"Name", 220}, {"Sig Bytes", 450}, {"EP", 60}, {"Rating", 110}};

void KeepColumnsWide() {
  for (int column = 0; column < ColumnCount; ++column)
    if (SendMessageA(SigList, LVM_GETCOLUMNWIDTH, column, 0) < MinColumnWidth)
      SendMessageA(SigList, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(MinColumnWidth, 0));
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

// A click in the list: the buttons that need a row follow the selection,
// and the selected entry fills the fields.
void OnRowClicked() {
  const int row = SelectedRow();
  EnableRowCommands(row >= 0);
  PickRow(row);
}

// Enter in the list: the focused row, selected if it was not, fills the
// fields.
void OnEnter() {
  const int row = FocusedRow();
  if (row < 0) return;
  if (SelectedRow() != row) SelectRow(row);
  PickRow(row);
}

// Letters typed while the list has the focus: the list asks which row
// starts with them. Answered with 0, it would jump to the first row.
LRESULT AnswerTypeAhead(const NMLVFINDITEMA* find) {
  if (!(find->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find->lvfi.psz) return -1;
  return FindNamePrefixWrapping(find->lvfi.psz, find->iStart);
}

LRESULT AnswerTypeAhead(const NMLVFINDITEMW* find) {
  if (!(find->lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find->lvfi.psz) return -1;
  char text[256] = {};
  WideCharToMultiByte(CP_ACP, 0, find->lvfi.psz, -1, text, sizeof text - 1, nullptr, nullptr);
  return FindNamePrefixWrapping(text, find->iStart);
}

WNDPROC ListKeysNext = nullptr;

// The editor's loop hands keys to the dialog manager first, which takes
// Enter for a default button; the list asks for Enter, so that it reaches
// the list and comes back as NM_RETURN.
LRESULT CALLBACK ListKeysProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CallWindowProcA(ListKeysNext, window, message, wParam, lParam);
  if (message != WM_GETDLGCODE || !lParam) return result;
  const MSG* key = reinterpret_cast<const MSG*>(lParam);
  return key->message == WM_KEYDOWN && key->wParam == VK_RETURN ? result | DLGC_WANTMESSAGE : result;
}

}  // namespace

void TakeEnterInList() {
  ListKeysNext = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(SigList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListKeysProc)));
}

void AddColumns() {
  for (int column = 0; column < ColumnCount; ++column) {
    LVCOLUMNA info = {};
    info.mask = LVCF_WIDTH | LVCF_TEXT;
    info.cx = Columns[column].width;
    info.pszText = const_cast<char*>(Columns[column].header);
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
    case LVN_ITEMCHANGED:
      OnListItemChanged(reinterpret_cast<const NMLISTVIEW*>(header));
      break;
    case NM_CLICK:
    case NM_KEYDOWN:
      OnRowClicked();
      break;
    case NM_RETURN:
      OnEnter();
      break;
    case LVN_ODFINDITEMA:
      return AnswerTypeAhead(reinterpret_cast<const NMLVFINDITEMA*>(header));
    case LVN_ODFINDITEMW:
      return AnswerTypeAhead(reinterpret_cast<const NMLVFINDITEMW*>(header));
    default:
      break;
  }
  return 0;
}

// The selected row and the entry the fields came from are carried through
// the compaction and the sort, so the selection stays on its entry.
void RefreshList() {
  if (ItemCount == 0) return;
  int selected = SelectedRow();
  RefreshStore({&selected, &PickedSlot});
  SendMessageA(SigList, LVM_DELETEALLITEMS, 0, 0);
  SendMessageA(SigList, LVM_SETITEMCOUNT, static_cast<WPARAM>(ItemCount), 0);
  if (selected >= 0) {
    SelectRow(selected);
    ScrollRowIntoView(selected);
  }
  EnableRowCommands(selected >= 0);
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
