// The entry the commands act on, driven with the mouse and the keyboard
// through the editor's own loop: the selection stays on its entry across a
// re-sort, every move of it (a click, the keys, Find, Find Next, Enter)
// fills the fields, and Update and Remove act on that entry alone, only
// while a row is selected. Each path ends with the saved UserDB.TXT.
#include <gtest/gtest.h>

#include "editor_test_support.h"

using namespace gui;

namespace {

// The fields show the entry of the selected row.
bool WaitForFieldsOfSelection(const Editor& e) {
  return WaitUntil([&] {
    const int row = ListSelected(e.list);
    return row >= 0 && Text(e.name) == ListText(e.list, row, 0) && Text(e.sig) == ListText(e.list, row, 1) &&
           IsChecked(e.epOnly) == (ListText(e.list, row, 2) == "Yes");
  });
}

std::string SelectedName(const Editor& e) {
  const int row = ListSelected(e.list);
  return row < 0 ? std::string() : ListText(e.list, row, 0);
}

constexpr const char* kFreshSig = "C3 C3 C3 C3 C3 C3 C3 C3 C3 C3";  // matches nothing stored

// Selects "Kernel Stub 2.0" (row 3 by name), sorts by signature, which
// moves it to row 2 and another entry to row 3, and gives `command`.
void CommandAfterAHeaderClick(const std::string& command) {
  WithEditor(SmallDb(), [&](const Editor& e) {
    MouseClickRow(e.list, 3);
    ASSERT_TRUE(WaitForText(e.name, "Kernel Stub 2.0"));
    MouseClickHeader(e.list, 1);
    ASSERT_TRUE(WaitUntil([&] { return ListText(e.list, 0, 0) == "mid kernel loader"; }));
    EXPECT_EQ(SelectedName(e), "Kernel Stub 2.0");
    EXPECT_EQ(Text(e.name), "Kernel Stub 2.0");
    if (command == "&Update") {
      ASSERT_TRUE(TypeInto(e.name, "Kernel Stub 2.1"));
      ASSERT_TRUE(TypeInto(e.sig, kFreshSig));
    }
    Click(e.Button(command.c_str()));
    if (command == "&Update") {
      EXPECT_TRUE(WaitUntil([&] { return SelectedName(e) == "Kernel Stub 2.1"; }));
    } else {
      ASSERT_TRUE(WaitForListCount(e.list, 6));
    }
    SaveAndClose(e);
  });
  EXPECT_EQ(SavedCount(SavedEntries(), SmallDb()[0]), 0);  // "Kernel Stub 2.0"
  ExpectUntouchedSavedOnce(SmallDb(), {"Kernel Stub 2.0"});
}

}  // namespace

TEST(EditorSelection, AfterAHeaderClickUpdateChangesTheEntryTheFieldsShow) {
  CommandAfterAHeaderClick("&Update");
  EXPECT_EQ(SavedEntries().size(), 7u);
  EXPECT_EQ(SavedCount(SavedEntries(), {"Kernel Stub 2.1", kFreshSig, true}), 1);
}

TEST(EditorSelection, AfterAHeaderClickRemoveTakesTheEntryTheFieldsShow) {
  CommandAfterAHeaderClick("&Remove");
  EXPECT_EQ(SavedEntries().size(), 6u);
}

TEST(EditorSelection, FindAndFindNextFillTheFieldsWithTheFoundEntry) {
  WithEditor(SmallDb(), [&](const Editor& e) {
    ASSERT_TRUE(TypeInto(e.find, "kernel"));
    EXPECT_TRUE(WaitForText(e.name, "Kernel Stub 2.0"));
    EXPECT_TRUE(WaitForFieldsOfSelection(e));
    EXPECT_TRUE(WaitForRowCommands(e, true));
    Click(e.Button("&Find Next"));
    EXPECT_TRUE(WaitForText(e.name, "mid kernel loader"));
    EXPECT_TRUE(WaitForFieldsOfSelection(e));
    Click(e.Button("&Remove"));
    ASSERT_TRUE(WaitForListCount(e.list, 6));
    // The search runs again and selects the first match, which fills the fields.
    EXPECT_TRUE(WaitForText(e.name, "Kernel Stub 2.0"));
    EXPECT_TRUE(WaitForFieldsOfSelection(e));
    SaveAndClose(e);
  });
  EXPECT_EQ(SavedEntries().size(), 6u);
  EXPECT_EQ(SavedCount(SavedEntries(), SmallDb()[4]), 0);  // "mid kernel loader"
  ExpectUntouchedSavedOnce(SmallDb(), {"mid kernel loader"});
}

