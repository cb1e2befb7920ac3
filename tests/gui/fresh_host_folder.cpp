// Several tests in one process: an emulated Wine process is slow to start,
// so the 32-bit run keeps one test process and empties its folder (the
// host's folder) before each test instead, leaving only the programs.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "gui_harness.h"

namespace gui {

namespace {

bool IsProgram(const std::string& name) {
  for (const char* program : {"gui_tests.exe", "Quillo.DLL", "host.exe"})
    if (lstrcmpiA(name.c_str(), program) == 0) return true;
  return false;
}

// Deletes what `folder` (with a trailing backslash) holds, read-only files
// and subfolders too; the programs stay when `keepPrograms`.
void EmptyFolder(const std::string& folder, bool keepPrograms) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == ".." || (keepPrograms && IsProgram(name))) continue;
    const std::string path = folder + name;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      EmptyFolder(path + "\\", false);
      RemoveDirectoryA(path.c_str());
    } else {
      DeleteFileA(path.c_str());
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

class FreshHostFolder : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { EmptyFolder(HostFolder(), true); }
};

}  // namespace

void EmptyHostFolderBeforeEachTest() { testing::UnitTest::GetInstance()->listeners().Append(new FreshHostFolder); }

}  // namespace gui
