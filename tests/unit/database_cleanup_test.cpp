/*
 * Tests the duplicate and dodgy-signature cleanups on the shared signature store through the
 * DatabaseTest fixture, whose Recorded object captures prompts, notices, status texts and list
 * refreshes. Each test fills the store with AddSig and scripts the prompt answers:
 * Recorded.answers are used in order, then laterAnswers for every prompt after them. It then runs
 * RemoveDuplicates or RemoveDodgy and checks the questions asked, the slots left, NotSaved and the
 * messages. A randomised test holds ScanDuplicates to the same prompts and results as
 * PairwiseDuplicateScan.
 */
#include "database/cleanup.h"

#include <algorithm>
#include <random>
#include <tuple>

#include "database_pairwise_scan.h"
#include "database_test_support.h"

using namespace quillo;
using namespace quillo::dbtest;

namespace {

using CleanupTest = DatabaseTest;

// X and Y differ in their bytes; the duplicate cases are written as variants of X.
const std::string X = "55 8B EC 6A FF 68 00 00";
const std::string Y = "60 E8 00 00 00 00 5D 81";

// The question text of each recorded prompt, in the order the prompts were shown.
std::vector<std::string> Questions() {
  std::vector<std::string> q;
  for (const auto& p : Recorded.prompts) q.push_back(p.question);
  return q;
}

}  // namespace

// Two slots count as duplicates only when their signature texts match after trimming and ignoring
// letter case. A masked byte, a shorter prefix or the same bytes written without spaces are not
// duplicates, and one prompt means the pair was found.
TEST_F(CleanupTest, WhatCountsAsADuplicate) {
  const struct {
    std::string first;
    std::string later;
    bool duplicate;
  } cases[] = {
      {X, X, true},
      {X, "55 8b ec 6a ff 68 00 00", true},
      {X, "  " + X + " ", true},
      {X, "55 8B EC 6A FF 68 00 01", false},
      {X, "55 ?? EC 6A FF 68 00 00", false},  // a masked variant
      {X, "55 8B EC 6A FF 68 00", false},     // a prefix
      {X, "558BEC6AFF680000", false},         // the texts differ, whatever they mean
  };
  for (const auto& c : cases) {
    // Each case starts from an empty store and a fresh record, so its prompt count is its own.
    ResetStore();
    Recorded = UiRecord{};
    AddSig("First", c.first);
    AddSig("Later", c.later);
    RemoveDuplicates();
    EXPECT_EQ(Recorded.prompts.size(), c.duplicate ? 1u : 0u) << c.first << " / " << c.later;
  }
}

// The earlier slot is kept and the later one is offered for removal, whatever the names or the ep
// flag say.
TEST_F(CleanupTest, NamesAndEpOnlyPlayNoPart) {
  AddSig("Older Name", X, true);
  AddSig("Newer Name", X, false);
  Recorded.answers = {DupeYes};
  RemoveDuplicates();
  ASSERT_EQ(Recorded.prompts.size(), 1u);
  EXPECT_EQ(Recorded.prompts[0].question, "Remove \"Newer Name\" ?");
  EXPECT_EQ(Recorded.prompts[0].caption, "Duplicate signature found of \"Older Name\" !");
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"Older Name"}));
}

