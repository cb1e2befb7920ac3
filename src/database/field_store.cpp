/*
 * Turns the editor's raw field texts into one stored slot. Both texts are cut to MaxFieldChars and
 * trimmed; the signature is also run through FormatSig and trimmed again, so the emptiness checks
 * see exactly what would be stored.
 */
#include "database/field_store.h"

#include <string>

#include "database/sigtext.h"
#include "database/store.h"
#include "database/ui_hooks.h"

namespace quillo {

bool StoreFieldTexts(int32_t index, std::string_view nameText, std::string_view sigText, bool epOnly, bool isNew) {
  const std::string name(TrimSpaces(nameText.substr(0, MaxFieldChars)));
  const std::string sig(TrimSpaces(FormatSig(TrimSpaces(sigText.substr(0, MaxFieldChars)))));
  if (name.empty()) {
    Ui.Notify(NoticeKind::Error, "Error", "Signature has no name!");
    return false;
  }
  if (sig.empty()) {
    Ui.Notify(NoticeKind::Error, "Error", "Signature is blank!");
    return false;
  }
  if (index < 0 || index >= ItemCount) return false;
  TItem& item = Database[static_cast<size_t>(index)];
  // Reached only after every check has passed, so NoteStoreChange runs before the first field is
  // written and never for a refused edit.
  NoteStoreChange();
  item.Name = name;
  item.Sig = sig;
  item.EpOnly = epOnly;
  RecountNeeded = true;
  NotSaved = true;
  if (isNew) Ui.RefreshList();
  return true;
}

}  // namespace quillo
