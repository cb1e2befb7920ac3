// Importing dropped files: format recognition, the PETools list, and the
// count of imported signatures.
#include "database/import.h"
#include "database/petools_reader.h"
#include "database/userdb.h"

#include "database_test_support.h"

using namespace quillo;
using namespace quillo::dbtest;

TEST(PEToolsEntry, LineTable) {
  const struct {
    const char* line;
    bool entry;
    const char* name;
    const char* sig;
  } cases[] = {
      {"[My Packer 1.0=60E8::::::::5DC3]", true, "My Packer 1.0", "60 E8 ?? ?? ?? ?? 5D C3"},
      {"[Tail=60 E8 :: ::]", true, "Tail", "60 E8"},
      {"[Bad=60E8:0:1]", true, "Bad", "60 E8 ?0 ?1"},
      {"[=60E8]", true, "", "60 E8"},
      {"[ Spaced = 55 8b ]] ]", true, "Spaced", "55 8B"},
      {"[A=B=C]", true, "A", "B= C"},
      {"[no equals]", false, "", ""},
      {"<<BEGIN>>", false, "", ""},
      {"x[A=55]", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string name = "unset";
    std::string sig = "unset";
    ASSERT_EQ(PEToolsEntry(c.line, name, sig), c.entry) << c.line;
    if (!c.entry) continue;
    EXPECT_EQ(name, c.name) << c.line;
    EXPECT_EQ(sig, c.sig) << c.line;
  }
}

namespace {

// Adds a temporary folder to the store fixture for the files each test writes.
class ImportTest : public DatabaseTest {
 protected:
  TempFolder folder;
};

const std::string Sound1 = "55 8B EC 6A FF 68 00 00";
const std::string Sound2 = "55 8B EC 6A FF 68 11 11";

}  // namespace

// Only the first 1024 bytes are searched: 1015 padding bytes plus "SIGNATURE" end exactly at byte
// 1024, and one more ';' pushes the last letter out. Markers match in any case, a UTF-8 mark is
// skipped, and a missing file is neither format.
TEST_F(ImportTest, FormatIsRecognisedFromTheFirstKilobyte) {
  const std::string padding(1024 - 9, ';');
  const struct {
    std::string bytes;
    bool userDb;
    bool peTools;
  } cases[] = {
      {"[A]\nsignature = 55\n", true, false},
      {"ep_only = true", true, false},
      {"<<begin>>\n[A=55]\n", false, true},
      {"[A=55]\n<<END>>", false, true},
      {"<<BEGIN>>\n[Tool]\nsignature = 55\n", true, true},  // read as a user database
      {padding + "SIGNATURE", true, false},                 // the word ends at byte 1024
      {padding + ";SIGNATURE", false, false},               // one byte too late
      {"just some text", false, false},
      {"", false, false},
      {Utf8Mark + "[A]\nsignature = 55\n", true, false},
      {Utf8Mark + "<<BEGIN>>\n", false, true},
      // Saved as UTF-16: recognised, so that the reader can say why it reads nothing.
      {Utf16File("[A]\nsignature = 55\n", false), true, false},
      {Utf16File("<<BEGIN>>\n[A=55]\n", true), false, true},
      {Utf16File("just some text", false), false, false},
  };
  for (const auto& c : cases) {
    const std::string path = folder.Put("f.txt", c.bytes);
    EXPECT_EQ(IsUserDbFile(path), c.userDb) << c.bytes.substr(0, 40);
    EXPECT_EQ(IsPEToolsFile(path), c.peTools) << c.bytes.substr(0, 40);
  }
  EXPECT_FALSE(IsUserDbFile(folder.File("missing.txt")));
  EXPECT_FALSE(IsPEToolsFile(folder.File("missing.txt")));
}

// Entries are appended after the existing slot in file order, the nameless one included, each with
// EpOnly false and a rating of its own. SigTotal counts all six.
TEST_F(ImportTest, PEToolsListIsAppendedWithoutEpFlags) {
  AddSig("Existing", Sound1, true);
  ImportPEToolsFile(std::string(QUILLO_TEST_DATA) + "/userdb/petools.txt");
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"Existing", "My Packer 1.0", "Tail", "Bad", "", "Spaced Name"}));
  for (int32_t i = 1; i < ItemCount; ++i) EXPECT_FALSE(Database[static_cast<size_t>(i)].EpOnly);
  EXPECT_EQ(Database[5].Sig, Sound1);
  EXPECT_EQ(Database[5].Rating, 0);
  EXPECT_EQ(Database[3].Rating, -1);
  EXPECT_EQ(SigTotal, 6);
  EXPECT_TRUE(RecountNeeded);
  EXPECT_EQ(Recorded.statuses, (std::vector<std::string>{"Importing PETools Signs.TXT ..", ""}));
}

// The import refreshes the list, which sorts it by name, and the notice reports the four entries
// that remain.
TEST_F(ImportTest, ImportIntoEmptyStoreReportsEverySignature) {
  ASSERT_TRUE(ImportSigFile(std::string(QUILLO_TEST_DATA) + "/userdb/petools.txt"));
  EXPECT_EQ(ItemCount, 4);  // the nameless entry went with the refresh
  EXPECT_TRUE(NotSaved);
  ASSERT_EQ(Recorded.notices.size(), 1u);
  EXPECT_EQ(Recorded.notices[0].kind, NoticeKind::Info);
  EXPECT_EQ(Recorded.notices[0].caption, "Import");
  EXPECT_EQ(Recorded.notices[0].text, "Imported 4 Sigs!");
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"Bad", "My Packer 1.0", "Spaced Name", "Tail"}));
}

