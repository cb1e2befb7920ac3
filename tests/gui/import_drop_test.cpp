// Signature files dropped on the editor from the shell: a real WM_DROPFILES
// with an HDROP, imported in order, each with its duplicate scan and its
// "Imported N Sigs!" message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_robot.h"
#include "gui_harness.h"

using namespace gui;

namespace {

// Two loaded signatures; the expected rows show each entry's third value as "Yes" or "No" in the
// list's third column.
const std::vector<Entry> kLoaded = {
    {"Alpha", "55 8B EC 6A FF 68 00 10 40 00", true},
    {"Delta", "60 E8 00 00 00 00 5D 81 ED 05", false},
};

// Joins the name, bytes and flag columns with " | " so a whole row compares as one string.
std::string Row(HWND list, int row) {
  return ListText(list, row, 0) + " | " + ListText(list, row, 1) + " | " + ListText(list, row, 2);
}

std::vector<std::string> Rows(HWND list) {
  std::vector<std::string> rows;
  // ListCount is queried again on each pass, so the rows reflect the list as it is read.
  for (int row = 0; row < ListCount(list); ++row) rows.push_back(Row(list, row));
  return rows;
}

// Answers Yes to each duplicate prompt, removing that one duplicate.
void AnswerYes(const DupePromptSeen& p) { PressPromptButton(p, "&Yes"); }

}  // namespace

TEST(ImportDrop, DroppedUserDatabaseAddsItsNewSignatures) {
  WriteFileBytes(UserDbPath(), UserDbText(kLoaded));
  const std::string dropped = HostFolder() + "Other users db.txt";
  // "Alpha again" has Alpha's bytes in lower case, so the test expects it to be treated as a
  // duplicate of Alpha.
  WriteFileBytes(dropped, UserDbText({
                              {"Kilo", "E8 00 00 00 00 5D 81 ED 10 00", false},
                              {"Lima", "6A 00 68 00 10 40 00 E8 00 00", true},
                              {"Alpha again", "55 8b ec 6a ff 68 00 10 40 00", false},
                          }));
  const int result = RunEditor([&] {
    const Editor e = LoadedEditor();
    ASSERT_NE(e.status, nullptr);
    HWND editor = e.window;
    const ScanSeen seen = DropAndAnswer(editor, {dropped}, AnswerYes);
    EXPECT_EQ(seen.prompts, (std::vector<std::string>{"Duplicate signature found of \"Alpha\" !"}));
    // Two boxes are expected: one for the duplicate scan, then the import count.
    ASSERT_EQ(seen.boxes.size(), 2u);
    EXPECT_EQ(seen.boxes[0].text, "Removed 1 Duplicate Sigs!");
    EXPECT_EQ(seen.boxes[1].caption, "Import");
    // Three dropped entries minus the removed duplicate give 2 imported.
    EXPECT_EQ(seen.boxes[1].text, "Imported 2 Sigs!");
    // Alpha keeps its loaded name and Yes flag, so the removed entry is the dropped copy; 2 loaded
    // plus 2 imported give 4 rows.
    EXPECT_EQ(Rows(e.list), (std::vector<std::string>{
                                           "Alpha | 55 8B EC 6A FF 68 00 10 40 00 | Yes",
                                           "Delta | 60 E8 00 00 00 00 5D 81 ED 05 | No",
                                           "Kilo | E8 00 00 00 00 5D 81 ED 10 00 | No",
                                           "Lima | 6A 00 68 00 10 40 00 E8 00 00 | Yes",
                                       }));
    EXPECT_NE(e.Status().find("4 Signatures in Database !"), std::string::npos);
    EXPECT_NE(e.Status().find("(Not saved)"), std::string::npos);
    PostClose(editor);
  });
  EXPECT_EQ(result, 1);
}

TEST(ImportDrop, DroppedPEToolsListAddsItsEntriesWithMasksAndNoEpFlag) {
  WriteFileBytes(UserDbPath(), UserDbText(kLoaded));
  const std::string dropped = HostFolder() + "Signs.TXT";
  // The lines test name trimming, "::" byte wildcards, a trailing pair of wildcards, an empty
  // name, a line with no '=', and a stray extra ']'.
  WriteFileBytes(dropped,
                 "; PETools list\r\n<<BEGIN>>\r\n"
                 "[My Packer 1.0=60E8::::::::5DC3]\r\n"
                 "[Tail=60 E8 :: ::]\r\n"
                 "[=60E8]\r\n"
                 "[no equals sign]\r\n"
                 "  [Spaced Name  = 55 8B EC 6A FF 68 00 00 ]]  \r\n"
                 "<<END>>\r\n");
  const int result = RunEditor([&] {
    const Editor e = LoadedEditor();
    ASSERT_NE(e.status, nullptr);
    HWND editor = e.window;
    const ScanSeen seen = DropAndAnswer(editor, {dropped}, AnswerYes);
    // None of the list's entries matches a loaded one, so no duplicate prompt is expected.
    EXPECT_TRUE(seen.prompts.empty());
    ASSERT_EQ(seen.boxes.size(), 1u);
    EXPECT_EQ(seen.boxes[0].caption, "Import");
    // Three of the five bracketed lines qualify; the empty-name line and the one with no '=' add
    // nothing.
    EXPECT_EQ(seen.boxes[0].text, "Imported 3 Sigs!");
    EXPECT_EQ(Rows(e.list), (std::vector<std::string>{
                                           "Alpha | 55 8B EC 6A FF 68 00 10 40 00 | Yes",
                                           "Delta | 60 E8 00 00 00 00 5D 81 ED 05 | No",
                                           "My Packer 1.0 | 60 E8 ?? ?? ?? ?? 5D C3 | No",
                                           "Spaced Name | 55 8B EC 6A FF 68 00 00 | No",
                                           "Tail | 60 E8 | No",
                                       }));
    // The import left the store unsaved: closing asks about it.
    const ScanSeen closing = SendAndAnswer(editor, WM_CLOSE, 0, 0, AnswerYes);
    // Only the "Not saved!" question appears; RunEditor still returns 1 after it is answered Yes.
    ASSERT_EQ(closing.boxes.size(), 1u);
    EXPECT_EQ(closing.boxes[0].caption, "Not saved!");
  });
  EXPECT_EQ(result, 1);
}

