// The hooks' defaults, for a run without a screen. They sit apart from the
// seam's declaration because the list refresh's default is the store's half
// of it (list_order), which itself shows its statuses through the seam.
#include "database/list_order.h"
#include "database/ui_hooks.h"

namespace quillo {

namespace {
void NoStatus(const std::string&) {}
int NoAnswer(const std::string&, const std::string&) { return DupeClosed; }
void NoNotice(NoticeKind, const std::string&, const std::string&) {}
bool NoYes(const std::string&, const std::string&) { return false; }
void StoreRefresh() { RefreshStore(); }
}  // namespace

UiHooks Ui = {NoStatus, NoAnswer, NoNotice, NoYes, StoreRefresh};

void ResetUiHooks() { Ui = UiHooks{NoStatus, NoAnswer, NoNotice, NoYes, StoreRefresh}; }

}  // namespace quillo
