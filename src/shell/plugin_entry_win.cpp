// The two exports the host knows, and the library's start and end.
#include <windows.h>
#include <commctrl.h>

#include "database/store.h"
#include "epsig/ep_sig_window_win.h"
#include "options/options.h"
#include "options/options_registry_win.h"
#include "shell/editor_controls_win.h"
#include "shell/editor_search_win.h"
#include "shell/editor_win.h"
#include "shell/list_search.h"
#include "support/module_win.h"
#include "support/text.h"
#include "support/tracked.h"
#include "support/version.h"

namespace quillo {

HINSTANCE ModuleInstance = nullptr;

namespace {

bool LibraryStarted = false;
bool EditorOpen = false;
std::string LibraryDisplayName;

std::string ProcessImagePath() {
  char buffer[MAX_PATH * 4] = {};
  const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer - 1);
  return std::string(buffer, n);
}

// Runs once, before the first export does anything. Kept out of DllMain so
// that no registry or window work happens under the loader lock.
void LibraryStart() {
  if (LibraryStarted) return;
  LibraryStarted = true;
  SetHostExePath(ProcessImagePath());
  SplitCommandLine(GetCommandLineA());
  LoadOptions();
  InitCommonControls();
  LibraryDisplayName = DisplayName();
}

// Releases what the units keep for the life of the library.
void LibraryEnd() {
  Options = TOptions();
  LastFindText.clear();
  ExaminedFile.clear();
  ResetEpSigWindow();
  ResetStore();
  TrackedFreeAll();
}

}  // namespace

}  // namespace quillo

using namespace quillo;

extern "C" const char* __cdecl LoadDll() {
  LibraryStart();
  return LibraryDisplayName.c_str();
}

extern "C" int __cdecl DoMyJob(HWND owner, const char* path, DWORD, DWORD) {
  LibraryStart();
  if (EditorOpen) {
    // One editor at a time: all editor state exists once.
    if (MainWnd) SetForegroundWindow(MainWnd);
    return 1;
  }
  EditorOpen = true;
  ShowEditor(owner, path ? std::string(path) : std::string());
  Database.clear();
  Database.shrink_to_fit();
  ReleaseNameIndex();
  EditorOpen = false;
  SetForegroundWindow(owner);
  return 1;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    ModuleInstance = instance;
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr && LibraryStarted) {
    LibraryEnd();  // only on FreeLibrary; at process exit the system reclaims everything
  }
  return TRUE;
}
