/*
 * Gathers the Name and Sig texts and the EP Only check state, hands them to StoreFieldTexts and,
 * after an update, sets the list's row count again.
 */
#include "shell/field_store_win.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "database/field_store.h"
#include "database/store.h"
#include "shell/editor_controls_win.h"

namespace quillo {

bool StoreFromFields(int32_t index, bool isNew) {
  const std::string name = ReadFieldText(NameEdit);
  const std::string sig = ReadFieldText(SigEdit);
  const bool epOnly = SendMessageA(EpOnlyCheck, BM_GETCHECK, 0, 0) == BST_CHECKED;
  if (!StoreFieldTexts(index, name, sig, epOnly, isNew)) return false;
  if (!isNew) SendMessageA(SigList, LVM_SETITEMCOUNT, static_cast<WPARAM>(ItemCount), 0);
  return true;
}

}  // namespace quillo
