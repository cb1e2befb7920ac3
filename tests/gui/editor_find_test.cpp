// Finding by name: as the user types (prefix first, then substring) and with
// Find Next, which wraps to the first match from the top.
#include <gtest/gtest.h>

#include "editor_test_support.h"

using namespace gui;

TEST(EditorFind, TypingSelectsThePrefixMatchThenTheSubstringMatch) {
  struct Case {
    const char* typed;
    int row;  // in name order; -1: the selection stays
  };
  const Case cases[] = {
      {"k", 3},           // "Kernel Stub 2.0" starts with it
      {"KERNEL", 3},      // any letter case
      {"kernel l", 4},    // only "mid kernel loader" contains it
      {"loader", 4},      // substring only
      {"zzz", 4},         // nothing found: the selection stays
      {"", 0},            // an empty field selects row 0
      {"beta ", 2},       // prefix of length 5: "Beta" trimmed equals "BETA"
      {"pack 1.1", 0},    // no prefix: the first name containing it
  };
  WithEditor(SmallDb(), [&](const Editor& e) {
    for (const Case& c : cases) {
      SetEditText(e.find, c.typed);
      EXPECT_EQ(ListSelected(e.list), c.row) << "typed \"" << c.typed << "\"";
    }
    // The found entry fills the fields, and Update works on it.
    EXPECT_EQ(Text(e.name), "alpha pack 1.1");
    EXPECT_TRUE(IsWindowEnabled(e.Button("&Update")));
  });
}

TEST(EditorFind, FindNextWalksTheMatchesAndWrapsToTheTop) {
  WithEditor(SmallDb(), [&](const Editor& e) {
    SetEditText(e.find, "kernel");
    EXPECT_EQ(ListSelected(e.list), 3);
    HWND next = e.Button("&Find Next");
    for (int expected : {4, 3, 4}) {
      Click(next);
      EXPECT_TRUE(WaitUntil([&] { return ListSelected(e.list) == expected; })) << "expected row " << expected;
    }
    SetEditText(e.find, "beta");
    EXPECT_EQ(ListSelected(e.list), 2);
    Click(next);  // a single match stays selected
    Sleep(200);
    EXPECT_EQ(ListSelected(e.list), 2);
  });
}

TEST(EditorFind, FindingInALongListScrollsTheRowIntoTheMiddle) {
  std::vector<Entry> db;
  for (int i = 0; i < 200; ++i) {
    char name[32];
    wsprintfA(name, "Packer %03d", i);
    db.push_back({name, SigOfLength("55 8B EC", 20), true});
  }
  WriteUserDb(db);
  const int result = RunEditor([] {
    Editor e = OpenedEditor(200);
    ASSERT_NE(e.find, nullptr);
    SetEditText(e.find, "packer 120");
    EXPECT_EQ(ListSelected(e.list), 120);
    const int top = static_cast<int>(SendMessageA(e.list, LVM_GETTOPINDEX, 0, 0));
    const int page = static_cast<int>(SendMessageA(e.list, LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_GE(120, top + page / 2 - 1);
    EXPECT_LE(120, top + page / 2 + 1);
    SetEditText(e.find, "packer 199");  // near the end: the last row is shown
    EXPECT_EQ(SendMessageA(e.list, LVM_GETTOPINDEX, 0, 0), 200 - page);
    PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
}

// Find reads its own copy of the names: a name changed with Update, a sort
// from the header and a removal, all made through the window, are each seen
// by the next search, and the saved file holds every entry left untouched.
TEST(EditorFind, FindSeesUpdatesSortsAndRemovalsMadeThroughTheWindow) {
  WithEditor(SmallDb(), [&](const Editor& e) {
    ASSERT_TRUE(TypeInto(e.find, "kernel"));
    EXPECT_TRUE(WaitUntil([&] { return ListSelected(e.list) == 3; }));
    ASSERT_TRUE(WaitForText(e.name, "Kernel Stub 2.0"));
    ASSERT_TRUE(TypeInto(e.name, "Omega Stub"));
    Click(e.Button("&Update"));
    ASSERT_TRUE(WaitUntil([&] { return ListText(e.list, 3, 0) == "Omega Stub"; }));

    ASSERT_TRUE(TypeInto(e.find, "omega"));
    EXPECT_TRUE(WaitUntil([&] { return ListSelected(e.list) == 3; })) << "the renamed entry is found";
    ASSERT_TRUE(TypeInto(e.find, "kernel"));
    EXPECT_TRUE(WaitUntil([&] { return ListSelected(e.list) == 4; })) << "only \"mid kernel loader\" holds it now";

    MouseClickHeader(e.list, 0);  // sorted by name again: "Omega Stub" moves below "mid kernel loader"
    ASSERT_TRUE(WaitUntil([&] { return ListText(e.list, 4, 0) == "Omega Stub"; }));
    ASSERT_TRUE(TypeInto(e.find, "omega"));
    EXPECT_TRUE(WaitUntil([&] { return ListSelected(e.list) == 4; }));

    // Down and Enter in the list pick "Alpha Pack 1.1"; Tab and Escape in
    // the Find field change nothing.
    MouseClickRow(e.list, 0);
    PressKey(e.list, VK_DOWN);
    PressKey(e.list, VK_RETURN);
    ASSERT_TRUE(WaitForText(e.name, "Alpha Pack 1.1"));
    Click(e.Button("&Remove"));
    ASSERT_TRUE(WaitUntil([&] { return ListCount(e.list) == 6; }));
    ASSERT_TRUE(TypeInto(e.find, "alpha pack"));
    EXPECT_TRUE(WaitUntil([&] { return ListSelected(e.list) == 0; }));
    ASSERT_TRUE(WaitForText(e.name, "alpha pack 1.1")) << "the removed entry is no longer found";
    PressKey(e.find, VK_TAB);
    PressKey(FocusedWindow(e.window), VK_ESCAPE);
    Sleep(200);
    EXPECT_TRUE(IsWindow(e.window));
    EXPECT_EQ(ListCount(e.list), 6);
    SaveAndClose(e);
  });
  const std::vector<Entry> saved = SavedEntries();
  EXPECT_EQ(saved.size(), 6u);
  EXPECT_EQ(SavedCount(saved, {"Omega Stub", SmallDb()[0].sig, true}), 1);
  EXPECT_EQ(SavedCount(saved, SmallDb()[3]), 0);
  ExpectUntouchedSavedOnce(SmallDb(), {"Kernel Stub 2.0", "Alpha Pack 1.1"});
}