// As the table shows, Yes removes the later slot and goes on, and RemoveAll removes it and every
// later duplicate without asking. KeepAll stops asking and keeps the rest, while No, Closed or an
// unknown value keeps the slot and goes on to the next pair.
TEST_F(CleanupTest, EachAnswerHasItsEffect) {
  // Slots 0 A1 X, 1 B1 Y, 2 A2 X, 3 B2 Y, 4 A3 X; the pairs come as
  // (A1,A2) (A1,A3) (B1,B2) (A2,A3).
  const struct {
    std::vector<int> answers;
    int later;
    std::vector<std::string> asked;  // the later slot named by each prompt
    std::vector<std::string> left;
  } cases[] = {
      {{DupeYes}, DupeYes, {"A2", "A3", "B2"}, {"A1", "B1"}},
      {{DupeRemoveAll}, DupeNo, {"A2"}, {"A1", "B1"}},
      {{DupeKeepAll}, DupeNo, {"A2"}, {"A1", "B1", "A2", "B2", "A3"}},
      {{DupeYes, DupeKeepAll}, DupeNo, {"A2", "A3"}, {"A1", "B1", "B2", "A3"}},
      {{DupeNo}, DupeNo, {"A2", "A3", "B2", "A3"}, {"A1", "B1", "A2", "B2", "A3"}},
      {{DupeClosed}, DupeClosed, {"A2", "A3", "B2", "A3"}, {"A1", "B1", "A2", "B2", "A3"}},
      {{DupeNo, DupeYes}, DupeNo, {"A2", "A3", "B2"}, {"A1", "B1", "A2", "B2"}},
      {{DupeNo, DupeNo, DupeNo, DupeYes}, DupeNo, {"A2", "A3", "B2", "A3"}, {"A1", "B1", "A2", "B2"}},
      {{-1, 7}, DupeNo, {"A2", "A3", "B2", "A3"}, {"A1", "B1", "A2", "B2", "A3"}},  // unknown: as closed
  };
  for (const auto& c : cases) {
    ResetStore();
    Recorded = UiRecord{};
    Recorded.answers = c.answers;
    Recorded.laterAnswers = c.later;
    SortColumn = 99;  // keep the slot order through the refresh
    for (const auto& [name, sig] : std::vector<std::pair<std::string, std::string>>{
             {"A1", X}, {"B1", Y}, {"A2", X}, {"B2", Y}, {"A3", X}})
      AddSig(name, sig);
    RemoveDuplicates();
    std::vector<std::string> asked;
    // Questions read "Remove \"A2\" ?", so the two-letter slot name starts at offset 8, after
    // "Remove " and the quote.
    for (const auto& q : Questions()) asked.push_back(q.substr(8, 2));
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(SlotNames(), c.left);
    // Any removal is reported once: NotSaved is set, the list is refreshed once, one info notice
    // gives the count, and a status line names it.
    const size_t removed = 5 - c.left.size();
    EXPECT_EQ(NotSaved, removed > 0);
    EXPECT_EQ(Recorded.refreshes, removed > 0 ? 1 : 0);
    if (removed > 0) {
      ASSERT_EQ(Recorded.notices.size(), 1u);
      EXPECT_EQ(Recorded.notices[0].kind, NoticeKind::Info);
      EXPECT_EQ(Recorded.notices[0].caption, "Remove Duplicates");
      EXPECT_EQ(Recorded.notices[0].text, "Removed " + std::to_string(removed) + " Duplicate Sigs!");
      EXPECT_EQ(Recorded.statuses.front(), "Scanning for Duplicate sigs ..");
      EXPECT_NE(std::find(Recorded.statuses.begin(), Recorded.statuses.end(),
                          "Found " + std::to_string(removed) + " Duplicate sigs!"),
                Recorded.statuses.end());
    } else {
      EXPECT_TRUE(Recorded.notices.empty());
      // With nothing removed, the scan only shows its start status and then clears it.
      EXPECT_EQ(Recorded.statuses, (std::vector<std::string>{"Scanning for Duplicate sigs ..", ""}));
    }
    EXPECT_EQ(Recorded.statuses.back(), "");
  }
}

// After Copy 2 goes, Copy 3 is still compared with Copy 1 in the same scan, so both copies are
// offered and the caption names Copy 1. A second scan then has nothing left to ask.
TEST_F(CleanupTest, ThreeCopiesAreAllOfferedInOneScan) {
  AddSig("Copy 1", X);
  AddSig("Copy 2", X);
  AddSig("Copy 3", X);
  Recorded.laterAnswers = DupeYes;
  RemoveDuplicates();
  EXPECT_EQ(Questions(), (std::vector<std::string>{"Remove \"Copy 2\" ?", "Remove \"Copy 3\" ?"}));
  EXPECT_EQ(Recorded.prompts[1].caption, "Duplicate signature found of \"Copy 1\" !");
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"Copy 1"}));
  Recorded = UiRecord{};
  RemoveDuplicates();
  EXPECT_TRUE(Recorded.prompts.empty());
}

// A named slot with a blank signature is compared like any other, so Blank 2 is offered as a copy
// of Blank 1. A slot without a name, emptied or not, is passed over, even beside "Real" with the
// same signature.
TEST_F(CleanupTest, EmptiedAndNamelessSlotsAreNeverOffered) {
  AddSig("Blank 1", "");
  AddSig("", "");  // emptied
  AddSig("", X);   // a header without a name
  AddSig("Real", X);
  AddSig("Blank 2", "");
  Recorded.laterAnswers = DupeNo;
  RemoveDuplicates();
  EXPECT_EQ(Questions(), (std::vector<std::string>{"Remove \"Blank 2\" ?"}));
}

TEST_F(CleanupTest, EmptyStoreShowsNothing) {
  RemoveDuplicates();
  RemoveDodgy();
  EXPECT_TRUE(Recorded.statuses.empty());
}

// The prompt callback empties the whole store. The scan then asks nothing more and posts no
// notice, and ItemCount stays 0.
TEST_F(CleanupTest, StoreShrinkingUnderAnOpenPromptIsNeverOverrun) {
  AddSig("Copy 1", X);
  AddSig("Copy 2", X);
  AddSig("Copy 3", X);
  Recorded.duringPrompt = [] { ClearDatabase(); };
  Recorded.laterAnswers = DupeYes;
  RemoveDuplicates();
  EXPECT_EQ(Recorded.prompts.size(), 1u);
  EXPECT_EQ(ItemCount, 0);
  EXPECT_TRUE(Recorded.notices.empty());
}

