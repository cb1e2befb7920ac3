#include "database/list_order.h"

#include "database_test_support.h"

using namespace quillo;
using namespace quillo::dbtest;

using ListOrderTest = DatabaseTest;

namespace {
const std::string Sound = "55 8B EC 6A FF 68 00 00";
}

TEST_F(ListOrderTest, EachColumnSortsStablyAfterCompaction) {
  const struct {
    uint8_t column;
    std::vector<std::string> order;
  } cases[] = {
      {0, {"alpha", "Beta", "beta_2", "Gamma"}},  // letters without case; a prefix first
      {1, {"Gamma", "beta_2", "Beta", "alpha"}},
      {2, {"beta_2", "Gamma", "Beta", "alpha"}},  // EP-only first, ties keep their order
      {3, {"beta_2", "Gamma", "Beta", "alpha"}},  // higher rating first, ties keep their order
      {9, {"beta_2", "Beta", "Gamma", "alpha"}},  // unknown column: nothing moves
  };
  for (const auto& c : cases) {
    ResetStore();
    AddSig("beta_2", "56", true);
    Database[0].Rating = 2;
    AddSig("", "00");  // emptied: dropped by the compaction
    AddSig("Beta", "57");
    Database[2].Rating = 1;
    AddSig("Gamma", "11", true);
    Database[3].Rating = 2;
    AddSig("alpha", "58");
    Database[4].Rating = -1;
    SortColumn = c.column;
    SortDatabase();
    EXPECT_EQ(SlotNames(), c.order) << "column " << int(c.column);
  }
}

TEST_F(ListOrderTest, SortShowsItsColumnThenTheCounts) {
  AddSig("B", Sound);
  AddSig("A", Sound);
  SortColumn = 3;
  SortDatabase();
  EXPECT_EQ(Recorded.statuses, (std::vector<std::string>{"Sorting Database by Rating .. ", ""}));
}

// A sort asks for no recount: the counts line after it is the one before.
TEST_F(ListOrderTest, SortKeepsTheTotals) {
  AddSig("B", Sound);
  AddSig("", "55");  // emptied: never counted, dropped by the compaction
  AddSig("A", "55");  // dodgy
  RecountNeeded = true;
  const std::string before = CountsLine();
  EXPECT_EQ(before, "2 Signatures in Database !  (1 Dodgy!)");
  SortDatabase();
  EXPECT_FALSE(RecountNeeded);
  EXPECT_EQ(CountsLine(), before);
  RecountNeeded = true;  // a change before the sort is still counted after it
  SortDatabase();
  EXPECT_TRUE(RecountNeeded);
  EXPECT_EQ(CountsLine(), before);
}

// A lone emptied slot goes like any other: the list then shows no row.
TEST_F(ListOrderTest, LoneEmptiedSlotIsCompactedAway) {
  AddSig("A", Sound);
  EmptyItem(0);
  RecountNeeded = true;
  RefreshStore();
  EXPECT_EQ(ItemCount, 0);
  EXPECT_EQ(SigTotal, 0);
  EXPECT_EQ(CountsLine(), "0 Signatures in Database !");
  AddSig("B", Sound);  // a lone named slot stays, and is not sorted
  Recorded = UiRecord{};
  SortDatabase();
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"B"}));
  EXPECT_EQ(Recorded.statuses, (std::vector<std::string>{""}));
}

