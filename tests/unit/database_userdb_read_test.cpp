// Reading the user database format: line rules, entries, and the mends for
// entries that lack a line.
#include "database/userdb.h"
#include "database/userdb_reader.h"
#include "database/sigtext.h"

#include "database_test_support.h"

using namespace quillo;
using namespace quillo::dbtest;

namespace {

// Fixture on DatabaseTest whose tests read into the shared store (Database, ItemCount); tests that
// read more than once call ResetStore between reads so each read starts empty.
class UserDbReadTest : public DatabaseTest {
 protected:
  // Each test gets its own temporary folder, and every Read writes its text under the same name,
  // in.txt.
  TempFolder folder;
  // Reads `text` as an import file into the store.
  ReadResult Read(const std::string& text) {
    // The text goes through a real file, so the reader's file handling is tested too; the result
    // (Complete, NotFound or Utf16) is returned for the caller to assert.
    return ReadUserDbFile(folder.Put("in.txt", text));
  }
  // Indexes the store with int32_t like ItemCount; where the count is in question, callers assert
  // ItemCount before reading a slot.
  const TItem& Slot(int32_t i) { return Database[static_cast<size_t>(i)]; }
};

}  // namespace

// Each row is one entry whose three lines are joined with CRLF, then the name, signature and flag
// the store must hold.
TEST_F(UserDbReadTest, LineTable) {
  const struct {
    std::string header;
    std::string signature;
    std::string epOnly;
    std::string name;
    std::string sig;
    bool ep;
  } cases[] = {
      {"[Some Packer 1.0] ; note", "signature = 55", "ep_only = true", "Some Packer 1.0", "55", true},
      {"[A]B]", "signature = 55", "ep_only = true", "A]B", "55", true},
      {"[Unclosed", "signature = 55", "ep_only = true", "", "55", true},
      {"  [  Padded  ]  ", "SIGNATURE=50E8", "ep_only = false", "Padded", "50 E8", false},
      {"[X]", "Signature 50 e8 ??", "ep_only = 1", "X", "50 E8", true},
      {"[X]", "  signature ==== 5 58b", "EP_ONLY=True", "X", "55 8B", true},
      {"[X]", "signature = 55", "ep_only = yes", "X", "55", false},
      {"[X]", "signature = 55", "Ep_Only: tRuE", "X", "55", true},
      {"[X]", "signaturexx", "ep_only = false", "X", "XX", false},
      {"[Signature Tool]", "signature = 90 90", "ep_only = false", "Signature Tool", "90 90", false},
  };
  // Each row starts from an empty store, so it must yield exactly slot 0.
  for (const auto& c : cases) {
    ResetStore();
    ASSERT_EQ(Read(c.header + "\r\n" + c.signature + "\r\n" + c.epOnly + "\r\n"), ReadResult::Complete);
    // The count is asserted first so Slot(0) never reads a slot that is not there; the header
    // streamed with it names the failing row.
    ASSERT_EQ(ItemCount, 1) << c.header;
    EXPECT_EQ(Slot(0).Name, c.name) << c.header;
    EXPECT_EQ(Slot(0).Sig, c.sig) << c.signature;
    EXPECT_EQ(Slot(0).EpOnly, c.ep) << c.epOnly;
  }
}

// Leading spaces are accepted before a header in the table above, but here a leading tab makes the
// line Other, and no ']' is needed. Keywords are case-insensitive prefixes: "signatur" is too
// short, and "ep only" with a space is not ep_only.
TEST_F(UserDbReadTest, LineKinds) {
  EXPECT_EQ(KindOfDbLine("[x"), DbLineKind::Header);
  EXPECT_EQ(KindOfDbLine("sIgNaTuRe"), DbLineKind::Signature);
  EXPECT_EQ(KindOfDbLine("signatur"), DbLineKind::Other);
  EXPECT_EQ(KindOfDbLine("ep_only"), DbLineKind::EpOnly);
  EXPECT_EQ(KindOfDbLine("ep only = true"), DbLineKind::Other);
  EXPECT_EQ(KindOfDbLine("\t[x]"), DbLineKind::Other);
  EXPECT_EQ(KindOfDbLine(""), DbLineKind::Other);
}

// Slots keep file order B, A, C rather than sorting. Traced ratings: B with 21 signature bytes is
// 2, A with one byte is -1, and C with eight bytes is 0.
TEST_F(UserDbReadTest, EntriesAreRatedAndKeepFileOrder) {
  Read("[B]\nsignature = 55 8B EC 6A FF 68 00 00 11 22 33 44 55 66 77 88 99 AA BB CC DD\nep_only = true\n"
       "[A]\nsignature = 55\nep_only = true\n[C]\nsignature = 55 8B EC 6A FF 68 00 00\nep_only = false\n");
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(Slot(0).Rating, 2);
  EXPECT_EQ(Slot(1).Rating, -1);
  EXPECT_EQ(Slot(2).Rating, 0);
}

