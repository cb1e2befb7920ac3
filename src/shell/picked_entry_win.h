// The entry the editor's Name, Sig and EP Only fields were filled from. The
// fields follow the list's selection: whenever it moves to another entry
// (a click, the keys, Find, Find Next) they show that entry, and Update and
// Remove work on it alone, only while its row is selected.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>

namespace quillo {

// The store slot the fields were last filled from; -1 when they hold no
// entry's values. The list refresh carries it through every sort.
extern int32_t PickedSlot;

// LVN_ITEMCHANGED of the list: a row that gains the selection fills the
// fields, unless its entry is the one they already came from (so what the
// user typed survives a re-sort); Update and Remove follow the selection.
void OnListItemChanged(const NMLISTVIEW* change);
// Fills the fields from `row` even when they already came from it (a click
// or Enter on the row), and enables Update and Remove.
void PickRow(int row);
// The slot Update and Remove work on: the picked entry while its row is the
// selected one; -1 otherwise.
int32_t ActiveSlot();
// The fields were cleared: no entry is picked and no row stays selected.
void ForgetPick();
// Update and Remove are enabled exactly while a row is selected.
void EnableRowCommands(bool rowSelected);

}  // namespace quillo