// Slots held outside the store (the selected row, the entry the editor's
// fields came from) end where their entries end; an emptied one is dropped.
TEST_F(ListOrderTest, FollowedSlotsMoveWithTheirEntries) {
  const struct {
    uint8_t column;
    std::vector<std::string> order;
  } cases[] = {
      {0, {"alpha", "Beta", "beta_2", "Gamma"}},
      {1, {"Gamma", "beta_2", "Beta", "alpha"}},
      {2, {"beta_2", "Gamma", "Beta", "alpha"}},
      {3, {"beta_2", "Gamma", "Beta", "alpha"}},
      {9, {"beta_2", "Beta", "Gamma", "alpha"}},
  };
  for (const auto& c : cases) {
    ResetStore();
    AddSig("beta_2", "56", true);
    Database[0].Rating = 2;
    AddSig("gone", "00");
    AddSig("Beta", "57");
    Database[2].Rating = 1;
    AddSig("Gamma", "11", true);
    Database[3].Rating = 2;
    AddSig("alpha", "58");
    EmptyItem(1);
    SortColumn = c.column;
    const std::vector<std::string> before = SlotNames();
    const std::vector<TItem> saved = Database;
    const int32_t savedCount = ItemCount;
    for (int32_t from = -1; from < 6; ++from) {
      int32_t followed = from;
      int32_t none = -1;
      RefreshStore({&followed, &none});
      EXPECT_EQ(SlotNames(), c.order) << "column " << int(c.column);
      EXPECT_EQ(none, -1);
      const bool named = from >= 0 && from < 5 && !before[static_cast<size_t>(from)].empty();
      if (!named) {
        EXPECT_EQ(followed, -1) << "column " << int(c.column) << ", slot " << from;
      } else {
        ASSERT_GE(followed, 0) << "column " << int(c.column) << ", slot " << from;
        EXPECT_EQ(Database[static_cast<size_t>(followed)].Name, before[static_cast<size_t>(from)])
            << "column " << int(c.column);
      }
      Database = saved;
      ItemCount = savedCount;
    }
  }
  int32_t left = 0;
  ResetStore();
  RefreshStore({&left});  // an empty store holds no entry
  EXPECT_EQ(left, -1);
}

TEST_F(ListOrderTest, CountsLineWithDodgyAndUnsaved) {
  for (int i = 0; i < 149; ++i) AddSig("S" + std::to_string(i), Sound);
  for (int i = 0; i < 3; ++i) AddSig("D" + std::to_string(i), "55");
  AddSig("", "55");
  NotSaved = true;
  RecountNeeded = true;
  EXPECT_EQ(CountsLine(), "152 Signatures in Database !  (3 Dodgy!)  (Not saved)");
  NotSaved = false;
  EmptyItem(150);
  EmptyItem(151);
  EmptyItem(152);
  EXPECT_EQ(CountsLine(), "152 Signatures in Database !  (3 Dodgy!)");  // no recount asked
  RecountNeeded = true;
  EXPECT_EQ(CountsLine(), "150 Signatures in Database !  (1 Dodgy!)");
}

TEST_F(ListOrderTest, StatusTextIsTheTextOrTheCounts) {
  EXPECT_EQ(StatusText("Saving UserDB.TXT .."), "Saving UserDB.TXT ..");
  EXPECT_EQ(StatusText("   "), "0 Signatures in Database !");
  EXPECT_EQ(StatusText(""), "0 Signatures in Database !");
  EXPECT_EQ(StatusText(" x "), " x ");
}

TEST_F(ListOrderTest, RefreshStoreSetsSigTotalToTheCompactedCount) {
  RefreshStore();  // empty store: nothing at all
  EXPECT_TRUE(Recorded.statuses.empty());
  AddSig("B", Sound);
  AddSig("A", Sound);
  AddSig("C", Sound);
  EmptyItem(2);
  RefreshStore();
  EXPECT_EQ(ItemCount, 2);
  EXPECT_EQ(SigTotal, 2);
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(SortColumnLabel(1), std::string("Signature"));
  EXPECT_EQ(SortColumnLabel(4), std::string(""));
}

TEST(UiHookDefaults, HarmlessWithoutAScreen) {
  ResetStore();
  ResetUiHooks();
  AddSig("B", Sound);
  AddSig("", "");
  AddSig("A", Sound);
  Ui.ShowStatus("x");
  Ui.Notify(NoticeKind::Error, "Error", "x");
  EXPECT_EQ(Ui.AskDuplicate("q", "c"), DupeClosed);
  EXPECT_FALSE(Ui.AskYesNo("c", "t"));
  Ui.RefreshList();
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "B"}));
  ResetStore();
}
