// The signature list: its columns, the texts and notifications it asks the
// editor for, its refresh after a change of the store, and the status line.
#pragma once

#include <windows.h>

#include <string>

namespace quillo {

// Inserts the four columns (once, while the editor is built).
void AddColumns();
// WM_NOTIFY from the list: column minimum, display texts, header clicks,
// selection. Returns the notification's answer.
LRESULT OnSigListNotify(const NMHDR* header);
// Lets Enter through the editor's dialog keys to the list (once the list is
// made).
void TakeEnterInList();
// Brings the list in line with the store: compaction and sort, the new row
// count, the selected entry selected again wherever the sort put it, the
// counts line.
void RefreshList();
// The status line: "Status : " + the text, or the counts line for an empty
// text; repainted at once.
void ShowStatus(const std::string& text);

}  // namespace quillo
