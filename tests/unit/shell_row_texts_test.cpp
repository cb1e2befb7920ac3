// The list's cell texts, answered from the store.
#include <gtest/gtest.h>

#include "database/store.h"
#include "shell/row_texts.h"

namespace quillo {
namespace {

// Each test starts from a store holding three rows. Row 0 is EP only with a 22-byte signature, row
// 1 holds "EB 02", and row 2 holds a short signature that is not EP only. ResetStore runs on both
// ends, so no row leaks into the next test.
class RowTexts : public testing::Test {
 protected:
  void SetUp() override {
    ResetStore();
    Add("Sound", "55 8B EC 83 EC 10 53 56 57 33 C0 89 45 FC 89 45 F8 89 45 F4 89 45", true);
    Add("Dodgy", "EB 02", false);
    Add("Zero", "55 8B EC 83 EC 10 53 56", false);
  }
  void TearDown() override { ResetStore(); }
  void Add(const char* name, const char* sig, bool epOnly) {
    TItem& item = Database[static_cast<size_t>(AppendItem())];
    item.Name = name;
    item.Sig = sig;
    item.EpOnly = epOnly;
    item.Rating = 9;  // stale: the texts rate again
  }
};

TEST_F(RowTexts, EachColumnAnswersFromTheStore) {
  EXPECT_EQ(CellText(0, NameColumn), "Sound");
  EXPECT_EQ(CellText(0, SigColumn), Database[0].Sig);
  EXPECT_EQ(CellText(0, EpColumn), "Yes");
  EXPECT_EQ(CellText(1, EpColumn), "No");
  EXPECT_EQ(CellText(0, RatingColumn), "**");  // EP only, over 20 bytes with few masks
  // Asking for the rating text writes the computed rating back into the row: 2 here, and 0 for row
  // 2, whose rating text is empty.
  EXPECT_EQ(Database[0].Rating, 2);
  EXPECT_EQ(CellText(2, RatingColumn), "");
  EXPECT_EQ(Database[2].Rating, 0);
}

TEST_F(RowTexts, ADodgySignatureIsRatedDodgyAndKeepsItsRating) {
  EXPECT_EQ(CellText(1, RatingColumn), "Dodgy!");
  // The Dodgy text leaves the stored rating at the stale 9 set in Add.
  EXPECT_EQ(Database[1].Rating, 9);
}

TEST_F(RowTexts, RowsOutsideTheStoreAndUnknownColumnsAreEmpty) {
  // Row -1 and row 3 fall outside the three rows, and column 4 is taken as unknown; each gives an
  // empty text.
  EXPECT_EQ(CellText(-1, NameColumn), "");
  EXPECT_EQ(CellText(3, NameColumn), "");
  EXPECT_EQ(CellText(0, 4), "");
}

}  // namespace
}  // namespace quillo
