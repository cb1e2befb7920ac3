/*
 * Runs the signature editor window, from registering its class to its destruction. ShowEditor
 * registers the class, holds the GDI scope, clears the store and creates MainWnd. If that works,
 * it hands the window to RunEditorWindow, which points the Ui hooks at the editor for the run and
 * builds the controls with the scope's fonts. It then sets their first states, makes the mark DCs
 * once the window is painted, loads the database into the list and loops until the window is
 * destroyed. EditorWndProc sends each message to a small handler; the list rows and labels are
 * owner-drawn through WM_MEASUREITEM and WM_DRAWITEM.
 */
#include "shell/editor_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include "database/dupe_prompt_win.h"
#include "database/store.h"
#include "database/ui_hooks.h"
#include "database/userdb.h"
#include "options/options.h"
#include "shell/editor_commands_win.h"
#include "shell/editor_controls_win.h"
#include "shell/editor_gdi_win.h"
#include "shell/picked_entry_win.h"
#include "shell/sig_list_win.h"
#include "shell/sig_row_paint_win.h"
#include "support/files.h"
#include "support/module_win.h"
#include "support/version.h"
#include "support/window_recipe_win.h"

namespace quillo {

namespace {

LRESULT CALLBACK EditorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// WS_EX_ACCEPTFILES lets files dropped on the window arrive as WM_DROPFILES for
// ImportDroppedFiles.
const WindowRecipe EditorRecipe = {"MainSigEditorWindowClass", EditorWndProc, CS_PARENTDC | CS_DROPSHADOW,
                                   WS_EX_ACCEPTFILES,
                                   WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX |
                                       WS_MAXIMIZEBOX,
                                   900, 600};

// ---- the store's screen (the Ui hooks) while the editor is open ----

UINT IconOf(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::Info: return MB_ICONINFORMATION;
    case NoticeKind::Warning: return MB_ICONEXCLAMATION;
    // Any kind other than Info and Warning is shown as a topmost error box.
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
  // Re-enables only what it disabled, and only if the window still exists once the prompt returns.
  if (wasEnabled && IsWindow(MainWnd)) {
    EnableWindow(MainWnd, TRUE);
    SetForegroundWindow(MainWnd);
  }
  return answer;
}

// Points the hooks at the open editor; the screenless defaults come back
// when the scope ends.
class EditorUiHooksScope {
 public:
  EditorUiHooksScope() {
    Ui.ShowStatus = ShowStatus;
    Ui.Notify = NotifyBox;
    Ui.AskYesNo = AskYesNoBox;
    Ui.AskDuplicate = AskDuplicateBox;
    Ui.RefreshList = RefreshList;
  }
  ~EditorUiHooksScope() { ResetUiHooks(); }
  EditorUiHooksScope(const EditorUiHooksScope&) = delete;
  EditorUiHooksScope& operator=(const EditorUiHooksScope&) = delete;
};

// ---- message handlers ----

void OnCreate(HWND window) {
  NotSaved = false;
  DragAcceptFiles(window, TRUE);
}

void OnDestroy(HWND window) {
  DeleteListFont();
  DragAcceptFiles(window, FALSE);
  // Posts WM_QUIT so that the run's loop can end once the window is gone.
  PostQuitMessage(0);
}

void OnMeasureItem(MEASUREITEMSTRUCT* item) {
  if (item->CtlType == ODT_LISTVIEW) MeasureSigRow(item);
}

void OnDrawItem(const DRAWITEMSTRUCT* item) {
  if (item->CtlType == ODT_STATIC) {
    DrawOwnerLabel(item);
  } else if (item->CtlType == ODT_LISTVIEW) {
    DrawSigRow(item->hDC, item->rcItem, static_cast<int>(item->itemID), IsHighlightedState(item->itemState));
  }
}

LRESULT OnNotify(const NMHDR* header) {
  // Only the signature list's notifications are handled; any other returns 0.
  if (header->hwndFrom == SigList && SigList) return OnSigListNotify(header);
  return 0;
}

LRESULT CALLBACK EditorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnCreate(window); return 0;
    case WM_DESTROY: OnDestroy(window); return 0;
    case WM_SIZE: LayoutControls(window, wParam); return 0;
    // Closing goes through ClosePrompt rather than DefWindowProc, so the window stays unless
    // ClosePrompt destroys it.
    case WM_CLOSE: ClosePrompt(); return 0;
    case WM_DROPFILES: ImportDroppedFiles(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_MEASUREITEM: OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); return 0;
    case WM_DRAWITEM: OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return 0;
    // The handler's result is returned, since some list view notifications read it.
    case WM_NOTIFY: return OnNotify(reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND: OnEditorCommand(reinterpret_cast<HWND>(lParam)); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// ---- the run ----

HWND CreateEditorWindow(HWND owner) {
  const std::string title = " Sig Editor " + VersionText();
  HWND window = CreateRecipeWindow(EditorRecipe, title.c_str(), owner);
  if (window && Options.OnTop) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return window;
}

void SetInitialControlStates() {
  SendMessageA(EpOnlyCheck, BM_SETCHECK, BST_CHECKED, 0);
  PickedSlot = -1;
  EnableRowCommands(false);
  // DisAsmEpButton is enabled only when ExaminedFile names an existing file.
  EnableWindow(DisAsmEpButton, IsFile(ExaminedFile));
}

void LoadIntoList() {
  // The wait cursor shows while the database loads, then the previous cursor comes back.
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  LoadDatabase("");
  AddColumns();
  RefreshList();
  SetCursor(previous);
}

void RunEditorWindow(const EditorGdiScope& gdi) {
  const EditorUiHooksScope hooks;
  CreateEditorControls(MainWnd, gdi.Fonts());
  TakeEnterInList();
  SetInitialControlStates();
  UpdateWindow(MainWnd);
  // Comes after UpdateWindow, so the window has been painted when the DCs are made compatible with
  // its DC.
  CreateMarkDcs(MainWnd);
  LoadIntoList();
  SetFocus(FindEdit);
  RunWindowLoop(MainWnd);
}

}  // namespace

void ShowEditor(HWND owner, const std::string& examinedFile) {
  ExaminedFile = examinedFile;
  const WindowClassScope windowClass(EditorRecipe, LoadIconA(ModuleInstance, "MAINICON"));
  // Made before the window and released after it, so the fonts outlive every control that uses
  // them.
  const EditorGdiScope gdi;
  ClearDatabase();
  MainWnd = CreateEditorWindow(owner);
  if (MainWnd) RunEditorWindow(gdi);
  // Runs whether or not the window was created, so no control or window handle survives the call.
  ForgetEditorControls();
  MainWnd = nullptr;
}

}  // namespace quillo
