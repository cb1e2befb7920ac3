// The editor's commands driven as a user would: Add (with its refusals and
// the matches question), Update, Remove, Copy Sig, Save DB, DisAsm's checks,
// and the focus going back to the Find field.
#include <gtest/gtest.h>

#include "editor_test_support.h"

using namespace gui;

namespace {

// Sets all three inputs Add, Update and Copy Sig read, so no case in a loop inherits a field from
// the one before.
void FillFields(const Editor& e, const std::string& name, const std::string& sig, bool epOnly) {
  SetEditText(e.name, name);
  SetEditText(e.sig, sig);
  SetChecked(e.epOnly, epOnly);
}

// Clicks `button`, expects a message box with this caption and text, and
// answers it.
void ExpectBox(HWND button, const std::string& caption, const std::string& text, const char* answer) {
  // An ASSERT failure returns from this helper only, leaving the test to go on with the box
  // unanswered; the streamed text names the missing message.
  Click(button);
  MessageBoxInfo box = WaitForMessageBox();
  ASSERT_NE(box.window, nullptr) << "no message box for " << text;
  EXPECT_EQ(box.caption, caption);
  EXPECT_EQ(box.text, text);
  AnswerMessageBox(box, answer);
}

// The texts must match the boxes exactly, CRLF included; each test that uses them types a
// signature matching one other entry.
const char* const kAddQuestion = "Sig matches 1 other sigs!\r\nDo you still want to add it ?";
const char* const kUpdateQuestion = "Sig matches 1 other sigs!\r\nDo you still want to update it ?";

}  // namespace

TEST(EditorCommands, AddRefusesANamelessOrBlankSignature) {
  struct Case {
    const char* name;
    const char* sig;
    const char* message;
  };
  const Case cases[] = {
      {"", "11 22 33 44 55 66 77 88", "Signature has no name!"},
      {"   ", "11 22 33 44 55 66 77 88", "Signature has no name!"},
      {"", "", "Signature has no name!"},  // the name is tested first
      {"Blank", "", "Signature is blank!"},
      {"Only Masks", "?? ?? ??", "Signature is blank!"},
  };
  WithEditor(SmallDb(), [&](const Editor& e) {
    for (const Case& c : cases) {
      FillFields(e, c.name, c.sig, true);
      ExpectBox(e.Button("&Add"), "Error", c.message, "OK");
      EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(e.window) == e.find; })) << c.message;
      EXPECT_EQ(ListCount(e.list), 7);
      // An unchanged status, without "(Not saved)", shows a refused Add left the store alone.
      EXPECT_EQ(e.Status(), kSmallDbCounts);
    }
  });
}

TEST(EditorCommands, AddAsksAboutMatchingSignaturesThenStoresSorted) {
  WithEditor(SmallDb(), [&](const Editor& e) {
    // Matches "Kernel Stub 2.0" over its eight bytes, the masks agreeing.
    FillFields(e, "New Packer", "64 a1 ?? ?? 00 00 55 89 90 90", false);
    ExpectBox(e.Button("&Add"), "Warning", kAddQuestion, "&No");
    EXPECT_EQ(ListCount(e.list), 7);
    EXPECT_EQ(Text(e.name), "New Packer");  // No keeps the fields

    ExpectBox(e.Button("&Add"), "Warning", kAddQuestion, "&Yes");
    ASSERT_TRUE(WaitForListCount(e.list, 8));
    // Row 5 follows from the case-blind name order: "New Packer" sorts after "mid kernel loader"
    // at row 4 and ahead of "Zed Crypt".
    EXPECT_EQ(ListText(e.list, 5, 0), "New Packer");
    // Stored in uppercase, "a1" becoming "A1", with the masks kept.
    EXPECT_EQ(ListText(e.list, 5, 1), "64 A1 ?? ?? 00 00 55 89 90 90");
    EXPECT_EQ(ListText(e.list, 5, 2), "No");
    EXPECT_EQ(Text(e.name), "");
    EXPECT_EQ(Text(e.sig), "");
    // A stored Add clears the fields and checks EP only again, though this entry went in
    // unchecked.
    EXPECT_TRUE(IsChecked(e.epOnly));
    // Still two dodgy: the new ten-byte signature is not counted as dodgy.
    EXPECT_EQ(e.Status(), "Status : 8 Signatures in Database !  (2 Dodgy!)  (Not saved)");
  });
}

