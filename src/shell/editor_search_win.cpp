#include "shell/editor_search_win.h"

#include <windows.h>
#include <commctrl.h>

#include "database/store.h"
#include "shell/editor_controls_win.h"
#include "shell/list_search.h"

namespace quillo {

std::string LastFindText;

namespace {

// Selects and focuses `row` and scrolls so that it sits about in the middle
// of the visible rows when the list has to scroll down to it.
//
// One scroll to where showing the row would leave the list, then the
// selection: each scroll redraws the scroll bar and the rows, which is slow
// on some systems, and a list view may scroll to a row given the focus
// outside the view on its own.
void ShowFoundRow(int row) {
  const int top = static_cast<int>(SendMessageA(SigList, LVM_GETTOPINDEX, 0, 0));
  const int perPage = static_cast<int>(SendMessageA(SigList, LVM_GETCOUNTPERPAGE, 0, 0));
  const int target = FoundRowTop(row, top, perPage, ItemCount);
  RECT first = {LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(SigList, LVM_GETITEMRECT, static_cast<WPARAM>(top), reinterpret_cast<LPARAM>(&first));
  const int rowHeight = first.bottom - first.top;
  if (target != top && rowHeight > 0)
    SendMessageA(SigList, LVM_SCROLL, 0, static_cast<LPARAM>(target - top) * rowHeight);
  SelectRow(row);
  if (rowHeight <= 0) ScrollRowIntoView(row);
}

}  // namespace

void FindInList() {
  const std::string text = ReadFieldText(FindEdit);
  if (text == LastFindText) return;
  LastFindText = text;
  int row = 0;
  if (!text.empty() && ItemCount > 0) {
    row = FindSigByName(text, 0);
    if (row < 0) return;
  }
  ShowFoundRow(row);
}

void ReRunSearch() {
  LastFindText.clear();
  FindInList();
}

void FindNext() {
  const int from = SelectedRow() + 1;
  const int row = FindSigByName(ReadFieldText(FindEdit), from);
  if (row >= 0) ShowFoundRow(row);
  else ReRunSearch();
}

}  // namespace quillo
