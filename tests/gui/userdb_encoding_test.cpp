// UserDB.TXT saved with a byte-order mark: a UTF-8 mark is passed over, so
// the first entry is not lost; a file saved as UTF-16 is reported, the editor
// opens with an empty list and never saves over the file; a dropped UTF-16
// file is refused the same way. Driven with posted keys and mouse clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_robot.h"
#include "gui_harness.h"

using namespace gui;

namespace {

const std::vector<Entry> kDb = {
    {"Alpha", "55 8B EC 6A FF 68 00 10 40 00", true},
    {"Delta", "60 E8 00 00 00 00 5D 81 ED 05", false},
};

// A database file that begins right away with its first header.
std::string EntriesOnly(const std::vector<Entry>& entries) {
  const std::string text = UserDbText(entries);
  return text.substr(text.find('['));
}

// Notepad's "Unicode": the mark FF FE, then every character as two bytes.
std::string Utf16Le(const std::string& text) {
  std::string bytes = "\xFF\xFE";
  for (char c : text) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

bool Holds(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Waits for the next message box, checks that it is an "Error" about UTF-16
// and presses OK.
void ExpectUtf16Error(const char* when) {
  SCOPED_TRACE(when);
  const MessageBoxInfo box = WaitForMessageBox();
  ASSERT_NE(box.window, nullptr) << "no message box";
  EXPECT_EQ(box.caption, "Error");
  EXPECT_TRUE(Holds(box.text, "UTF-16")) << box.text;
  AnswerMessageBox(box, "OK");
}

}  // namespace

TEST(UserDbEncoding, Utf16UserDbIsReportedAndLeftByteForByte) {
  const std::string original = Utf16Le(UserDbText(kDb));
  WriteFileBytes(UserDbPath(), original);
  const int result = RunEditor([&] {
    const MessageBoxInfo loaded = WaitForMessageBox();
    EXPECT_EQ(loaded.caption, "Error");
    EXPECT_TRUE(Holds(loaded.text, "saved as UTF-16")) << loaded.text;
    EXPECT_TRUE(Holds(loaded.text, "must be saved as ANSI to be read")) << loaded.text;
    EXPECT_TRUE(Holds(loaded.text, UserDbPath().c_str())) << loaded.text;
    if (loaded.window) AnswerMessageBox(loaded, "OK");
    const Editor e = LoadedEditor();
    ASSERT_NE(e.sig, nullptr);
    EXPECT_EQ(ListCount(e.list), 0);

    const std::string sig = "55 8B EC 83 EC 10 53 56 57 8B";
    TypeInto(e.name, "Typed Packer");
    TypeInto(e.sig, sig);
    ASSERT_TRUE(WaitForText(e.sig, sig));
    MouseClick(e.Button("&Add"));
    ASSERT_TRUE(WaitForListCount(e.list, 1));

    MouseClick(e.Button("&Save DB"));
    ExpectUtf16Error("Save DB");
    EXPECT_TRUE(Holds(e.Status(), "(Not saved)")) << e.Status();
    EXPECT_EQ(ReadFileBytes(UserDbPath()), original);

    // The close question: a Yes is refused the same way and the editor stays
    // open with the entry; a No closes it.
    PostClose(e.window);
    const MessageBoxInfo question = WaitForMessageBox();
    EXPECT_EQ(question.caption, "Not saved!");
    AnswerMessageBox(question, "&Yes");
    ExpectUtf16Error("close question");
    EXPECT_TRUE(IsWindow(e.window));
    EXPECT_EQ(ListCount(e.list), 1);
    PostClose(e.window);
    const MessageBoxInfo again = WaitForMessageBox();
    EXPECT_EQ(again.caption, "Not saved!");
    AnswerMessageBox(again, "&No");
    EXPECT_TRUE(WaitForWindowGone(e.window));
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ReadFileBytes(UserDbPath()), original);
  EXPECT_FALSE(FileExists(UserDbPath() + ".BAK"));
}

TEST(UserDbEncoding, Utf8MarkedUserDbKeepsItsFirstEntryAndIsSavedWithoutTheMark) {
  WriteFileBytes(UserDbPath(), "\xEF\xBB\xBF" + EntriesOnly(kDb));
  const int result = RunEditor([&] {
    const Editor e = LoadedEditor();
    ASSERT_NE(e.list, nullptr);
    EXPECT_EQ(ListColumn(e.list, 0), (std::vector<std::string>{"Alpha", "Delta"}));
    MouseClick(e.Button("&Save DB"));
    EXPECT_TRUE(WaitUntil([] { return ReadFileBytes(UserDbPath()).rfind(";  Made with Quillo", 0) == 0; }));
    EXPECT_TRUE(Holds(ReadFileBytes(UserDbPath()), "\r\n[Alpha]\r\n"));
    PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
}

TEST(UserDbEncoding, DroppedUtf16DatabaseIsRefusedAndAddsNothing) {
  WriteUserDb(kDb);
  const std::string dropped = HostFolder() + "Unicode db.txt";
  WriteFileBytes(dropped, Utf16Le(UserDbText({{"Kilo", "E8 00 00 00 00 5D 81 ED 10 00", false}})));
  const int result = RunEditor([&] {
    const Editor e = LoadedEditor();
    ASSERT_NE(e.list, nullptr);
    PostMessageA(e.window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({dropped})), 0);
    const MessageBoxInfo box = WaitForMessageBox();
    EXPECT_EQ(box.caption, "Error");
    EXPECT_TRUE(Holds(box.text, "saved as UTF-16")) << box.text;
    EXPECT_TRUE(Holds(box.text, dropped.c_str())) << box.text;
    if (box.window) AnswerMessageBox(box, "OK");
    EXPECT_EQ(ListColumn(e.list, 0), (std::vector<std::string>{"Alpha", "Delta"}));
    EXPECT_FALSE(Holds(e.Status(), "(Not saved)")) << e.Status();
    EXPECT_FALSE(FindTopWindow("#32770")) << "no further message";
    PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
}