// The tab-indented line is no header, so its signature and ep_only lines belong to no entry and
// are dropped; only Next is stored, with its own signature.
TEST_F(UserDbReadTest, TabIndentedHeaderIsNoHeader) {
  Read("\t[Tabbed]\nsignature = 11 22\nep_only = true\n[Next]\nsignature = 33\nep_only = false\n");
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"Next"}));
  EXPECT_EQ(Slot(0).Sig, "33");
}

// An ep_only line that comes before any signature does not set the flag: the entry is closed by
// the next header with an empty signature and EpOnly false.
TEST_F(UserDbReadTest, HeaderClosesAnEntryThatLacksItsSignature) {
  Read("[No Sig]\nep_only = true\n[Next]\nsignature = 56\nep_only = true\n");
  ASSERT_EQ(SlotNames(), (std::vector<std::string>{"No Sig", "Next"}));
  EXPECT_EQ(Slot(0).Sig, "");
  EXPECT_FALSE(Slot(0).EpOnly);
  EXPECT_EQ(Slot(0).Rating, -1);  // shows as "Empty Sig!"
  EXPECT_EQ(Slot(1).Sig, "56");
  EXPECT_TRUE(Slot(1).EpOnly);
}

// An entry missing its ep_only line keeps its signature, EpOnly becomes false, and the next header
// starts Next normally.
TEST_F(UserDbReadTest, HeaderClosesAnEntryThatLacksItsEpOnlyLine) {
  Read("[No Flag]\nsignature = 55\n[Next]\nsignature = 56\nep_only = true\n");
  ASSERT_EQ(SlotNames(), (std::vector<std::string>{"No Flag", "Next"}));
  EXPECT_EQ(Slot(0).Sig, "55");
  EXPECT_FALSE(Slot(0).EpOnly);
  EXPECT_EQ(Slot(1).Sig, "56");
  EXPECT_TRUE(Slot(1).EpOnly);
}

// The text ends at "[B]" with no newline; that last line still counts as a header, and B is mended
// like a missing signature: empty Sig, EpOnly false, Rating -1.
TEST_F(UserDbReadTest, EntryCutOffByTheEndIsKept) {
  Read("[A]\nsignature = 55 8B\n[B]");
  ASSERT_EQ(SlotNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Slot(0).Sig, "55 8B");
  EXPECT_EQ(Slot(1).Sig, "");
  EXPECT_FALSE(Slot(1).EpOnly);
  EXPECT_EQ(Slot(1).Rating, -1);
}

// A lone CR does not split a line; it is dropped, so "[Lone\rCR]" names LoneCR and "55\rAA" reads
// as "55 AA". The 0x1A byte stops the read, so [After] is never stored.
TEST_F(UserDbReadTest, LineEndsLoneCrAndEndOfTextByte) {
  Read("[Lone\rCR]\r\nsignature = 55\rAA\r\nep_only = true\n[Mac]\rsignature = 66\n\x1a[After]\nsignature = 77\n");
  ASSERT_EQ(SlotNames(), (std::vector<std::string>{"LoneCR", "Mac"}));
  EXPECT_EQ(Slot(0).Sig, "55 AA");
}

// 100000 "AB" pairs with no spaces become 100000 pairs joined by single spaces: 100000 * 3 - 1 =
// 299999 characters, so no line-length cap cuts the signature.
TEST_F(UserDbReadTest, VeryLongLinesAreReadWhole) {
  std::string sig;
  for (int i = 0; i < 100000; ++i) sig += "AB";
  Read("[Long]\nsignature = " + sig + "\nep_only = true\n");
  ASSERT_EQ(ItemCount, 1);
  EXPECT_EQ(Slot(0).Sig.size(), 100000u * 3 - 1);
}

