// Opening the editor on a UserDB.TXT that is no sensible database: it either
// loads what it can or tells the user, and the editor always opens, answers
// and closes; nothing crashes or hangs.
#include <gtest/gtest.h>

#include <string>

#include "db_robot.h"
#include "gui_harness.h"

using namespace gui;

namespace {

// 64 KB of bytes of every value, line ends and the end-of-text byte among them.
std::string BinaryBytes() {
  std::string bytes(65536, '\0');
  unsigned state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 16);
  }
  return bytes;
}

std::string TenMegabytes(char c) { return std::string(10 * 1024 * 1024, c); }

struct LoadCase {
  const char* label;
  std::string content;  // what UserDB.TXT holds
  bool folder;          // UserDB.TXT is a folder instead
  int rows;             // rows listed, -1 when any number will do
  bool errorBox;        // the user is told
};

// Opens the editor on the case, answers what it shows, checks the list and
// that the editor still takes a command (Rem Dodgy) and closes.
void RunLoadCase(const LoadCase& c) {
  SCOPED_TRACE(c.label);
  DeleteFileA(UserDbPath().c_str());
  RemoveDirectoryA(UserDbPath().c_str());
  if (c.folder) CreateDirectoryA(UserDbPath().c_str(), nullptr);
  else WriteFileBytes(UserDbPath(), c.content);

  const int result = RunEditor([&] {
    MessageBoxInfo box;
    Editor e;
    ASSERT_TRUE(WaitUntil(
        [&] {
          if (!box.window && FindTopWindow("#32770")) {
            box = WaitForMessageBox();
            AnswerMessageBox(box, "OK");
          }
          if (!e.status) e = FindEditorControls(FindTopWindow(kEditorClass));
          return e.status && e.Status().find("Signatures in Database") != std::string::npos;
        },
        60000))
        << "the editor did not finish loading";
    HWND editor = e.window;
    EXPECT_EQ(box.window != nullptr, c.errorBox) << box.text;
    if (c.errorBox) {
      EXPECT_EQ(box.caption, "Error");
    }
    if (c.rows >= 0) {
      EXPECT_EQ(ListCount(e.list), c.rows);
    }
    PressAndAnswer(e.Button("Rem &Dodgy"), [](const DupePromptSeen& p) { PostClose(p.window); });
    PostClose(editor);
    EXPECT_TRUE(WaitForWindowGone(editor, 30000));
  });
  EXPECT_EQ(result, 1);
  if (c.folder) {
    EXPECT_TRUE(GetFileAttributesA(UserDbPath().c_str()) & FILE_ATTRIBUTE_DIRECTORY) << "the folder is left alone";
  }
  RemoveDirectoryA(UserDbPath().c_str());
}

}  // namespace

TEST(LoadFaults, UserDbThatIsAFolderIsReportedAndTheEditorStartsEmpty) {
  RunLoadCase({"a folder", "", true, 0, true});
}

TEST(LoadFaults, EmptyUserDbGivesAnEmptyList) { RunLoadCase({"empty", "", false, 0, false}); }

TEST(LoadFaults, BinaryUserDbLoadsWhateverItHolds) { RunLoadCase({"binary", BinaryBytes(), false, -1, false}); }

TEST(LoadFaults, TenMegabyteLinesLoad) {
  // One line without a line end (a header without "]": one nameless slot,
  // which a lone slot keeps until the store grows), then a signature line of 10 MB.
  RunLoadCase({"one 10 MB line", "[" + TenMegabytes('A'), false, -1, false});
  RunLoadCase({"a 10 MB signature", "[Huge]\r\nsignature = " + TenMegabytes('9') + "\r\nep_only = true\r\n", false,
               1, false});
}
