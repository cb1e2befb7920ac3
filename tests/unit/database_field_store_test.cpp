/*
 * Checks StoreFieldTexts, which validates a name and a signature text for one slot and writes them
 * normalised into the shared store. A refused text posts one error notice and leaves the slot,
 * NotSaved and the list untouched, while a stored one sets NotSaved. With the last argument true
 * the list is refreshed and sorted; with it false the slot keeps its place and RecountNeeded is
 * set.
 */
#include "database/field_store.h"
#include "database/sigtext.h"

#include "database_test_support.h"

using namespace quillo;
using namespace quillo::dbtest;

using FieldStoreTest = DatabaseTest;

TEST_F(FieldStoreTest, ValidationMessages) {
  const struct {
    std::string name;
    std::string sig;
    const char* message;
  } cases[] = {
      {"", "", "Signature has no name!"},  // the name is tested first
      {"   ", "55 8B", "Signature has no name!"},
      {"A", "", "Signature is blank!"},
      {"A", "?? ?? ??", "Signature is blank!"},
      {"A", "    ", "Signature is blank!"},
  };
  for (const auto& c : cases) {
    ResetStore();
    Recorded = UiRecord{};
    const int32_t slot = AppendItem();
    EXPECT_FALSE(StoreFieldTexts(slot, c.name, c.sig, true, true));
    ASSERT_EQ(Recorded.notices.size(), 1u);
    EXPECT_EQ(Recorded.notices[0].kind, NoticeKind::Error);
    EXPECT_EQ(Recorded.notices[0].caption, "Error");
    EXPECT_EQ(Recorded.notices[0].text, c.message);
    EXPECT_EQ(Database[0].Name, "");
    EXPECT_FALSE(NotSaved);
    EXPECT_EQ(Recorded.refreshes, 0);
  }
}

TEST_F(FieldStoreTest, NewSignatureIsStoredNormalisedAndTheListRefreshed) {
  AddSig("Zed", "90 90");
  SortColumn = 0;
  const int32_t slot = AppendItem();
  // The name is trimmed but keeps its brackets, and the hex digits are regrouped in pairs and
  // upper-cased, so "5 58b e8" becomes "55 8B E8".
  ASSERT_TRUE(StoreFieldTexts(slot, "  [My] Packer  ", "5 58b e8", true, true));
  EXPECT_EQ(Recorded.refreshes, 1);
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"Zed", "[My] Packer"}));  // '[' sorts after letters
  EXPECT_EQ(Database[1].Sig, "55 8B E8");
  EXPECT_TRUE(Database[1].EpOnly);
  EXPECT_EQ(Database[1].Rating, 0);  // left for the row drawing
  EXPECT_TRUE(NotSaved);
  EXPECT_TRUE(Recorded.notices.empty());
}

TEST_F(FieldStoreTest, UpdateKeepsThePlaceAndTheRating) {
  AddSig("B", "55");
  AddSig("C", "56");
  Database[1].Rating = 3;
  RecountNeeded = false;
  ASSERT_TRUE(StoreFieldTexts(1, "A", "57", false, false));
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"B", "A"}));  // not sorted until the next refresh
  EXPECT_EQ(Database[1].Rating, 3);
  EXPECT_FALSE(Database[1].EpOnly);
  EXPECT_TRUE(RecountNeeded);
  EXPECT_TRUE(NotSaved);
  EXPECT_EQ(Recorded.refreshes, 0);
}

// The name keeps its first 4095 characters. The signature text is cut to 4095 characters before it
// is formatted, so "CD" is lost.
TEST_F(FieldStoreTest, LongFieldsAreCut) {
  const int32_t slot = AppendItem();
  const std::string name = std::string(4095, 'N') + "TAIL";
  std::string sig = std::string(4094, 'A') + "BCD";
  ASSERT_TRUE(StoreFieldTexts(slot, name, sig, false, false));
  EXPECT_EQ(Database[0].Name, std::string(4095, 'N'));
  EXPECT_EQ(Database[0].Sig, FormatSig(std::string(4094, 'A') + "B"));
}

// Index 1 equals ItemCount here, so both calls fall outside the store and nothing changes.
TEST_F(FieldStoreTest, IndexOutsideTheStoreStoresNothing) {
  AddSig("A", "55");
  EXPECT_FALSE(StoreFieldTexts(1, "B", "56", false, false));
  EXPECT_FALSE(StoreFieldTexts(-1, "B", "56", false, false));
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A"}));
  EXPECT_FALSE(NotSaved);
}
