#include "shell/editor_search_win.h"

#include <windows.h>
#include <commctrl.h>

#include "database/store.h"
#include "shell/editor_controls_win.h"
#include "shell/list_search.h"
#include "shell/sig_list_win.h"

namespace quillo {

std::string LastFindText;

void ShowFoundRow(int row) {
  SelectRow(row);
  const int half = static_cast<int>(SendMessageA(SigList, LVM_GETCOUNTPERPAGE, 0, 0)) / 2;
  if (row == 0) {
    ScrollRowIntoView(0);
  } else if (ItemCount - half > row) {
    ScrollRowIntoView(row + half);
    ScrollRowIntoView(row);
  } else {
    ScrollRowIntoView(ItemCount - 1);
  }
}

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