// Slot 2 changes while the first prompt is open. After No, the scan compares Copy 3 by its new
// text, so Copy 3 is no longer offered.
TEST_F(CleanupTest, SlotsChangedUnderAnOpenPromptAreComparedAgain) {
  AddSig("Copy 1", X);
  AddSig("Copy 2", X);
  AddSig("Copy 3", X);
  Recorded.duringPrompt = [] { Database[2].Sig = Y; };  // an update while the prompt is open
  Recorded.laterAnswers = DupeNo;
  RemoveDuplicates();
  EXPECT_EQ(Questions(), (std::vector<std::string>{"Remove \"Copy 2\" ?"}));
}

// Over 200 random stores of 1 to 40 slots, mixing trimmed and case variants, blanks and nameless
// slots, both scans must agree. ScanDuplicates must give the same return value, the same prompts
// in the same order and the same remaining names as PairwiseDuplicateScan.
TEST_F(CleanupTest, SameQuestionsInTheSameOrderAsThePairwiseScan) {
  std::mt19937 random(20240601);
  const std::string variants[] = {X, " " + X, "55 8b ec 6a ff 68 00 00", Y, "56", "", "60 E8 00 00 00 00 5D 8"};
  for (int round = 0; round < 200; ++round) {
    const int count = 1 + static_cast<int>(random() % 40);
    std::vector<TItem> store;
    for (int i = 0; i < count; ++i) {
      TItem item;
      item.Name = random() % 8 == 0 ? "" : "S" + std::to_string(i);
      item.Sig = variants[random() % std::size(variants)];
      store.push_back(item);
    }
    std::vector<int> answers;
    for (int k = 0; k < 60; ++k) {
      // Values 0 to 7 give Yes and 8 to 15 give No, while 16 to 19 pass r % 5, that is 1 to 4, as
      // a raw answer code.
      const unsigned r = random() % 20;  // mostly Yes and No; now and then the rest
      answers.push_back(r < 8 ? DupeYes : r < 16 ? DupeNo : static_cast<int>(r % 5));
    }
    // Both scans start from the same store, count and answer list. Each returns what it emptied,
    // its prompt log and the names left.
    auto run = [&](int32_t (*scan)(DupeAsker)) {
      ResetStore();
      Database = store;
      ItemCount = count;
      Recorded = UiRecord{};
      Recorded.answers = answers;
      const int32_t emptied = scan(RecordPrompt);
      std::vector<std::string> log;
      for (const auto& p : Recorded.prompts) log.push_back(p.caption + " " + p.question);
      return std::make_tuple(emptied, log, SlotNames());
    };
    EXPECT_EQ(run(ScanDuplicates), run(PairwiseDuplicateScan)) << "round " << round;
  }
}

// Signatures of fewer than 8 bytes, with an odd number of hex digits, or with a masked half byte
// are removed, while the nameless short entry is not counted. The notice lists each removed name
// with its reason after a CR LF, each item led by a tab.
TEST_F(CleanupTest, DodgyReportNamesEveryRemovedSignature) {
  AddSig("Good", X);
  AddSig("Short", "55 8B");
  AddSig("Odd", "55 8B EC 6A FF 68 00 00 1");
  AddSig("", "55");  // nameless: not a signature, not reported
  AddSig("Wrong", "55 8? ?C 6A FF 68 00 00");
  SortColumn = 99;
  RemoveDodgy();
  ASSERT_EQ(Recorded.notices.size(), 1u);
  EXPECT_EQ(Recorded.notices[0].kind, NoticeKind::Info);
  EXPECT_EQ(Recorded.notices[0].caption, "Remove Dodgy");
  EXPECT_EQ(Recorded.notices[0].text,
            "Removed 3 Dodgy Sigs!\r\nDodgy: \tShort (Sig < 8 bytes!)\tOdd (Odd number of bytes!)"
            "\tWrong (Wrongly masked bytes!)");
  EXPECT_EQ(Recorded.statuses,
            (std::vector<std::string>{"Scanning for Dodgy sigs ..", "Found 3 Dodgy sigs!", "Sorting Database by  .. ",
                                      "", "", ""}));
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"Good"}));
  EXPECT_TRUE(NotSaved);
  EXPECT_TRUE(Recorded.prompts.empty());
}

// With nothing dodgy the store is untouched: no notice is posted, NotSaved stays false, and the
// status only opens and clears.
TEST_F(CleanupTest, NoDodgySignatureNoMessage) {
  AddSig("Good", X);
  RemoveDodgy();
  EXPECT_TRUE(Recorded.notices.empty());
  EXPECT_FALSE(NotSaved);
  EXPECT_EQ(Recorded.statuses, (std::vector<std::string>{"Scanning for Dodgy sigs ..", ""}));
}