// The entry being updated is not one of the "other sigs": renamed with its
// own signature it asks nothing; a signature that starts like another
// entry's asks about that one only.
TEST(EditorCommands, UpdateOverwritesTheSelectedRowAndCountsOnlyOtherMatches) {
  WithEditor(SmallDb(), [&](const Editor& e) {
    MouseClickRow(e.list, 3);
    ASSERT_TRUE(WaitForText(e.name, "Kernel Stub 2.0"));
    ASSERT_TRUE(TypeInto(e.name, "Zulu Stub 2.1"));
    Click(e.Button("&Update"));
    // Update rewrites the row in place without re-sorting: the entry stays at row 3 though "Zulu"
    // sorts last, which keeps "Zed Crypt" at row 5 below.
    EXPECT_TRUE(WaitUntil([&] { return ListText(e.list, 3, 0) == "Zulu Stub 2.1"; }));
    // No dialog of the #32770 class is open, so keeping its own signature raised no question.
    EXPECT_EQ(FindTopWindow("#32770"), nullptr);
    EXPECT_TRUE(WaitForText(e.status, std::string(kSmallDbCounts) + "  (Not saved)")) << e.Status();

    MouseClickRow(e.list, 5);  // "Zed Crypt": its signature begins with that of "Zed Crypt 2"
    ASSERT_TRUE(WaitForText(e.name, "Zed Crypt"));
    ASSERT_TRUE(TypeInto(e.name, "Zed Crypt 1"));
    ExpectBox(e.Button("&Update"), "Warning", kUpdateQuestion, "&No");
    EXPECT_EQ(ListText(e.list, 5, 0), "Zed Crypt");
    ExpectBox(e.Button("&Update"), "Warning", kUpdateQuestion, "&Yes");
    EXPECT_TRUE(WaitUntil([&] { return ListText(e.list, 5, 0) == "Zed Crypt 1"; }));
    EXPECT_EQ(ListCount(e.list), 7);
    SaveAndClose(e);
  });
  // Only the names change: each renamed entry is saved once with its old signature and EP-only
  // flag.
  const std::vector<Entry> saved = SavedEntries();
  EXPECT_EQ(SavedCount(saved, {"Zulu Stub 2.1", SmallDb()[0].sig, true}), 1);
  EXPECT_EQ(SavedCount(saved, {"Zed Crypt 1", SmallDb()[2].sig, true}), 1);
  ExpectUntouchedSavedOnce(SmallDb(), {"Kernel Stub 2.0", "Zed Crypt"});
}

TEST(EditorCommands, RemoveEmptiesTheSelectedRowAndClearsTheFields) {
  WithEditor(SmallDb(), [&](const Editor& e) {
    // Without a selection Remove only clears the fields.
    FillFields(e, "typed", "11 22", false);
    // With no row selected Remove deletes nothing and only resets the fields.
    Click(e.Button("&Remove"));
    EXPECT_TRUE(WaitForText(e.name, ""));
    EXPECT_TRUE(IsChecked(e.epOnly));
    EXPECT_EQ(ListCount(e.list), 7);

    ListClickRow(e.list, 4);
    ASSERT_EQ(Text(e.name), "mid kernel loader");
    Click(e.Button("&Remove"));
    ASSERT_TRUE(WaitForListCount(e.list, 6));
    const std::vector<std::string> left = {"alpha pack 1.1", "Alpha Pack 1.1", "Beta", "Kernel Stub 2.0", "Zed Crypt",
                                           "Zed Crypt 2"};
    EXPECT_EQ(ListColumn(e.list, 0), left);
    EXPECT_EQ(Text(e.name), "");
    EXPECT_EQ(Text(e.sig), "");
    // Two dodgy as before, since the removed entry was not one of them.
    EXPECT_EQ(e.Status(), "Status : 6 Signatures in Database !  (2 Dodgy!)  (Not saved)");
    EXPECT_TRUE(WaitUntil([&] { return FocusedWindow(e.window) == e.find; }));
  });
}

