/*
 * Checks the store's slot operations on the shared Database array and its ItemCount. AppendItem
 * must hand back a fully reset slot even when an old one is reused. EmptyItem clears a slot in
 * place and ignores out-of-range indexes. CompactDatabase removes the emptied slots in order.
 * RecountTotals derives SigTotal and DodgyTotal from the slots. ClearDatabase empties the store
 * but leaves some totals and flags as they were.
 */
#include "database/store.h"

#include "database_test_support.h"

using namespace quillo;
using namespace quillo::dbtest;

using StoreTest = DatabaseTest;

TEST_F(StoreTest, AppendedSlotStartsZeroedEvenOverStaleSlots) {
  AddSig("Old", "55 8B", true);
  Database[0].Rating = 4;
  ItemCount = 0;  // what the editor does before a load, without emptying the array
  // Slot 0 still holds "Old" with rating 4, so every field has to be reset rather than kept.
  const int32_t slot = AppendItem();
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(ItemCount, 1);
  EXPECT_EQ(Database[0].Name, "");
  EXPECT_EQ(Database[0].Sig, "");
  EXPECT_FALSE(Database[0].EpOnly);
  EXPECT_EQ(Database[0].Rating, 0);
}

TEST_F(StoreTest, EmptyItemClearsInPlaceAndIgnoresBadIndexes) {
  AddSig("A", "55 8B", false);
  Database[0].Rating = 3;
  EmptyItem(0);
  EXPECT_EQ(ItemCount, 1);
  EXPECT_EQ(Database[0].Name, "");
  EXPECT_EQ(Database[0].Sig, "");
  // An emptied slot reads as ep_only, unlike a freshly appended one.
  EXPECT_TRUE(Database[0].EpOnly);
  EXPECT_EQ(Database[0].Rating, 0);
  EmptyItem(-1);
  EmptyItem(1);
  EXPECT_EQ(ItemCount, 1);
}

TEST_F(StoreTest, CompactionKeepsOrderOfNamedSlots) {
  for (const char* name : {"A", "B", "C", "D", "E"}) AddSig(name, "55");
  EmptyItem(1);
  EmptyItem(3);
  CompactDatabase();
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "C", "E"}));
  // The array itself shrinks, not just ItemCount.
  EXPECT_EQ(Database.size(), 3u);
}

TEST_F(StoreTest, CompactionOfAllEmptiedSlotsLeavesNothing) {
  AddSig("A", "55");
  AddSig("B", "56");
  EmptyItem(0);
  EmptyItem(1);
  CompactDatabase();
  EXPECT_EQ(ItemCount, 0);
}

TEST_F(StoreTest, NamelessSlotWithSignatureIsNeverCounted) {
  AddSig("", "55 8B EC 6A FF 68 00 00");  // a header with nothing between its brackets
  AddSig("Good", "55 8B EC 6A FF 68 00 00");
  AddSig("Short", "55 8B");
  RecountTotals();
  EXPECT_EQ(SigTotal, 2);
  // Only "Short" is counted as dodgy here. The eight-byte signature is not.
  EXPECT_EQ(DodgyTotal, 1);
  EXPECT_FALSE(RecountNeeded);
  EXPECT_EQ(NamedSlotCount(), 2);
}

TEST_F(StoreTest, RecountOfEmptyStoreIsZero) {
  SigTotal = 7;
  DodgyTotal = 2;
  RecountTotals();
  EXPECT_EQ(SigTotal, 0);
  EXPECT_EQ(DodgyTotal, 0);
}

TEST_F(StoreTest, ClearKeepsFlagsAndSigTotal) {
  AddSig("A", "55");
  NotSaved = true;
  SigTotal = 1;
  DodgyTotal = 1;
  ClearDatabase();
  EXPECT_EQ(ItemCount, 0);
  EXPECT_TRUE(Database.empty());
  EXPECT_EQ(DodgyTotal, 0);
  // SigTotal and NotSaved survive the clear, while DodgyTotal is reset.
  EXPECT_EQ(SigTotal, 1);
  EXPECT_TRUE(NotSaved);
}
