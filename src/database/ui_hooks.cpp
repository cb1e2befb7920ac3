/*
 * Defines the hook table Ui with screenless defaults: statuses and notices are dropped, prompts
 * are answered DupeClosed or no, and the refresh is RefreshStore. ResetUiHooks puts these back.
 */
#include "database/ui_hooks.h"

#include "database/list_order.h"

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
