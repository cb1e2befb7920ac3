// The two exports the host knows, and the library's start and end.
#include <windows.h>
#include <commctrl.h>

#include "database/store.h"
#include "shell/editor_win.h"
#include "shell/library_state.h"
#include "shell/version.h"
#include "support/module_win.h"
#include "support/text.h"
#include "support/tracked.h"

namespace quillo {

HINSTANCE ModuleInstance = nullptr;

namespace {

bool g_started = false;
bool g_editorOpen = false;
std::string g_displayName;

std::string ProcessImagePath() {
  char buffer[MAX_PATH * 4] = {};
  const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer - 1);
  return std::string(buffer, n);
}

// Runs once, before the first export does anything. Kept out of DllMain so
// that no registry or window work happens under the loader lock.
void LibraryStart() {
  if (g_started) return;
  g_started = true;
  SetHostExePath(ProcessImagePath());
  SplitCommandLine(GetCommandLineA());
  StartUnits();
  InitCommonControls();
  CutVersionText();
  g_displayName = DisplayName();
}

void LibraryEnd() {
  EndUnits();
  ResetStore();
  VersionText.clear();
  TrackedFreeAll();
}

}  // namespace

}  // namespace quillo

using namespace quillo;

extern "C" const char* __cdecl LoadDll() {
  LibraryStart();
  return g_displayName.c_str();
}

extern "C" int __cdecl DoMyJob(HWND owner, const char* path, DWORD, DWORD) {
  LibraryStart();
  if (g_editorOpen) {
    // One editor at a time: all editor state exists once.
    if (MainWnd) SetForegroundWindow(MainWnd);
    return 1;
  }
  g_editorOpen = true;
  ShowEditor(owner, path ? std::string(path) : std::string());
  Database.clear();
  Database.shrink_to_fit();
  g_editorOpen = false;
  SetForegroundWindow(owner);
  return 1;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    ModuleInstance = instance;
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr && g_started) {
    LibraryEnd();  // only on FreeLibrary; at process exit the system reclaims everything
  }
  return TRUE;
}
