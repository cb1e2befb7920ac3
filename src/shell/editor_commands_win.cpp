#include "shell/editor_commands_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include <functional>
#include <string>

#include "database/cleanup.h"
#include "database/field_store.h"
#include "database/import.h"
#include "database/rating.h"
#include "database/sigtext.h"
#include "database/store.h"
#include "database/userdb.h"
#include "disasm/disasm_win.h"
#include "epsig/ep_sig_window_win.h"
#include "options/options_win.h"
#include "shell/about_win.h"
#include "shell/editor_controls_win.h"
#include "shell/editor_search_win.h"
#include "shell/picked_entry_win.h"
#include "shell/sig_list_win.h"
#include "support/clipboard.h"
#include "support/text.h"
#include "support/window_recipe_win.h"

namespace quillo {

namespace {

// ---- the secondary windows ----

// The editor's secondary windows are not modal, so their commands can be
// given again while one is open: each window is opened once at a time.
enum class SecondaryWindow { About, Options, EpSig, DisAsm };

struct TSecondaryRow {
  const char* className;
  bool open;
};
TSecondaryRow SecondaryWindows[] = {
    {AboutWindowClass, false}, {OptionsWindowClass, false}, {EpSigWindowClass, false}, {DisAsmWindowClass, false}};

struct TClassSearch {
  const char* className;
  HWND found;
};

BOOL CALLBACK MatchClass(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<TClassSearch*>(param);
  char name[128] = {};
  GetClassNameA(window, name, sizeof name);
  if (lstrcmpiA(name, search->className) != 0) return TRUE;
  search->found = window;
  return FALSE;
}

void BringToFront(const char* className) {
  TClassSearch search{className, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), MatchClass, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return;
  if (IsIconic(search.found)) ShowWindow(search.found, SW_RESTORE);
  SetForegroundWindow(search.found);
}

// Runs `open` (which returns when its window has closed) unless that window
// is already open; then its window is brought to the front instead, so that
// no second one runs on the same globals.
void OpenSecondary(SecondaryWindow which, const std::function<void()>& open) {
  TSecondaryRow& row = SecondaryWindows[static_cast<int>(which)];
  if (row.open) {
    BringToFront(row.className);
    return;
  }
  row.open = true;
  open();
  row.open = false;
}

// ---- the fields ----

// Reads the Name and Sig fields and the EP Only box and stores them into
// slot `index` (see StoreFieldTexts). True when stored; false after
// "Signature has no name!" or "Signature is blank!". An update (isNew false)
// sets the list's row count again, which redraws it without sorting.
bool StoreFromFields(int32_t index, bool isNew) {
  const std::string name = ReadFieldText(NameEdit);
  const std::string sig = ReadFieldText(SigEdit);
  const bool epOnly = SendMessageA(EpOnlyCheck, BM_GETCHECK, 0, 0) == BST_CHECKED;
  if (!StoreFieldTexts(index, name, sig, epOnly, isNew)) return false;
  if (!isNew) SendMessageA(SigList, LVM_SETITEMCOUNT, static_cast<WPARAM>(ItemCount), 0);
  return true;
}

void FocusFind() { SetFocus(FindEdit); }

// The fields then come from no entry, so no row stays selected either.
void ClearEditFields() {
  ClearTextBuffer();
  SetWindowTextA(NameEdit, "");
  SetWindowTextA(SigEdit, "");
  SendMessageA(EpOnlyCheck, BM_SETCHECK, BST_CHECKED, 0);
  ForgetPick();
}

void ShowCounts() {
  RecountNeeded = true;
  ShowStatus("");
}

// "Sig matches N other sigs!" with the question for `action` ("add" or
// "update"); true to go on.
bool ConfirmMatches(int32_t matches, const char* action) {
  if (matches <= 0) return true;
  const std::string text = "Sig matches " + Int64ToStr(matches) + " other sigs!" + Crlf + "Do you still want to " +
                           action + " it ?";
  return MessageBoxA(MainWnd, text.c_str(), "Warning", MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void GetEpSigCommand() {
  OpenSecondary(SecondaryWindow::EpSig, [] {
    const std::string sig = TrimChar(FormatSig(ShowGetEpSig(MainWnd, ExaminedFile)), ' ');
    if (sig.empty() || !IsWindow(MainWnd)) return;
    SetWindowTextA(SigEdit, sig.c_str());
    SendMessageA(EpOnlyCheck, BM_SETCHECK, BST_CHECKED, 0);
  });
  FocusFind();
}

void AddCommand() {
  const std::string sig = FormatSig(ReadFieldText(SigEdit));
  if (ConfirmMatches(CountSigMatches(sig), "add")) {
    const int32_t slot = AppendItem();
    if (StoreFromFields(slot, true)) {
      ClearEditFields();
      ShowCounts();
      ReRunSearch();
    }
  }
  FocusFind();
}

// Overwrites the entry the fields came from; the entry is not one of the
// signatures its own signature matches.
void UpdateCommand() {
  const int32_t slot = ActiveSlot();
  if (slot >= 0) {
    const std::string sig = FormatSig(ReadFieldText(SigEdit));
    const bool confirmed = ConfirmMatches(CountSigMatches(sig, slot), "update");
    if (confirmed && slot == ActiveSlot() && StoreFromFields(slot, false)) ShowCounts();
  }
  FocusFind();
}

// Empties the entry the fields came from. The fields are cleared first, so
// that a row the search then selects fills them again.
void RemoveCommand() {
  const int32_t slot = ActiveSlot();
  ClearEditFields();
  if (slot >= 0) {
    EmptyItem(slot);
    RecountNeeded = true;
    NotSaved = true;
    RefreshList();
    ReRunSearch();
  }
  ShowStatus("");
  FocusFind();
}

void RemDupesCommand() {
  RemoveDuplicates();
  ReRunSearch();
  FocusFind();
}

void RemDodgyCommand() {
  RemoveDodgy();
  ReRunSearch();
  FocusFind();
}

void SaveCommand() {
  SaveDatabase();
  ShowCounts();
  FocusFind();
}

void AboutCommand() {
  OpenSecondary(SecondaryWindow::About, [] { ShowAbout(MainWnd); });
  FocusFind();
}

void ExitCommand() { SendMessageA(MainWnd, WM_CLOSE, 0, 0); }

void OptionsCommand() {
  OpenSecondary(SecondaryWindow::Options, [] { ShowOptionsWindow(MainWnd, SigList); });
  FocusFind();
}

void DisAsmCommand() {
  const std::string sig = ReadFieldText(SigEdit);
  if (sig.empty()) {
    MessageBoxA(MainWnd, "You must select a sig before viewing disassembly..", "Info..", MB_OK | MB_ICONINFORMATION);
  } else if (IsDodgy(sig)) {
    const std::string text = "Sig is dodgy - " + DodgyReason(sig);
    MessageBoxA(MainWnd, text.c_str(), "Error", MB_OK | MB_ICONHAND);
  } else {
    OpenSecondary(SecondaryWindow::DisAsm, [&] {
      const std::string held = FormatSig(ShowDisAsm(MainWnd, sig, GetWindowString(NameEdit)));
      if (held != sig && IsWindow(MainWnd)) SetWindowTextA(SigEdit, held.c_str());
    });
  }
  FocusFind();
}

void DisAsmEpCommand() {
  OpenSecondary(SecondaryWindow::DisAsm, [] { ShowDisAsm(MainWnd, std::string(), ExaminedFile); });
  FocusFind();
}

void CopySigCommand() {
  const std::string name = GetWindowString(NameEdit);
  const std::string sig = FormatSig(GetWindowString(SigEdit));
  if (!name.empty() && !sig.empty()) {
    const bool epOnly = SendMessageA(EpOnlyCheck, BM_GETCHECK, 0, 0) == BST_CHECKED;
    CopyTextToClipboard("[" + name + "]" + Crlf + "signature = " + sig + Crlf + "ep_only = " +
                        (epOnly ? "true" : "false") + Crlf);
  }
  FocusFind();
}

// Tested in this order; the first control that matches runs.
const CommandRow EditorCommands[] = {
    {&GetEpSigButton, GetEpSigCommand}, {&AddButton, AddCommand},         {&RemoveButton, RemoveCommand},
    {&UpdateButton, UpdateCommand},     {&RemDupesButton, RemDupesCommand}, {&RemDodgyButton, RemDodgyCommand},
    {&SaveDbButton, SaveCommand},       {&AboutButton, AboutCommand},     {&ExitButton, ExitCommand},
    {&FindNextButton, FindNext},        {&OptionsButton, OptionsCommand}, {&DisAsmButton, DisAsmCommand},
    {&DisAsmEpButton, DisAsmEpCommand}, {&CopySigButton, CopySigCommand}, {&FindEdit, FindInList},
};

}  // namespace

void OnEditorCommand(HWND sender) { RunCommand(EditorCommands, sender); }

void ClosePrompt() {
  if (NotSaved) {
    const int answer = MessageBoxA(MainWnd, "The database has been changed, do you want to save before exiting?",
                                   "Not saved!", MB_YESNO | MB_ICONQUESTION);
    // A save that failed has told the user that the changes are still in the
    // editor: closing now would lose them, so the editor stays open.
    if (answer == IDYES && SaveDatabase() == SaveResult::Failed) {
      ShowCounts();
      return;
    }
  }
  DestroyWindow(MainWnd);
}

void ImportDroppedFiles(HDROP drop) {
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  SetForegroundWindow(MainWnd);
  for (UINT i = 0; i < count; ++i) {
    ClearTextBuffer();
    DragQueryFileA(drop, i, TextBuffer, TextBufferSize);
    ImportSigFile(TextBuffer);
  }
  DragFinish(drop);
}

}  // namespace quillo
