#include "shell/editor_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include "database/store.h"
#include "database/userdb.h"
#include "options/options.h"
#include "shell/editor_commands_win.h"
#include "shell/editor_controls_win.h"
#include "shell/editor_resources_win.h"
#include "shell/editor_ui_hooks_win.h"
#include "shell/picked_entry_win.h"
#include "shell/rating_marks_win.h"
#include "shell/sig_list_win.h"
#include "shell/sig_row_paint_win.h"
#include "shell/version.h"
#include "support/files.h"
#include "support/module_win.h"
#include "support/window_recipe_win.h"

namespace quillo {

HWND MainWnd = nullptr;
std::string ExaminedFile;

namespace {

constexpr const char* kEditorClass = "MainSigEditorWindowClass";
constexpr int kEditorWidth = 900;
constexpr int kEditorHeight = 600;
constexpr DWORD kEditorStyle = WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// ---- message handlers ----

void OnCreate(HWND window) {
  NotSaved = false;
  DragAcceptFiles(window, TRUE);
}

void OnDestroy(HWND window) {
  DeleteListFont();
  DragAcceptFiles(window, FALSE);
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
  if (header->hwndFrom == SigList && SigList) return OnSigListNotify(header);
  return 0;
}

LRESULT CALLBACK EditorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnCreate(window); return 0;
    case WM_DESTROY: OnDestroy(window); return 0;
    case WM_SIZE: LayoutControls(window, wParam); return 0;
    case WM_CLOSE: ClosePrompt(); return 0;
    case WM_DROPFILES: ImportDroppedFiles(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_MEASUREITEM: OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)); return 0;
    case WM_DRAWITEM: OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return 0;
    case WM_NOTIFY: return OnNotify(reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND: OnEditorCommand(reinterpret_cast<HWND>(lParam)); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// ---- the run ----

HWND CreateEditorWindow(HWND owner) {
  const POINT at = CenteredOrigin(kEditorWidth, kEditorHeight);
  const std::string title = " Sig Editor " + VersionText;
  HWND window = CreateWindowExA(WS_EX_ACCEPTFILES, kEditorClass, title.c_str(), kEditorStyle, at.x, at.y, kEditorWidth,
                                kEditorHeight, owner, nullptr, ModuleInstance, nullptr);
  if (window && Options.OnTop) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return window;
}

void SetInitialControlStates() {
  SendMessageA(EpOnlyCheck, BM_SETCHECK, BST_CHECKED, 0);
  PickedSlot = -1;
  EnableRowCommands(false);
  EnableWindow(DisAsmEpButton, IsFile(ExaminedFile));
}

void LoadIntoList() {
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  LoadDatabase("");
  AddColumns();
  RefreshList();
  SetCursor(previous);
}

}  // namespace

void ShowEditor(HWND owner, const std::string& examinedFile) {
  ExaminedFile = examinedFile;
  LoadRatingBitmaps();
  RegisterWindowClass(kEditorClass, EditorWndProc, CS_PARENTDC | CS_DROPSHADOW, LoadIconA(ModuleInstance, "MAINICON"));
  const EditorFonts fonts = CreateEditorFonts();
  ClearDatabase();
  MainWnd = CreateEditorWindow(owner);
  if (MainWnd) {
    InstallEditorUiHooks();
    CreateEditorControls(MainWnd, fonts);
    TakeEnterInList();
    SetInitialControlStates();
    UpdateWindow(MainWnd);
    CreateMarkDcs(MainWnd);
    LoadIntoList();
    SetFocus(FindEdit);
    RunWindowLoop(MainWnd);
  }
  RemoveEditorUiHooks();
  ForgetEditorControls();
  MainWnd = nullptr;
  DeleteListFont();
  DeleteRatingMarks();
  ReleaseEditorResources();
  UnregisterWindowClass(kEditorClass);
}

}  // namespace quillo
