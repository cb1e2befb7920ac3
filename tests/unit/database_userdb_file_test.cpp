// UserDB.TXT in the host's folder: the fresh load, the default content, the
// save with its backup, and saves that cannot complete.
#include <sys/stat.h>
#include <unistd.h>

#include "database/userdb.h"
#include "database/userdb_writer.h"
#include "support/files.h"

#include "database_test_support.h"

using namespace quillo;
using namespace quillo::dbtest;

namespace {

// These are the exact bytes that DefaultUserDbText must return and that a missing UserDB.TXT is
// created with. They use CRLF line endings, comment lines starting with ';', and one example entry
// whose name, signature and ep_only flag a later test expects back after the load.
const char* const DefaultContent =
    ";  Made with Quillo v2.00 by Kel / Tervane ..\r\n"
    "\r\n"
    "; Example Signature:\r\n"
    "[Name of the Packer v1.0]\r\n"
    "signature = 50 E8 ?? ?? ?? ?? 58 25 ?? F0 FF FF 8B C8 83 C1 60 51 83 C0 40 83 EA 06 52 FF 20 9D C3\r\n"
    "ep_only = true\r\n"
    "\r\n"
    "; Signature should be > 8 bytes, not end in ?? bytes, have even number of ?? bytes,\r\n"
    ";  not contain mostly ??, and have even number of bytes ..\r\n"
    ";\r\n"
    "; A great sig is > 50 bytes, ep only, and have < 9 masked bytes ..\r\n"
    "; A perfect sig is > 100 bytes, ep only, and have < 9 masked bytes .. \r\n"
    ";\r\n"
    "; If you really cannot make an ep only sig, then use as few masked bytes as possible \r\n"
    ";   or you will get lots of false detections .. \r\n"
    ";\r\n"
    "; Download my UserDB.TXT from https://downloads.tervane.net/quillo/UserDB.zip ..   \r\n"
    ";  Or download using the button in the options screen of Quillo .. :)\r\n"
    "\r\n";

// Each test gets a fresh store from DatabaseTest and its own temporary folder. TempFolder also
// makes that folder the host folder, so LoadDatabase("") and SaveDatabase act on UserDB.TXT inside
// it.
class UserDbFileTest : public DatabaseTest {
 protected:
  TempFolder folder;
  std::string Db() { return folder.File("UserDB.TXT"); }
  std::string Bak() { return folder.File("UserDB.TXT.BAK"); }
  // A store changed in the editor, with a saved file behind it.
  void PrepareUnsavedChange() {
    // The normalised fixture is on disk, so after a failed save the file must still equal it byte
    // for byte. Recorded is reset so that only the save's own statuses and notices are checked.
    WriteBytes(Db(), Fixture("messy.normalized.txt"));
    LoadDatabase("");
    AddSig("New One", "55 8B EC 6A FF 68 00 00");
    NotSaved = true;
    Recorded = UiRecord{};
  }
  // A failed save must leave the file and NotSaved untouched. It must raise exactly one Error
  // notice naming both the reason and the file path, and show the two status lines. No regular
  // ".new~" file may be left behind, although a directory that a test planted under that name may
  // remain.
  void ExpectFailedSaveKeptEverything(const std::string& reasonPart) {
    EXPECT_EQ(SaveDatabase(), SaveResult::Failed);
    EXPECT_EQ(ReadBytes(Db()), Fixture("messy.normalized.txt"));
    EXPECT_TRUE(NotSaved);
    ASSERT_EQ(Recorded.notices.size(), 1u);
    EXPECT_EQ(Recorded.notices[0].kind, NoticeKind::Error);
    EXPECT_EQ(Recorded.notices[0].caption, "Error");
    EXPECT_NE(Recorded.notices[0].text.find(reasonPart), std::string::npos) << Recorded.notices[0].text;
    EXPECT_NE(Recorded.notices[0].text.find(Db()), std::string::npos);
    EXPECT_EQ(Recorded.statuses, (std::vector<std::string>{"Saving UserDB.TXT ..", "UserDB.TXT not saved !"}));
    EXPECT_FALSE(std::filesystem::exists(Db() + ".new~") && !std::filesystem::is_directory(Db() + ".new~"));
  }
};

}  // namespace