// The scan's reading without the store gives entry for entry what a load
// gives: the n-th entry is slot n, the signature text reads as its normal
// form, and the same mends apply.
TEST_F(UserDbReadTest, EntriesWithoutTheStoreAreTheSlotsOfALoad) {
  // Texts that exercise lone CR, 0x1A, missing lines, an empty name, a cut-off header, padding and
  // the fixture, each read both ways below.
  const std::string texts[] = {
      "[Lone\rCR]\r\nsignature = 55\rAA\r\nep_only = true\n[Mac]\rsignature = 66\n\x1a[After]\nsignature = 77\n",
      "[No Sig]\nep_only = true\n[No Flag]\nsignature = 55\n[]\nsignature = 5 58b ??\nep_only = 1\n[Cut]",
      "  [  Padded  ]  \nSIGNATURE=50e8\nep_only = false\n\t[Tabbed]\nsignature == 11 22\nEP_ONLY=True\n",
      ReadBytes(std::string(QUILLO_TEST_DATA) + "/userdb/messy.txt"),
  };
  for (const std::string& text : texts) {
    ResetStore();
    const std::string path = folder.Put("in.txt", text);
    ASSERT_EQ(ReadUserDbFile(path), ReadResult::Complete);
    size_t n = 0;
    // The callback gets each entry's name, signature and flag in file order; FormatSig of the
    // signature it receives must equal the normal form the store holds.
    const ReadResult result = ReadUserDbEntries(path, [&](std::string_view name, std::string_view sig, bool epOnly) {
      // An ASSERT inside the lambda returns only from the lambda, so an entry past the store's
      // count fails the test, and the count check after the loop still runs.
      ASSERT_LT(n, static_cast<size_t>(ItemCount)) << text;
      EXPECT_EQ(name, Slot(static_cast<int32_t>(n)).Name) << text;
      EXPECT_EQ(FormatSig(sig), Slot(static_cast<int32_t>(n)).Sig) << text;
      EXPECT_EQ(epOnly, Slot(static_cast<int32_t>(n)).EpOnly) << text;
      ++n;
    });
    EXPECT_EQ(result, ReadResult::Complete);
    // Equal counts show the callback skips no slot, including the empty-named "[]" entry in the
    // second text.
    EXPECT_EQ(n, static_cast<size_t>(ItemCount)) << text;
  }
  EXPECT_EQ(ReadUserDbEntries(folder.File("none.txt"), [](auto, auto, bool) {}), ReadResult::NotFound);
}

// A missing path and a folder path both give NotFound, and neither adds a slot.
TEST_F(UserDbReadTest, MissingFileIsNotFound) {
  EXPECT_EQ(ReadUserDbFile(folder.File("none.txt")), ReadResult::NotFound);
  EXPECT_EQ(ReadUserDbFile(folder.path().string()), ReadResult::NotFound);  // a folder is no file
  EXPECT_EQ(ItemCount, 0);
}

// The fixture's seven entries in file order; names keep their letter case and a ']' inside
// ("Beta]").
TEST_F(UserDbReadTest, MessyFixture) {
  const std::string path = std::string(QUILLO_TEST_DATA) + "/userdb/messy.txt";
  ASSERT_EQ(ReadUserDbFile(path), ReadResult::Complete);
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"Zeta Packer 1.0", "alpha crypter", "Odd Masks", "LoneCR",
                                                   "Missing Sig", "After Missing", "Beta]"}));
}

// Reads the fixture plainly, copies its slots, then reads it again behind a UTF-8 byte-order mark
// and compares slot by slot, including Rating.
TEST_F(UserDbReadTest, Utf8MarkAtTheStartIsPassedOver) {
  const std::string body = Fixture("messy.txt");
  ASSERT_EQ(Read(body), ReadResult::Complete);
  // The copy is taken before ResetStore empties the store for the second read.
  const std::vector<TItem> plain(Database.begin(), Database.begin() + ItemCount);
  ResetStore();
  ASSERT_EQ(Read(Utf8Mark + body), ReadResult::Complete);
  ASSERT_EQ(ItemCount, static_cast<int32_t>(plain.size()));
  EXPECT_EQ(Slot(0).Name, "Zeta Packer 1.0");  // the first entry is kept
  for (int32_t i = 0; i < ItemCount; ++i) {
    EXPECT_EQ(Slot(i).Name, plain[static_cast<size_t>(i)].Name);
    EXPECT_EQ(Slot(i).Sig, plain[static_cast<size_t>(i)].Sig);
    EXPECT_EQ(Slot(i).EpOnly, plain[static_cast<size_t>(i)].EpOnly);
    EXPECT_EQ(Slot(i).Rating, plain[static_cast<size_t>(i)].Rating);
  }

  // Right before the header: its entry was lost before.
  ResetStore();
  // The mark sits directly before the first '[' with CRLF line ends; both entries must still be
  // stored.
  Read(Utf8Mark + "[First]\r\nsignature = 55 8B EC\r\nep_only = true\r\n[Second]\r\nsignature = 66\r\nep_only = 0\r\n");
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"First", "Second"}));

  // Anywhere else the mark is text, kept byte for byte.
  ResetStore();
  // Inside a header the mark stays in the name. At the start of a later line it keeps "[B]" from
  // starting with '[', so B is no header and is not stored.
  Read("[A" + Utf8Mark + "]\nsignature = 55\nep_only = true\n" + Utf8Mark + "[B]\nsignature = 66\nep_only = true\n");
  EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A" + Utf8Mark}));
}

// For both byte orders the read is refused with Utf16 and the store is left as it was.
TEST_F(UserDbReadTest, Utf16FilesAreRefusedAndNothingRead) {
  for (const bool bigEndian : {false, true}) {
    ResetStore();
    // A slot seeded after the reset shows that the refused file neither adds slots nor clears
    // existing ones.
    AddSig("Kept", "55 8B EC");
    EXPECT_EQ(Read(Utf16File(Fixture("messy.txt"), bigEndian)), ReadResult::Utf16) << bigEndian;
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"Kept"})) << bigEndian;
  }
}