// Every signature of a copy of the loaded file is a duplicate: whether each
// is removed in turn or all at once, the store ends as it was, no count is
// reported, and the import still marks the store unsaved.
TEST(ImportDrop, ACopyOfTheLoadedDatabaseLeavesTheStoreAsItWas) {
  const std::vector<Entry> loaded = {
      {"Alpha", "55 8B EC 6A FF 68 00 10 40 00", true},
      {"Bravo", "6A 00 68 00 10 40 00 E8 00 00", false},
      {"Delta", "60 E8 00 00 00 00 5D 81 ED 05", false},
  };
  struct Case {
    const char* answer;
    size_t prompts;
  };
  // Yes is pressed once for each of the three duplicates, while Remove All answers the first
  // prompt for all of them.
  for (const Case& c : {Case{"&Yes", 3}, Case{"&Remove All", 1}}) {
    SCOPED_TRACE(c.answer);
    // Rewritten on each pass, so the second RunEditor starts from the same store as the first.
    WriteFileBytes(UserDbPath(), UserDbText(loaded));
    const std::string copy = HostFolder() + "copy of UserDB.TXT";
    // FALSE lets the second pass overwrite the copy made by the first.
    CopyFileA(UserDbPath().c_str(), copy.c_str(), FALSE);
    const int result = RunEditor([&] {
      const Editor e = LoadedEditor();
      ASSERT_NE(e.status, nullptr);
      HWND editor = e.window;
      HWND list = e.list;
      const std::vector<std::string> before = Rows(list);
      ASSERT_EQ(before.size(), 3u);
      const ScanSeen seen = DropAndAnswer(editor, {copy}, [&](const DupePromptSeen& p) {
        PressPromptButton(p, c.answer);
      });
      EXPECT_EQ(seen.prompts.size(), c.prompts);
      ASSERT_EQ(seen.boxes.size(), 1u);
      // Both answers remove all three duplicates, so no "Imported" box follows.
      EXPECT_EQ(seen.boxes[0].text, "Removed 3 Duplicate Sigs!");
      EXPECT_EQ(Rows(list), before);
      // The exact status is checked: the count is unchanged, but the import still marks the store
      // unsaved.
      EXPECT_EQ(e.Status(), "Status : 3 Signatures in Database !  (Not saved)");
      PostClose(editor);
    });
    EXPECT_EQ(result, 1);
  }
}

// One drop of several files: each is imported in the order listed, with its
// own message; a missing file and a file of neither format pass in silence.
TEST(ImportDrop, SeveralFilesInOneDropAreImportedInOrder) {
  // Empty contents give a store with no rows, checked by the ListCount assertion below.
  WriteFileBytes(UserDbPath(), "");  // an empty store
  const std::string first = HostFolder() + "first.txt";
  const std::string notSigs = HostFolder() + "notes.txt";
  const std::string second = HostFolder() + "second.txt";
  WriteFileBytes(first, UserDbText({{"Kilo", "E8 00 00 00 00 5D 81 ED 10 00", false}}));
  // Although it holds a bracketed name=value line, this file is expected to produce no box.
  WriteFileBytes(notSigs, "Shopping list\r\n[eggs=12]\r\n");
  // Lima's eight colons become four wildcard bytes; Mike is eight plain bytes, so this file adds
  // 2.
  WriteFileBytes(second, "<<BEGIN>>\r\n[Lima=6A0068::::::::E80000]\r\n[Mike=90 90 90 90 90 90 90 90]\r\n<<END>>\r\n");
  const int result = RunEditor([&] {
    const Editor e = LoadedEditor();
    ASSERT_NE(e.status, nullptr);
    HWND editor = e.window;
    ASSERT_EQ(ListCount(e.list), 0);
    const ScanSeen seen =
        DropAndAnswer(editor, {first, HostFolder() + "missing.txt", notSigs, second}, AnswerYes);
    // Four files give two boxes: the missing file and notes.txt are expected to add none.
    ASSERT_EQ(seen.boxes.size(), 2u);
    EXPECT_EQ(seen.boxes[0].text, "Imported 1 Sigs!");
    EXPECT_EQ(seen.boxes[1].text, "Imported 2 Sigs!");
    // Kilo comes from the first file, and Lima and Mike from the second, with nothing from the two
    // files in between.
    EXPECT_EQ(ListColumn(e.list, 0), (std::vector<std::string>{"Kilo", "Lima", "Mike"}));
    EXPECT_NE(e.Status().find("3 Signatures in Database !"), std::string::npos);
    PostClose(editor);
  });
  EXPECT_EQ(result, 1);
}