TEST_F(UserDbFileTest, DefaultContentIsByteExact) {
  EXPECT_EQ(DefaultUserDbText(), DefaultContent);
  size_t lines = 0;
  // Counting the CRLF pairs gives 19, one per line, including the three empty lines.
  for (size_t at = 0; (at = DefaultUserDbText().find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 19u);
}

TEST_F(UserDbFileTest, MissingFileIsCreatedAndItsExampleLoaded) {
  NotSaved = true;
  // With no file present, the load writes the default content first and then reads it, so the
  // store ends up with the single example entry.
  EXPECT_TRUE(LoadDatabase(""));
  EXPECT_EQ(ReadBytes(Db()), DefaultContent);
  ASSERT_EQ(ItemCount, 1);
  EXPECT_EQ(Database[0].Name, "Name of the Packer v1.0");
  EXPECT_TRUE(Database[0].EpOnly);
  EXPECT_EQ(Database[0].Sig, "50 E8 ?? ?? ?? ?? 58 25 ?? F0 FF FF 8B C8 83 C1 60 51 83 C0 40 83 EA 06 52 FF 20 9D C3");
  // The status line is cleared once the load ends.
  EXPECT_EQ(Recorded.statuses, (std::vector<std::string>{"Loading UserDB.TXT ..", ""}));
  EXPECT_TRUE(NotSaved);  // a load leaves the flag alone
  // A load asks for a recount and sets SigTotal to the number of entries read.
  EXPECT_TRUE(RecountNeeded);
  EXPECT_EQ(SigTotal, 1);
}

TEST_F(UserDbFileTest, FreshLoadReplacesTheStore) {
  AddSig("Stale", "55");
  WriteBytes(Db(), Fixture("messy.txt"));
  // A load of UserDB.TXT replaces the stale slot instead of appending to it.
  EXPECT_TRUE(LoadDatabase(""));
  EXPECT_EQ(ItemCount, 7);
  EXPECT_EQ(SigTotal, 7);
  // The first slot is the file's first entry, because no sort happens until the list is refreshed.
  EXPECT_EQ(Database[0].Name, "Zeta Packer 1.0");
  EXPECT_TRUE(Recorded.notices.empty());
}

// A named file is imported. Its entries are appended after the existing slots, and its LF-only
// line endings are accepted. A missing import file yields false, and neither that file nor
// UserDB.TXT gets created.
TEST_F(UserDbFileTest, ImportAppendsAndNeverCreates) {
  AddSig("Kept", "55");
  const std::string other = folder.File("other.txt");
  WriteBytes(other, "[Added]\nsignature = 56\nep_only = true\n");
  EXPECT_TRUE(LoadDatabase(other));
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"Kept", "Added"}));
  EXPECT_EQ(Recorded.statuses.front(), "Importing UserDB.TXT ..");
  EXPECT_FALSE(LoadDatabase(folder.File("missing.txt")));
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing.txt")));
  EXPECT_FALSE(std::filesystem::exists(Db()));
  EXPECT_EQ(ItemCount, 2);
}

TEST_F(UserDbFileTest, FolderThatCannotTakeTheFileIsReported) {
  // The host folder does not exist, so the default file cannot be written. The load fails with one
  // error notice, loads nothing and still clears the status.
  HostFolder = folder.File("no such folder") + "/";
  EXPECT_FALSE(LoadDatabase(""));
  EXPECT_EQ(ItemCount, 0);
  ASSERT_EQ(Recorded.notices.size(), 1u);
  EXPECT_EQ(Recorded.notices[0].caption, "Error");
  EXPECT_NE(Recorded.notices[0].text.find("could not be created"), std::string::npos);
  EXPECT_EQ(Recorded.statuses.back(), "");
}

TEST_F(UserDbFileTest, LoadThenSaveNormalises) {
  WriteBytes(Db(), Fixture("messy.txt"));
  LoadDatabase("");
  RefreshStore();  // the editor's first list refresh sorts by name
  NotSaved = true;
  Recorded = UiRecord{};
  EXPECT_EQ(SaveDatabase(), SaveResult::Saved);
  // The first save writes the normalised form, and the file as it was loaded becomes
  // UserDB.TXT.BAK unchanged.
  EXPECT_EQ(ReadBytes(Db()), Fixture("messy.normalized.txt"));
  EXPECT_EQ(ReadBytes(Bak()), Fixture("messy.txt"));
  EXPECT_FALSE(NotSaved);
  EXPECT_EQ(Recorded.statuses, (std::vector<std::string>{"Saving UserDB.TXT ..", "Saved UserDB.TXT !"}));
  // A saved file reads back to the same store.
  LoadDatabase("");
  EXPECT_EQ(SaveDatabase(), SaveResult::Saved);
  EXPECT_EQ(ReadBytes(Db()), Fixture("messy.normalized.txt"));
}

