// The seam between the store's operations and the screen. The core never
// shows anything itself: it calls these, which the editor fills when it opens
// and tests fill with recorders. Every hook has a harmless default
// (ui_defaults.cpp).
#pragma once

#include <string>

namespace quillo {

enum class NoticeKind { Info, Warning, Error };

// Answers of the duplicate prompt: 0 closed, 1 "&Remove All", 2 "&Yes",
// 3 "&No", 4 "&Keep All".
enum DupeAnswer { DupeClosed = 0, DupeRemoveAll = 1, DupeYes = 2, DupeNo = 3, DupeKeepAll = 4 };

struct UiHooks {
  // The status line: a progress text, or an empty text for the counts line.
  void (*ShowStatus)(const std::string& text);
  int (*AskDuplicate)(const std::string& question, const std::string& caption);
  void (*Notify)(NoticeKind kind, const std::string& caption, const std::string& text);
  bool (*AskYesNo)(const std::string& caption, const std::string& text);
  // Bring the list in line with the store (compaction and sort included).
  void (*RefreshList)();
};

extern UiHooks Ui;
// Puts the defaults back (no screen: statuses dropped, prompts answered 0/no,
// the refresh does the store's half of it, RefreshStore).
void ResetUiHooks();

}  // namespace quillo