// The last entry goes like any other: no empty row is left behind, whether
// Remove or Rem Dodgy takes it.
TEST(EditorCommands, RemovingTheLastEntryLeavesNoRow) {
  struct Case {
    Entry only;
    const char* button;
  };
  // Remove takes a sound entry and Rem Dodgy a three-byte one, each the only entry of its
  // database.
  const Case cases[] = {
      {{"Lone Packer", "55 8B EC 6A FF 68 00 00 00 00", true}, "&Remove"},
      {{"Lone Dodgy", "EB 02 CD", false}, "Rem &Dodgy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    WithEditor({c.only}, [&](const Editor& e) {
      MouseClickRow(e.list, 0);
      ASSERT_TRUE(WaitForText(e.name, c.only.name));
      Click(e.Button(c.button));
      // Only Rem Dodgy asks first, through a "Remove Dodgy" box that must be answered before the
      // list changes.
      if (std::string(c.button) == "Rem &Dodgy") {
        const MessageBoxInfo box = WaitForMessageBox();
        EXPECT_EQ(box.caption, "Remove Dodgy");
        AnswerMessageBox(box, "OK");
      }
      EXPECT_TRUE(WaitForListCount(e.list, 0));
      // With no entries the status has no dodgy count but still marks the store unsaved.
      EXPECT_TRUE(WaitForText(e.status, "Status : 0 Signatures in Database !  (Not saved)")) << e.Status();
      EXPECT_TRUE(WaitForRowCommands(e, false));
      SaveAndClose(e);
    });
    // Each case has its own database, and its saved file lists nothing, so no blank entry stood in
    // for the removed one.
    EXPECT_TRUE(SavedEntries().empty());
  }
}

// Every entry removed, Save DB writes a database without entries; the file
// that held them is the backup.
TEST(EditorCommands, SaveDbOfAnEmptiedStoreWritesNoEntriesAfterTheBackup) {
  // Both signatures are under eight bytes, six and three, so Rem Dodgy removes them all.
  const std::vector<Entry> db = {{"Zed Crypt", "EB 02 CD 20 90 90", true}, {"Zed Crypt 2", "EB 02 CD", false}};
  const std::string original = UserDbText(db);
  WithEditor(db, [&](const Editor& e) {
    Click(e.Button("Rem &Dodgy"));
    AnswerMessageBox(WaitForMessageBox(), "OK");
    ASSERT_TRUE(WaitForListCount(e.list, 0));
    Click(e.Button("&Save DB"));
    EXPECT_TRUE(WaitForText(e.status, "Status : 0 Signatures in Database !")) << e.Status();
    PostClose(e.window);  // saved: no question
    EXPECT_TRUE(WaitForWindowGone(e.window));
  });
  // Only the two comment lines, counting 0 signatures, and a blank line remain.
  EXPECT_EQ(ReadFileBytes(UserDbPath()), ";  Made with Quillo v2.00 by Kel / Tervane ..\r\n;  0 Signatures in list ..\r\n\r\n");
  EXPECT_EQ(ReadFileBytes(UserDbPath() + ".BAK"), original);
}