TEST_F(UserDbFileTest, SecondSaveBacksUpTheFirst) {
  WriteBytes(Db(), "original");
  WriteBytes(Bak(), "older backup");
  // The old backup is read-only, yet the save still replaces it.
  SetReadOnly(Bak(), true);
  AddSig("A", "55 8B EC 6A FF 68 00 00");
  ASSERT_EQ(SaveDatabase(), SaveResult::Saved);
  const std::string first = ReadBytes(Db());
  EXPECT_EQ(ReadBytes(Bak()), "original");
  AddSig("B", "56");
  ASSERT_EQ(SaveDatabase(), SaveResult::Saved);
  // The second save's backup is the first save's output.
  EXPECT_EQ(ReadBytes(Bak()), first);
  EXPECT_NE(ReadBytes(Db()), first);
}

// No backup, no save: both the old backup and the old database stay.
TEST_F(UserDbFileTest, FailedBackupRefusesTheSave) {
  PrepareUnsavedChange();
  WriteBytes(Bak(), "older backup");
  std::filesystem::create_directory(Bak() + ".new~");  // the backup's temporary cannot be made
  ExpectFailedSaveKeptEverything("backup");
  EXPECT_EQ(ReadBytes(Bak()), "older backup");
  // With the obstacle removed, the same save succeeds, and the backup becomes the file that was on
  // disk.
  std::filesystem::remove(Bak() + ".new~");
  EXPECT_EQ(SaveDatabase(), SaveResult::Saved);
  EXPECT_EQ(ReadBytes(Bak()), Fixture("messy.normalized.txt"));
}

TEST_F(UserDbFileTest, Utf8MarkedFileLoadsWholeAndIsSavedWithoutTheMark) {
  const std::string saved = Fixture("messy.normalized.txt");
  WriteBytes(Db(), saved);
  ASSERT_TRUE(LoadDatabase(""));
  const std::vector<std::string> plain = SlotNames();
  // The mark right before the first header, as an editor that writes one leaves it.
  const std::string marked = Utf8Mark + FromFirstHeader(saved);
  WriteBytes(Db(), marked);
  ASSERT_TRUE(LoadDatabase(""));
  EXPECT_EQ(SlotNames(), plain);
  NotSaved = true;
  EXPECT_EQ(SaveDatabase(), SaveResult::Saved);
  EXPECT_EQ(ReadBytes(Db()), saved);
  EXPECT_EQ(ReadBytes(Bak()), marked);
}

TEST_F(UserDbFileTest, Utf16FileIsReportedAndNeverSavedOver) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    // The fixture is written as two bytes per character behind the matching byte-order mark, in
    // both byte orders.
    const std::string utf16 = Utf16File(Fixture("messy.normalized.txt"), bigEndian);
    WriteBytes(Db(), utf16);
    Recorded = UiRecord{};
    // The load refuses the file and leaves the store empty. The notice names the file and says it
    // must be ANSI.
    EXPECT_FALSE(LoadDatabase(""));
    EXPECT_EQ(ItemCount, 0);
    ASSERT_EQ(Recorded.notices.size(), 1u);
    EXPECT_EQ(Recorded.notices[0].kind, NoticeKind::Error);
    EXPECT_EQ(Recorded.notices[0].caption, "Error");
    const std::string& told = Recorded.notices[0].text;
    EXPECT_NE(told.find("saved as UTF-16"), std::string::npos) << told;
    EXPECT_NE(told.find("must be saved as ANSI to be read"), std::string::npos) << told;
    EXPECT_NE(told.find(Db()), std::string::npos) << told;

    // The user adds an entry and saves: the file, and any backup, stay as they were.
    AddSig("New One", "55 8B EC 6A FF 68 00 00");
    NotSaved = true;
    Recorded = UiRecord{};
    // The save is refused before any backup is made. The only status shown is "not saved", with no
    // "Saving" line.
    EXPECT_EQ(SaveDatabase(), SaveResult::Failed);
    EXPECT_EQ(ReadBytes(Db()), utf16);
    EXPECT_FALSE(std::filesystem::exists(Bak()));
    EXPECT_TRUE(NotSaved);
    ASSERT_EQ(Recorded.notices.size(), 1u);
    EXPECT_EQ(Recorded.notices[0].caption, "Error");
    EXPECT_NE(Recorded.notices[0].text.find("UTF-16"), std::string::npos) << Recorded.notices[0].text;
    EXPECT_EQ(Recorded.statuses, (std::vector<std::string>{"UserDB.TXT not saved !"}));
    // Nor does an empty store replace it.
    ClearDatabase();
    // Even clearing the store does not let a save write over the UTF-16 file.
    EXPECT_EQ(SaveDatabase(), SaveResult::Failed);
    EXPECT_EQ(ReadBytes(Db()), utf16);
  }
  // A fresh load of a file that can be read lifts the refusal.
  WriteBytes(Db(), Fixture("messy.normalized.txt"));
  ASSERT_TRUE(LoadDatabase(""));
  EXPECT_EQ(SaveDatabase(), SaveResult::Saved);
}

