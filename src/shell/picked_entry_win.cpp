#include "shell/picked_entry_win.h"

#include "database/store.h"
#include "shell/editor_controls_win.h"

namespace quillo {

int32_t PickedSlot = -1;

namespace {

void FillFields(int row) {
  const TItem& item = Database[static_cast<size_t>(row)];
  SetWindowTextA(NameEdit, item.Name.c_str());
  SetWindowTextA(SigEdit, item.Sig.c_str());
  SendMessageA(EpOnlyCheck, BM_SETCHECK, item.EpOnly ? BST_CHECKED : BST_UNCHECKED, 0);
  PickedSlot = row;
}

bool IsSelected(UINT state) { return (state & LVIS_SELECTED) != 0; }

}  // namespace

void EnableRowCommands(bool rowSelected) {
  EnableWindow(UpdateButton, rowSelected);
  EnableWindow(RemoveButton, rowSelected);
}

// Only the notification's own row is looked at: asking the list which row
// is selected may walk every row while the selection is half moved. A row
// losing the selection to another keeps the row commands enabled: turning
// them off and on again costs two repaints of each button.
void OnListItemChanged(const NMLISTVIEW* change) {
  if (!(change->uChanged & LVIF_STATE) || IsSelected(change->uOldState) == IsSelected(change->uNewState)) return;
  if (SelectionMoving()) return;
  if (IsSelected(change->uNewState) && change->iItem >= 0 && change->iItem < ItemCount) {
    if (change->iItem != PickedSlot) FillFields(change->iItem);
    EnableRowCommands(true);
    return;
  }
  EnableRowCommands(SendMessageA(SigList, LVM_GETSELECTEDCOUNT, 0, 0) > 0);
}

void PickRow(int row) {
  if (row < 0 || row >= ItemCount) return;
  FillFields(row);
  EnableRowCommands(true);
}

int32_t ActiveSlot() {
  const int row = SelectedRow();
  return row >= 0 && row == PickedSlot && row < ItemCount ? row : -1;
}

void ForgetPick() {
  PickedSlot = -1;
  ClearSelection();
  EnableRowCommands(false);
}

}  // namespace quillo