// The file brings two entries, and the duplicate scan runs on the combined store. The one copy
// removed is not counted, so the notice says 1.
TEST_F(ImportTest, CountIsTheGrowthAfterTheDuplicateScan) {
  AddSig("Old", Sound1);
  const std::string path = folder.Put("db.txt", "[Copy of Old]\nsignature = " + Sound1 +
                                             "\nep_only = false\n[New]\nsignature = " + Sound2 + "\nep_only = true\n");
  Recorded.answers = {DupeYes};
  ASSERT_TRUE(ImportSigFile(path));
  ASSERT_EQ(Recorded.prompts.size(), 1u);
  EXPECT_EQ(Recorded.prompts[0].question, "Remove \"Copy of Old\" ?");
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"New", "Old"}));
  ASSERT_EQ(Recorded.notices.size(), 2u);  // the scan's report, then the import's
  EXPECT_EQ(Recorded.notices[0].text, "Removed 1 Duplicate Sigs!");
  EXPECT_EQ(Recorded.notices[1].text, "Imported 1 Sigs!");
}

// Every imported slot duplicates one already there. RemoveAll on the first prompt removes them all
// without more prompts, so the store returns to A and B. With no growth no Import notice is
// posted, though NotSaved is set.
TEST_F(ImportTest, ImportingACopyOfTheDatabaseChangesNothingButTheFlag) {
  AddSig("A", Sound1);
  AddSig("B", Sound2, true);
  SaveDatabase();
  NotSaved = false;
  Recorded.laterAnswers = DupeRemoveAll;
  ASSERT_TRUE(ImportSigFile(folder.File("UserDB.TXT")));
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Recorded.prompts.size(), 1u);
  EXPECT_TRUE(NotSaved);
  for (const auto& n : Recorded.notices) EXPECT_NE(n.caption, "Import");
}

// The count must be the number of entries the file added, 1, whatever SigTotal held before.
TEST_F(ImportTest, StaleSigTotalDoesNotSkewTheCount) {
  AddSig("Only", Sound1);
  EmptyItem(0);
  SigTotal = 1;  // a lone emptied slot is never compacted, so the total lags
  const std::string path = folder.Put("db.txt", "[New]\nsignature = " + Sound2 + "\nep_only = true\n");
  ASSERT_TRUE(ImportSigFile(path));
  ASSERT_FALSE(Recorded.notices.empty());
  EXPECT_EQ(Recorded.notices.back().text, "Imported 1 Sigs!");
}

// UTF-16 files, user database or PETools, in either byte order, are refused with one error notice
// naming the path and the reason. The store, NotSaved and the prompts stay untouched.
TEST_F(ImportTest, SignatureFilesSavedAsUtf16AreRefusedWithAReason) {
  AddSig("A", Sound1);
  const std::string cases[] = {
      folder.Put("le.txt", Utf16File("[New]\r\nsignature = " + Sound2 + "\r\nep_only = true\r\n", false)),
      folder.Put("be.txt", Utf16File("[New]\r\nsignature = " + Sound2 + "\r\nep_only = true\r\n", true)),
      folder.Put("pe.txt", Utf16File("<<BEGIN>>\r\n[New=" + Sound2 + "]\r\n<<END>>\r\n", false)),
  };
  for (const std::string& path : cases) {
    Recorded = UiRecord{};
    EXPECT_FALSE(ImportSigFile(path)) << path;
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A"})) << path;
    EXPECT_FALSE(NotSaved) << path;
    EXPECT_TRUE(Recorded.prompts.empty()) << path;
    ASSERT_EQ(Recorded.notices.size(), 1u) << path;
    EXPECT_EQ(Recorded.notices[0].kind, NoticeKind::Error);
    EXPECT_EQ(Recorded.notices[0].caption, "Error");
    const std::string& told = Recorded.notices[0].text;
    EXPECT_NE(told.find("saved as UTF-16"), std::string::npos) << told;
    EXPECT_NE(told.find("must be saved as ANSI to be read"), std::string::npos) << told;
    EXPECT_NE(told.find(path), std::string::npos) << told;
  }
}

// The UTF-8 mark before the first header does not hide that entry, so both entries are imported.
TEST_F(ImportTest, Utf8MarkedDatabaseImportsItsFirstEntry) {
  const std::string path =
      folder.Put("db.txt", Utf8Mark + "[First]\r\nsignature = " + Sound1 + "\r\nep_only = true\r\n[Second]\r\n"
                                      "signature = " + Sound2 + "\r\nep_only = false\r\n");
  ASSERT_TRUE(ImportSigFile(path));
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"First", "Second"}));
  ASSERT_FALSE(Recorded.notices.empty());
  EXPECT_EQ(Recorded.notices.back().text, "Imported 2 Sigs!");
}

// A file of neither format, a UTF-16 file without markers, a missing file and a folder all return
// false with no notice or status.
TEST_F(ImportTest, OtherFilesArePassedOverInSilence) {
  AddSig("A", Sound1);
  EXPECT_FALSE(ImportSigFile(folder.Put("notes.txt", "nothing to see")));
  EXPECT_FALSE(ImportSigFile(folder.Put("unicode.txt", Utf16File("nothing to see", false))));
  EXPECT_FALSE(ImportSigFile(folder.File("missing.txt")));
  EXPECT_FALSE(ImportSigFile(folder.path().string()));
  EXPECT_EQ(ItemCount, 1);
  EXPECT_FALSE(NotSaved);
  EXPECT_TRUE(Recorded.notices.empty());
  EXPECT_TRUE(Recorded.statuses.empty());
}
