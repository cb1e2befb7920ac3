#include "shell/editor_ui_hooks_win.h"

#include <windows.h>

#include "database/dupe_prompt_win.h"
#include "database/ui_hooks.h"
#include "shell/editor_win.h"
#include "shell/sig_list_win.h"

namespace quillo {

namespace {

UINT IconOf(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::Info: return MB_ICONINFORMATION;
    case NoticeKind::Warning: return MB_ICONEXCLAMATION;
    default: return MB_ICONHAND | MB_TOPMOST;
  }
}

void NotifyBox(NoticeKind kind, const std::string& caption, const std::string& text) {
  MessageBoxA(MainWnd, text.c_str(), caption.c_str(), MB_OK | IconOf(kind));
}

bool AskYesNoBox(const std::string& caption, const std::string& text) {
  return MessageBoxA(MainWnd, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The duplicate scan indexes the store while its prompt is open: the editor
// is disabled meanwhile, so that no command can move the slots under it.
int AskDuplicateBox(const std::string& question, const std::string& caption) {
  const bool wasEnabled = IsWindowEnabled(MainWnd);
  if (wasEnabled) EnableWindow(MainWnd, FALSE);
  const int answer = ShowDupePrompt(MainWnd, question, caption, "&Remove All|&Yes|&No|&Keep All");
  if (wasEnabled && IsWindow(MainWnd)) {
    EnableWindow(MainWnd, TRUE);
    SetForegroundWindow(MainWnd);
  }
  return answer;
}

}  // namespace

void InstallEditorUiHooks() {
  Ui.ShowStatus = ShowStatus;
  Ui.Notify = NotifyBox;
  Ui.AskYesNo = AskYesNoBox;
  Ui.AskDuplicate = AskDuplicateBox;
  Ui.RefreshList = RefreshList;
}

void RemoveEditorUiHooks() { ResetUiHooks(); }

}  // namespace quillo
