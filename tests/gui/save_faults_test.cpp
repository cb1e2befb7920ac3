// Saving when the disk says no: each failed save leaves the previous
// UserDB.TXT as it was, keeps "(Not saved)" on the status line and tells the
// user in a message box; once the fault is gone the next save works.
//
// The tests run as root under CI, where Unix permission bits do not stop a
// write, so each fault is made in a way that holds for root too:
// - read-only file: the read-only attribute, which the save checks itself;
// - folder that takes no new file: a folder in the place of the temporary
//   file that a save writes first ("UserDB.TXT.new~"), so the new file
//   cannot be created beside the database;
// - backup that cannot be made: a folder named UserDB.TXT.BAK;
// - file held open by another process: this test program started again with
//   --hold-open=PATH, which opens the file without sharing and waits.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "db_robot.h"
#include "gui_harness.h"

using namespace gui;

namespace {

constexpr const char* kHoldFlag = "--hold-open=";

// The holder: when started with the flag, this process opens the file
// without sharing before any test runs, and keeps it until it is ended (at
// most a minute).
[[maybe_unused]] const bool kIsHolder = [] {
  const char* flag = std::strstr(GetCommandLineA(), kHoldFlag);
  if (!flag) return false;
  const std::string path = flag + std::strlen(kHoldFlag);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ExitProcess(file == INVALID_HANDLE_VALUE ? 2 : (Sleep(60000), 0));
  return true;
}();

// Another process holding `path` open without sharing, for its lifetime.
class FileHolder {
 public:
  explicit FileHolder(const std::string& path) {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string command = std::string("\"") + exe + "\" " + kHoldFlag + path;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_))
      return;
    CloseHandle(info_.hThread);
    // Held once an open with full sharing is refused.
    held_ = WaitUntil([&] {
      HANDLE probe = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
      if (probe == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
      CloseHandle(probe);
      return false;
    });
  }
  ~FileHolder() { Release(); }
  bool held() const { return held_; }
  void Release() {
    if (!info_.hProcess) return;
    TerminateProcess(info_.hProcess, 0);
    WaitForSingleObject(info_.hProcess, 10000);
    CloseHandle(info_.hProcess);
    info_.hProcess = nullptr;
  }

 private:
  PROCESS_INFORMATION info_ = {};
  bool held_ = false;
};

const std::vector<Entry> kDb = {
    {"Alpha", "55 8B EC 6A FF 68 00 10 40 00", true},
    {"Short", "55 8B EC", false},  // dodgy: Rem Dodgy makes the store unsaved
    {"Delta", "60 E8 00 00 00 00 5D 81 ED 05", false},
};

struct SaveFault {
  const char* label;
  std::function<void()> make;
  std::function<void()> clear;
};

void NoAnswer(const DupePromptSeen& p) { PostClose(p.window); }

bool HasNotSaved(const Editor& e) { return e.Status().find("(Not saved)") != std::string::npos; }

void ExpectFailedSaveTold(const ScanSeen& seen) {
  ASSERT_EQ(seen.boxes.size(), 1u) << "the user is told";
  EXPECT_EQ(seen.boxes[0].caption, "Error");
  EXPECT_NE(seen.boxes[0].text.find("could not be saved"), std::string::npos) << seen.boxes[0].text;
}

// Loads kDb, makes the store unsaved, makes the fault, saves (refused), clears
// the fault, saves again (done).
void RunSaveFault(const SaveFault& fault) {
  const std::string original = UserDbText(kDb);
  WriteFileBytes(UserDbPath(), original);
  const int result = RunEditor([&] {
    const Editor e = LoadedEditor();
    ASSERT_NE(e.status, nullptr);
    HWND editor = e.window;
    PressAndAnswer(e.Button("Rem &Dodgy"), NoAnswer);
    ASSERT_TRUE(HasNotSaved(e));
    HWND save = e.Button("&Save DB");
    ASSERT_NE(save, nullptr);

    fault.make();
    const ScanSeen failed = PressAndAnswer(save, NoAnswer);
    ExpectFailedSaveTold(failed);
    EXPECT_TRUE(HasNotSaved(e)) << e.Status();
    fault.clear();
    EXPECT_EQ(ReadFileBytes(UserDbPath()), original) << "the previous database is intact";

    const ScanSeen saved = PressAndAnswer(save, NoAnswer);
    EXPECT_TRUE(saved.boxes.empty());
    EXPECT_FALSE(HasNotSaved(e)) << e.Status();
    const std::string now = ReadFileBytes(UserDbPath());
    EXPECT_NE(now.find("[Alpha]"), std::string::npos);
    EXPECT_EQ(now.find("[Short]"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(UserDbPath() + ".BAK"), original);
    PostClose(editor);
  });
  EXPECT_EQ(result, 1);
}

}  // namespace

TEST(SaveFaults, ReadOnlyUserDbIsNotOverwritten) {
  RunSaveFault({"read-only",
                [] { SetFileAttributesA(UserDbPath().c_str(), FILE_ATTRIBUTE_READONLY); },
                [] { SetFileAttributesA(UserDbPath().c_str(), FILE_ATTRIBUTE_NORMAL); }});
}

TEST(SaveFaults, FolderThatTakesNoNewFile) {
  const std::string blocker = UserDbPath() + ".new~";
  RunSaveFault({"no new file in the folder",
                [=] { CreateDirectoryA(blocker.c_str(), nullptr); },
                [=] { RemoveDirectoryA(blocker.c_str()); }});
}

// A folder where the backup goes: without a backup the save is refused.
TEST(SaveFaults, BackupThatCannotBeMade) {
  const std::string blocker = UserDbPath() + ".BAK";
  RunSaveFault({"no backup",
                [=] { CreateDirectoryA(blocker.c_str(), nullptr); },
                [=] { RemoveDirectoryA(blocker.c_str()); }});
}

TEST(SaveFaults, UserDbHeldOpenWithoutSharingByAnotherProcess) {
  std::unique_ptr<FileHolder> holder;
  RunSaveFault({"held open",
                [&] {
                  holder = std::make_unique<FileHolder>(UserDbPath());
                  ASSERT_TRUE(holder->held());
                },
                [&] { holder->Release(); }});
}

// Closing with unsaved changes offers to save; when that save fails too, the
// editor stays open with the changes rather than losing them.
TEST(SaveFaults, CloseWhoseSaveFailsKeepsTheEditorOpen) {
  const std::string original = UserDbText(kDb);
  WriteFileBytes(UserDbPath(), original);
  const int result = RunEditor([&] {
    const Editor e = LoadedEditor();
    ASSERT_NE(e.status, nullptr);
    PressAndAnswer(e.Button("Rem &Dodgy"), NoAnswer);
    SetFileAttributesA(UserDbPath().c_str(), FILE_ATTRIBUTE_READONLY);
    PostClose(e.window);
    MessageBoxInfo question = WaitForMessageBox();
    EXPECT_EQ(question.caption, "Not saved!");
    AnswerMessageBox(question, "&Yes");
    MessageBoxInfo error = WaitForMessageBox();
    EXPECT_EQ(error.caption, "Error");
    AnswerMessageBox(error, "OK");
    EXPECT_TRUE(IsWindow(e.window)) << "the editor stays open";
    EXPECT_TRUE(HasNotSaved(e)) << e.Status();
    SetFileAttributesA(UserDbPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadFileBytes(UserDbPath()), original);
    PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
}