TEST_F(UserDbFileTest, ImportOfAUtf16FileIsNoReasonToRefuseTheSave) {
  WriteBytes(Db(), Fixture("messy.normalized.txt"));
  ASSERT_TRUE(LoadDatabase(""));
  // The failed import does not cause the refusal, because only a fresh load of UserDB.TXT in
  // UTF-16 does.
  EXPECT_FALSE(LoadDatabase(folder.Put("other.txt", Utf16File(Fixture("messy.txt"), false))));
  EXPECT_EQ(SaveDatabase(), SaveResult::Saved);
}

// Every entry removed: the save writes a database without entries, and the
// file that held them becomes the backup.
TEST_F(UserDbFileTest, EmptyStoreSavesTheHeaderLinesAfterTheBackup) {
  // Nothing is loaded, so the store is empty when the save runs over the existing file.
  WriteBytes(Db(), Fixture("messy.normalized.txt"));
  NotSaved = true;
  EXPECT_EQ(SaveDatabase(), SaveResult::Saved);
  // Only the two header lines and an empty line are written, with a count of zero.
  EXPECT_EQ(ReadBytes(Db()), ";  Made with Quillo v2.00 by Kel / Tervane ..\r\n;  0 Signatures in list ..\r\n\r\n");
  EXPECT_EQ(ReadBytes(Bak()), Fixture("messy.normalized.txt"));
  EXPECT_EQ(Recorded.statuses, (std::vector<std::string>{"Saving UserDB.TXT ..", "Saved UserDB.TXT !"}));
  EXPECT_FALSE(NotSaved);
}

TEST_F(UserDbFileTest, LoneEmptiedSlotSavesNoEntries) {
  AddSig("Only", "55");
  EmptyItem(0);
  SigTotal = 1;  // the count the list refresh leaves behind
  EXPECT_EQ(SaveDatabase(), SaveResult::Saved);
  // The header says 0 although SigTotal is 1, so the count written does not come from SigTotal.
  // The emptied slot writes nothing.
  EXPECT_EQ(ReadBytes(Db()), ";  Made with Quillo v2.00 by Kel / Tervane ..\r\n;  0 Signatures in list ..\r\n\r\n");
}

TEST_F(UserDbFileTest, ReadOnlyFileIsLeftAlone) {
  PrepareUnsavedChange();
  SetReadOnly(Db(), true);
  // The save fails and reports the file as read-only, and the file stays read-only afterwards.
  ExpectFailedSaveKeptEverything("read-only");
  EXPECT_TRUE(IsReadOnly(Db()));
}

TEST_F(UserDbFileTest, FolderWithoutRoomForTheNewFileKeepsTheOld) {
  PrepareUnsavedChange();
  std::filesystem::create_directory(Db() + ".new~");  // the new file cannot be created
  ExpectFailedSaveKeptEverything("no file can be created");
}

TEST_F(UserDbFileTest, WriteErrorKeepsTheOld) {
  // The test is skipped on systems without /dev/full.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  PrepareUnsavedChange();
  std::filesystem::create_symlink("/dev/full", Db() + ".new~");  // every write fails: disk full
  ExpectFailedSaveKeptEverything("disk may be full");
}

TEST_F(UserDbFileTest, WriteProtectedFolderKeepsTheOld) {
  // The superuser would be able to write into the protected folder anyway, so the test is skipped
  // then.
  if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
  PrepareUnsavedChange();
  // The folder is made read and execute only, so no new file can be created in it. TempFolder's
  // destructor adds owner permissions back before removing the folder.
  ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
  ExpectFailedSaveKeptEverything("no file can be created");
}
