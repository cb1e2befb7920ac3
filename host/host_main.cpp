// Stand-in host: loads Quillo.DLL from its own folder, asks it for its name
// and runs it on the file named on the command line, from a dialog-like
// window of its own, the way the real host does.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

using LoadDllFn = const char*(__cdecl*)();
using DoMyJobFn = int(__cdecl*)(HWND, const char*, DWORD, DWORD);

std::string OwnFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const std::string dll = OwnFolder() + "Quillo.DLL";
  HMODULE module = LoadLibraryA(dll.c_str());
  if (!module) {
    MessageBoxA(nullptr, ("Cannot load " + dll).c_str(), "Host", MB_ICONHAND);
    return 2;
  }
  auto loadDll = reinterpret_cast<LoadDllFn>(GetProcAddress(module, "LoadDll"));
  auto doMyJob = reinterpret_cast<DoMyJobFn>(GetProcAddress(module, "DoMyJob"));
  if (!loadDll || !doMyJob) {
    MessageBoxA(nullptr, "Quillo.DLL lacks its exports", "Host", MB_ICONHAND);
    return 2;
  }
  const std::string name = loadDll();
  HWND dialog = CreateWindowExA(0, "STATIC", ("Host - " + name).c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                                400, 120, nullptr, nullptr, nullptr, nullptr);
  // The examined file is the first argument, as the real host passes it.
  const char* examined = __argc > 1 ? __argv[1] : "";
  const int result = doMyJob(dialog, examined, 0, 0);
  DestroyWindow(dialog);
  FreeLibrary(module);
  return result == 1 ? 0 : 1;
}