TEST(EditorCommands, CopySigPutsOneDatabaseEntryOnTheClipboard) {
  struct Case {
    const char* name;
    const char* sig;
    bool epOnly;
    const char* clipboard;  // null: the clipboard is left alone
  };
  // The name is copied as typed, brackets and spaces included, while "5 58b e8" is regrouped into
  // uppercase byte pairs as "55 8B E8"; an empty name or a signature of spaces copies nothing.
  const Case cases[] = {
      {"Test", "55 8b ec", true, "[Test]\r\nsignature = 55 8B EC\r\nep_only = true\r\n"},
      {" [Odd] name ", "5 58b e8", false, "[ [Odd] name ]\r\nsignature = 55 8B E8\r\nep_only = false\r\n"},
      {"", "55 8B EC", true, nullptr},
      {"No Sig", "  ", true, nullptr},
  };
  WithEditor(SmallDb(), [&](const Editor& e) {
    for (const Case& c : cases) {
      SetClipboardText("before");
      FillFields(e, c.name, c.sig, c.epOnly);
      Click(e.Button("&Copy Sig"));
      const std::string expected = c.clipboard ? c.clipboard : "before";
      // Up to 3000 ms for the copy to show; the message reports what the clipboard held.
      EXPECT_TRUE(WaitUntil([&] { return ClipboardText() == expected; }, 3000))
          << "name \"" << c.name << "\": clipboard holds \"" << ClipboardText() << "\"";
    }
  });
}

TEST(EditorCommands, SaveDbWritesTheListAndKeepsTheOldFileAsBackup) {
  const std::string original = UserDbText(SmallDb());
  WithEditor(SmallDb(), [&](const Editor& e) {
    // Eight bytes, so the dodgy count stays 2 in the status below.
    FillFields(e, "Fresh One", "11 22 33 44 55 66 77 88", true);
    Click(e.Button("&Add"));
    ASSERT_TRUE(WaitForListCount(e.list, 8));
    Click(e.Button("&Save DB"));
    EXPECT_TRUE(WaitForText(e.status, "Status : 8 Signatures in Database !  (2 Dodgy!)"));
    PostClose(e.window);  // saved: no question
    EXPECT_TRUE(WaitForWindowGone(e.window));
  });
  // Save DB keeps the file as loaded in the .BAK copy.
  EXPECT_EQ(ReadFileBytes(UserDbPath() + ".BAK"), original);
  const std::string saved = ReadFileBytes(UserDbPath());
  // Written in the same three-line form Copy Sig puts on the clipboard.
  EXPECT_NE(saved.find("[Fresh One]\r\nsignature = 11 22 33 44 55 66 77 88\r\nep_only = true\r\n"), std::string::npos);
  // In list order: "Beta" before "Fresh One" before "Kernel Stub 2.0".
  EXPECT_LT(saved.find("[Beta]"), saved.find("[Fresh One]"));
  EXPECT_LT(saved.find("[Fresh One]"), saved.find("[Kernel Stub 2.0]"));
}

TEST(EditorCommands, DisAsmChecksTheSigFieldFirst) {
  WriteUserDb(SmallDb());
  struct Case {
    const char* sig;
    const char* caption;
    const char* text;
  };
  // The checks run in order: an empty field gets the Info box, and "55 8B E" is reported for its
  // odd digit count although, at two and a half bytes, it is also under eight.
  const Case cases[] = {
      {"", "Info..", "You must select a sig before viewing disassembly.."},
      {"EB 02", "Error", "Sig is dodgy - Sig < 8 bytes!"},
      {"55 8B E", "Error", "Sig is dodgy - Odd number of bytes!"},
  };
  const int result = RunEditor([&] {
    Editor e = OpenedEditor(7);
    ASSERT_NE(e.list, nullptr);
    for (const Case& c : cases) {
      SetEditText(e.sig, c.sig);
      ExpectBox(e.Button("&DisAsm"), c.caption, c.text, "OK");
    }
  });
  EXPECT_EQ(result, 1);
}