TEST(EditorSelection, KeysThatMoveTheSelectionFillTheFields) {
  std::vector<Entry> db;
  for (int i = 0; i < 40; ++i) {
    char name[32];
    wsprintfA(name, "Packer %02d", i);
    db.push_back({name, SigOfLength(i % 2 ? "55 8B EC" : "60 E8", 12 + i), i % 3 == 0});
  }
  struct Step {
    WORD key;
    const char* label;
    int row;  // -1: any other row than before
  };
  const Step steps[] = {{VK_DOWN, "Down", 1},  {VK_DOWN, "Down", 2},   {VK_UP, "Up", 1},   {VK_NEXT, "Page Down", -1},
                        {VK_PRIOR, "Page Up", -1}, {VK_END, "End", 39}, {VK_HOME, "Home", 0}, {VK_END, "End", 39}};
  WithEditor(db, [&](const Editor& e) {
    MouseClickRow(e.list, 0);
    ASSERT_TRUE(WaitForText(e.name, "Packer 00"));
    for (const Step& step : steps) {
      const int before = ListSelected(e.list);
      PressKey(e.list, step.key);
      EXPECT_TRUE(WaitUntil([&] {
        const int now = ListSelected(e.list);
        return step.row >= 0 ? now == step.row : now >= 0 && now != before;
      })) << step.label;
      EXPECT_TRUE(WaitForFieldsOfSelection(e)) << step.label << ": " << Text(e.name);
    }
    Click(e.Button("&Remove"));  // the last row, reached with End
    ASSERT_TRUE(WaitForListCount(e.list, 39));
    SaveAndClose(e);
  });
  EXPECT_EQ(SavedEntries().size(), 39u);
  ExpectUntouchedSavedOnce(db, {"Packer 39"});
  EXPECT_EQ(SavedCount(SavedEntries(), db[39]), 0);
}

// Letters typed into the list select the next name that starts with them;
// a letter no name starts with leaves the selection where it is.
TEST(EditorSelection, LettersTypedInTheListSelectTheNameThatStartsWithThem) {
  WithEditor(SmallDb(), [&](const Editor& e) {
    MouseClickRow(e.list, 2);
    ASSERT_TRUE(WaitForText(e.name, "Beta"));
    TypeChars(e.list, "m");
    EXPECT_TRUE(WaitUntil([&] { return SelectedName(e) == "mid kernel loader"; })) << SelectedName(e);
    EXPECT_TRUE(WaitForFieldsOfSelection(e));
    TypeChars(e.list, "q");
    PressKey(e.list, VK_DOWN);  // handled after the letter: one row below where the letter left it
    EXPECT_TRUE(WaitUntil([&] { return SelectedName(e) == "Zed Crypt"; })) << SelectedName(e);
    EXPECT_TRUE(WaitForFieldsOfSelection(e));
  });
}

TEST(EditorSelection, EnterInTheListFillsTheFieldsFromTheFocusedRow) {
  WithEditor(SmallDb(), [&](const Editor& e) {
    MouseClickRow(e.list, 2);
    ASSERT_TRUE(WaitForText(e.name, "Beta"));
    SetEditText(e.name, "scratch");  // the fields changed while the list keeps the focus
    SetEditText(e.sig, "11 22");
    SetChecked(e.epOnly, false);
    PressKey(e.list, VK_RETURN);
    EXPECT_TRUE(WaitForText(e.name, "Beta"));
    EXPECT_TRUE(WaitForFieldsOfSelection(e));
    EXPECT_EQ(FindTopWindow("#32770"), nullptr);
    ASSERT_TRUE(TypeInto(e.name, "Beta 2"));
    Click(e.Button("&Update"));
    EXPECT_TRUE(WaitUntil([&] { return ListText(e.list, 2, 0) == "Beta 2"; }));
    SaveAndClose(e);
  });
  const Entry beta = SmallDb()[5];
  EXPECT_EQ(SavedCount(SavedEntries(), {"Beta 2", beta.sig, beta.epOnly}), 1);
  ExpectUntouchedSavedOnce(SmallDb(), {"Beta"});
}

TEST(EditorSelection, UpdateAndRemoveAreEnabledOnlyWhileARowIsSelected) {
  WithEditor(SmallDb(), [&](const Editor& e) {
    EXPECT_TRUE(WaitForRowCommands(e, false));
    MouseClickRow(e.list, 4);
    ASSERT_TRUE(WaitForText(e.name, "mid kernel loader"));
    EXPECT_TRUE(WaitForRowCommands(e, true));
    Click(e.Button("&Remove"));  // the removed entry's row is gone: nothing is selected
    ASSERT_TRUE(WaitForListCount(e.list, 6));
    EXPECT_EQ(ListSelected(e.list), -1);
    EXPECT_TRUE(WaitForRowCommands(e, false));

    MouseClickRow(e.list, 1);
    ASSERT_TRUE(WaitForText(e.name, "Alpha Pack 1.1"));
    EXPECT_TRUE(WaitForRowCommands(e, true));
    // A click below the last row leaves no row selected: the fields keep
    // their text (for a new entry), and Update and Remove change nothing.
    RECT client;
    GetClientRect(e.list, &client);
    PostMessageA(e.list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, client.bottom - 5));
    PostMessageA(e.list, WM_LBUTTONUP, 0, MAKELPARAM(40, client.bottom - 5));
    EXPECT_TRUE(WaitUntil([&] { return ListSelected(e.list) == -1; }));
    EXPECT_TRUE(WaitForRowCommands(e, false));
    EXPECT_EQ(Text(e.name), "Alpha Pack 1.1");
    Click(e.Button("&Update"));  // disabled, but a posted click reaches it all the same
    Click(e.Button("&Remove"));
    ASSERT_TRUE(TypeInto(e.find, "qq"));  // after the clicks; no name holds a q, so nothing is selected
    EXPECT_EQ(ListCount(e.list), 6);
    EXPECT_EQ(FindTopWindow("#32770"), nullptr);
    SaveAndClose(e);
  });
  EXPECT_EQ(SavedEntries().size(), 6u);
  ExpectUntouchedSavedOnce(SmallDb(), {"mid kernel loader"});
}
