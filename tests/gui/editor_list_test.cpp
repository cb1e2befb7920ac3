// The signature list as a user sees it: rows and texts from UserDB.TXT, the
// status line's counts, sorting by each header, the column minimum and the
// selection filling the fields.
#include <gtest/gtest.h>

#include "editor_test_support.h"

using namespace gui;

TEST(EditorList, ShowsTheDatabaseSortedByNameWithCounts) {
  WithEditor(SmallDb(), [&](const Editor& e) {
    EXPECT_EQ(ListColumn(e.list, 0), SmallDbNameOrder());
    // Row 3 is "Kernel Stub 2.0"; its signature shows in uppercase byte pairs, and column 2 gives
    // its EP-only flag as Yes or No.
    EXPECT_EQ(ListText(e.list, 3, 1), "64 A1 00 00 00 00 55 89");
    EXPECT_EQ(ListText(e.list, 3, 2), "Yes");
    EXPECT_EQ(ListText(e.list, 4, 2), "No");
    // The fourth column holds a star per rating point, nothing for a rating of 0, and "Dodgy!" for
    // the two dodgy entries, which sort last here.
    EXPECT_EQ(ListColumn(e.list, 3),
              (std::vector<std::string>{"*", "****", "*****", "*", "", "Dodgy!", "Dodgy!"}));
    EXPECT_EQ(e.Status(), kSmallDbCounts);
    EXPECT_EQ(ListSelected(e.list), -1);
  });
}

TEST(EditorList, HeaderClicksSortStablyByEachColumn) {
  struct Step {
    int column;
    std::vector<std::string> names;
  };
  // Each sort starts from the order the previous one left.
  const Step steps[] = {
      {1, {"mid kernel loader", "alpha pack 1.1", "Kernel Stub 2.0", "Alpha Pack 1.1", "Beta", "Zed Crypt 2", "Zed Crypt"}},
      {2, {"Kernel Stub 2.0", "Alpha Pack 1.1", "Beta", "Zed Crypt", "mid kernel loader", "alpha pack 1.1", "Zed Crypt 2"}},
      {3, {"Beta", "Alpha Pack 1.1", "Kernel Stub 2.0", "alpha pack 1.1", "mid kernel loader", "Zed Crypt", "Zed Crypt 2"}},
      {0, {"Alpha Pack 1.1", "alpha pack 1.1", "Beta", "Kernel Stub 2.0", "mid kernel loader", "Zed Crypt", "Zed Crypt 2"}},
      {0, {"Alpha Pack 1.1", "alpha pack 1.1", "Beta", "Kernel Stub 2.0", "mid kernel loader", "Zed Crypt", "Zed Crypt 2"}},
  };
  WithEditor(SmallDb(), [&](const Editor& e) {
    // The last step repeats column 0 and expects the same order, so a second click never reverses
    // it; stability shows in step four, where "Alpha Pack 1.1" comes first because the previous
    // sort left it ahead of "alpha pack 1.1".
    for (const Step& step : steps) {
      ListClickHeader(e.list, step.column);
      EXPECT_EQ(ListColumn(e.list, 0), step.names) << "after a click on column " << step.column;
      // Sorting changes no entry, so the status gains no "(Not saved)".
      EXPECT_EQ(e.Status(), kSmallDbCounts);
    }
  });
}

TEST(EditorList, AColumnNarrowerThanSixtySpringsBackAtTheNextNotification) {
  WithEditor(SmallDb(), [&](const Editor& e) {
    // The starting widths; column 2 starts exactly at the 60-pixel minimum.
    const int widths[] = {220, 450, 60, 110};
    for (int column = 0; column < 4; ++column)
      EXPECT_EQ(SendMessageA(e.list, LVM_GETCOLUMNWIDTH, column, 0), widths[column]) << column;
    SendMessageA(e.list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(30, 0));
    SendMessageA(e.list, LVM_SETCOLUMNWIDTH, 3, MAKELPARAM(59, 0));
    ListClickRow(e.list, 0);
    // Both come back to exactly 60, not to their starting widths: 30 and 59, one below the
    // minimum, are raised alike by the row click's notification.
    EXPECT_EQ(SendMessageA(e.list, LVM_GETCOLUMNWIDTH, 1, 0), 60);
    EXPECT_EQ(SendMessageA(e.list, LVM_GETCOLUMNWIDTH, 3, 0), 60);
  });
}

TEST(EditorList, AClickedRowFillsTheFieldsAndEnablesUpdateAndRemove) {
  WithEditor(SmallDb(), [&](const Editor& e) {
    EXPECT_FALSE(IsWindowEnabled(e.Button("&Update")));
    EXPECT_FALSE(IsWindowEnabled(e.Button("&Remove")));
    ListClickRow(e.list, 4);
    EXPECT_EQ(Text(e.name), "mid kernel loader");
    EXPECT_EQ(Text(e.sig), "55 8B EC 83 EC 10 53 56 57 33");
    // Row 4, "mid kernel loader", has EP only off and row 3 has it on, so each click reloads the
    // checkbox as well as the texts.
    EXPECT_FALSE(IsChecked(e.epOnly));
    EXPECT_TRUE(IsWindowEnabled(e.Button("&Update")));
    EXPECT_TRUE(IsWindowEnabled(e.Button("&Remove")));
    ListClickRow(e.list, 3);
    EXPECT_EQ(Text(e.name), "Kernel Stub 2.0");
    EXPECT_TRUE(IsChecked(e.epOnly));
  });
}
