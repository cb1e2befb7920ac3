// Signatures as YARA rules and back: names, conditions, what cannot be
// translated, and a round trip through both commands.
#include <gtest/gtest.h>

#include "cli_run.h"
#include "yara/yara_export.h"
#include "yara/yara_import.h"
#include "yara/yara_rules.h"

namespace {

using namespace quillo::yara;

// RuleIdentifier records each result in taken. A repeated name therefore gets _2, and a name that
// differs only in punctuation reduces to the same base and gets _3.
TEST(YaraExport, MakesUniqueValidIdentifiers) {
  std::unordered_set<std::string> taken;
  // Each run of characters that cannot be in an identifier becomes one underscore, and underscores
  // at the ends go. A leading digit gets "sig_" in front, and a name that leaves nothing becomes
  // "sig_". The keyword "condition" gets "_sig" after it. In "Caf\xe9 Packer" the byte 0xE9 and
  // the space become a single underscore.
  const std::pair<const char*, const char*> cases[] = {
      {"UPX 0.89.6 - 1.02 -> Markus & Laszlo", "UPX_0_89_6_1_02_Markus_Laszlo"},
      {"UPX 0.89.6 - 1.02 -> Markus & Laszlo", "UPX_0_89_6_1_02_Markus_Laszlo_2"},
      {"UPX 0.89.6 / 1.02 => Markus & Laszlo", "UPX_0_89_6_1_02_Markus_Laszlo_3"},
      {"7-Zip SFX", "sig_7_Zip_SFX"},
      {"[]", "sig_"},
      {"condition", "condition_sig"},
      {"Caf\xe9 Packer", "Caf_Packer"},
  };
  for (const auto& [name, id] : cases) EXPECT_EQ(RuleIdentifier(name, taken), id) << name;
  // A 300-character name is cut to 120 characters.
  EXPECT_EQ(RuleIdentifier(std::string(300, 'a'), taken).size(), 120u);
  // Quotes and backslashes are escaped. The byte 0xE9 and the tab are written as lowercase \xNN.
  EXPECT_EQ(YaraQuoted("a \"b\" \\ \xe9\t"), "\"a \\\"b\\\" \\\\ \\xe9\\x09\"");
}

TEST(YaraExport, PutsLeadingMasksIntoTheConditionAndListsWhatItCannotExpress) {
  const std::string longMasked = "41 ??" + [] {
    std::string t;
    for (int i = 0; i < 4095; ++i) t += " 41";
    return t;
  }();
  // Seven signatures go in. Half, Long and Empty become losses, so four rules are written.
  const ExportResult r = ExportRules({{"Ep", "55 8B EC", true},
                                      {"Ep lead", "?? ?? 55 8B", true},
                                      {"Deep", "E8 ?? ?? ?? ?? 5D", false},
                                      {"Deep lead", "?? 4D 5A", false},
                                      {"Half", "55 8? 90", false},
                                      {"Long", longMasked, false},
                                      {"Empty", "", true}},
                                     "UserDB.TXT");
  EXPECT_EQ(r.rules, 4u);
  EXPECT_EQ(r.shifted, 2u);
  const std::string expected =
      "// YARA rules exported by quillo from UserDB.TXT: 4 rules\n"
      "// pe.entry_point rounds the raw-data pointer of the entry point's section down to a\n"
      "// multiple of FileAlignment, at most 0x200 (0x401 becomes 0x400); the host takes it as\n"
      "// it is, so on a file whose pointer is not so aligned an entry-point rule misses.\n"
      "import \"pe\"\n"
      "\nrule Ep\n{\n  meta:\n    name = \"Ep\"\n  strings:\n    $sig = { 55 8B EC }\n  condition:\n"
      "    $sig at pe.entry_point\n}\n"
      "\nrule Ep_lead\n{\n  meta:\n    name = \"Ep lead\"\n  strings:\n    $sig = { 55 8B }\n  condition:\n"
      "    $sig at pe.entry_point + 2\n}\n"
      "\nrule Deep\n{\n  meta:\n    name = \"Deep\"\n  strings:\n    $sig = { E8 ?? ?? ?? ?? 5D }\n  condition:\n"
      "    $sig\n}\n"
      "\nrule Deep_lead\n{\n  meta:\n    name = \"Deep lead\"\n  strings:\n    $sig = { 4D 5A }\n  condition:\n"
      "    $sig in (1..filesize)\n}\n";
  EXPECT_EQ(r.text, expected);
  // Losses follow the input order: Half, then Long, then Empty.
  ASSERT_EQ(r.losses.size(), 3u);
  EXPECT_EQ(r.losses[0].name, "Half");
  EXPECT_NE(r.losses[0].why.find("half-masked"), std::string::npos);
  EXPECT_NE(r.losses[1].why.find("4097 bytes with ??"), std::string::npos) << r.losses[1].why;
  EXPECT_NE(r.losses[2].why.find("empty"), std::string::npos);
}

// Only the forms the export writes are imported, even with tags, extra meta, comments and fixed
// jumps around them. Every other rule is refused, and each refusal names the construct that
// stopped it, in file order.
TEST(YaraImport, MapsTheExportedFormsAndNamesWhatStopsTheRest) {
  const std::string rules = R"(
import "pe"
include "other.yar"
/* a comment { with braces } */
rule plain : tag1 tag2 { meta: name = "Plain \"one\"" author = "x" score = 5
  strings: $a = { 55 8b EC // comment
    [2] 90 [1-1] C3 } condition: $a }
rule at_ep { strings: $s = { 60 E8 00 00 00 00 } condition: $s at pe.entry_point + 0x2 }
rule deep_lead { strings: $s = { 4D 5A } condition: $s in (3..filesize) }
private rule hidden { strings: $s = { AA BB ?? } condition: $s at pe.entry_point }
rule alt { strings: $s = { 55 ( 8B | 89 ) EC } condition: $s }
rule range { strings: $s = { 55 [2-4] EC } condition: $s }
rule nibble { strings: $s = { 55 8? } condition: $s }
rule text { strings: $s = "MZ" condition: $s }
rule regex { strings: $s = /MZ.{2}/ condition: $s }
rule two { strings: $a = { 55 } $b = { 56 } condition: $a and $b }
rule other_condition { strings: $s = { 55 8B } condition: $s at 0 }
rule wide { strings: $s = { 55 8B } private xor condition: $s }
global rule everywhere { strings: $s = { 55 } condition: $s }
)";
  RuleFile file;
  std::string error;
  ASSERT_TRUE(ParseRules(rules, file, error)) << error;
  // Include names are collected, not followed.
  EXPECT_EQ(file.includes, std::vector<std::string>{"other.yar"});
  const ImportResult r = ImportRules(file);
  ASSERT_EQ(r.sigs.size(), 4u);
  // The name meta takes precedence over the identifier, and its escaped quotes are decoded.
  EXPECT_EQ(r.sigs[0].name, "Plain \"one\"");
  EXPECT_EQ(r.sigs[0].sig, "55 8B EC ?? ?? 90 ?? C3");
  EXPECT_FALSE(r.sigs[0].epOnly);
  EXPECT_EQ(r.sigs[1].sig, "?? ?? 60 E8 00 00 00 00");
  EXPECT_TRUE(r.sigs[1].epOnly);
  EXPECT_EQ(r.sigs[2].sig, "?? ?? ?? 4D 5A");
  EXPECT_EQ(r.sigs[3].name, "hidden");
  EXPECT_EQ(r.sigs[3].sig, "AA BB");
  ASSERT_EQ(r.changed.size(), 1u);
  EXPECT_EQ(r.changed[0].rule, "hidden");
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"alt", "alternatives ( | )"},
      {"range", "a jump [2-4] of varying length"},
      {"nibble", "a half-masked byte 8?"},
      {"text", "a text string"},
      {"regex", "a regular expression"},
      {"two", "2 strings"},
      {"other_condition", "the condition '$s at 0'"},
      {"wide", "the string modifier xor"},
      {"everywhere", "a global rule"},
  };
  // Refusals and their wording must match one for one and in order.
  ASSERT_EQ(r.refused.size(), refused.size());
  for (size_t i = 0; i < refused.size(); ++i) {
    EXPECT_EQ(r.refused[i].rule, refused[i].first);
    EXPECT_EQ(r.refused[i].what, refused[i].second);
  }
}

TEST(YaraImport, StopsAtTextItCannotReadAndKeepsTheRulesBefore) {
  RuleFile file;
  std::string error;
  EXPECT_FALSE(ParseRules("rule a { strings: $s = { 55 } condition: $s }\nrule { }", file, error));
  EXPECT_EQ(file.rules.size(), 1u);
  EXPECT_EQ(error, "line 2: a rule name expected");
}

// A rule, string, text or comment left open is named as such with its line,
// and the rules after it are still read, or named where they cannot be.
TEST(YaraImport, NamesWhatIsLeftOpenAndLosesNoRuleAfterIt) {
  // Each faulty text is followed by this well-formed rule, so every case also checks what still
  // imports after the fault.
  const std::string second = "rule second { strings: $b = { 60 E8 00 00 } condition: $b }\n";
  // An unclosed rule is cut at the next 'rule' or 'private' keyword, and faults in the same rule
  // are joined with "; ". An unclosed comment or an unnamed rule makes ParseRules return false.
  // Rules after that point are then refused as not read, while the copy of second before it still
  // imports.
  const struct {
    const char* what;
    std::string text;
    bool read;  // ParseRules' result
    // Pairs of rule name and reason, in the order ImportRules reports them.
    std::vector<std::pair<std::string, std::string>> refused;
    // Names of the imported signatures, in order.
    std::vector<std::string> imported;
  } cases[] = {
      {"a rule without its }", "rule first { strings: $a = { 55 8B EC 6A } condition: $a\n" + second, true,
       {{"first", "not closed: no '}' before 'rule' on line 2"}}, {"second"}},
      {"a rule without its } before a private rule",
       "rule first { strings: $a = { 55 8B EC 6A }\ncondition: $a and\nprivate " + second, true,
       {{"first", "not closed: no '}' before 'private' on line 3"}}, {"second"}},
      {"a hex string without its }", "rule first {\n strings: $a = { 55 8B EC 6A\n condition: $a\n}\n" + second, true,
       {{"first", "the hex string on line 2 is not closed (no '}')"}}, {"second"}},
      {"a hex string and its rule without }", "rule first { strings: $a = { 55 8B EC 6A\n" + second, true,
       {{"first", "the hex string on line 1 is not closed (no '}'); not closed: no '}' before 'rule' on line 2"}},
       {"second"}},
      {"a text without its quote",
       "rule first { meta: name = \"open\n strings: $a = { 55 8B EC 6A } condition: $a }\n" + second, true,
       {{"first", "the text on line 1 is not closed (no closing '\"')"}}, {"second"}},
      {"a regular expression without its /", "rule first { strings: $a = /55\n condition: $a }\n" + second, true,
       {{"first", "the regular expression on line 1 is not closed (no closing '/')"}}, {"second"}},
      {"everything open to the end", "rule first { strings: $a = { 55", true,
       {{"first", "the hex string on line 1 is not closed (no '}'); not closed: no '}' before the end of the file"}},
       {}},
      {"a comment without its */", second + "/* open\n" + second, false,
       {{"second", "not read: inside the comment not closed on line 2"}}, {"second"}},
      {"text the reader cannot follow", second + "rule { }\nrule third { strings: $c = { 11 22 } condition: $c }\n",
       false, {{"third", "not read: reading stopped before it (line 2: a rule name expected)"}}, {"second"}},
      {"comments and jumps in a closed hex string",
       "rule first { strings: $a = { 55 8B /* { x */ EC // note\n [2] 6A } condition: $a }\n" + second, true, {},
       {"first", "second"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RuleFile file;
    std::string error;
    // ImportRules runs even when ParseRules fails, on whatever rules were read before the failure.
    EXPECT_EQ(ParseRules(c.text, file, error), c.read) << error;
    const ImportResult r = ImportRules(file);
    std::vector<std::pair<std::string, std::string>> refused;
    for (const ImportNote& note : r.refused) refused.push_back({note.rule, note.what});
    EXPECT_EQ(refused, c.refused);
    std::vector<std::string> imported;
    for (const ImportedSig& sig : r.sigs) imported.push_back(sig.name);
    EXPECT_EQ(imported, c.imported);
  }
}

// Names a database cannot hold are refused by name; spaces around a name,
// which a database drops, are dropped and said so. What is imported reads
// back whole.
TEST(YaraImport, RefusesNamesTheDatabaseCannotHold) {
  // YARA escapes put 0x1A, NUL, CR and LF into four names. padded has spaces around its name, and
  // plain has no name meta at all.
  const std::string rules =
      "rule eof { meta: name = \"a\\x1Ab\" strings: $s = { 55 8B EC 6A } condition: $s }\n"
      "rule nul { meta: name = \"a\\x00b\" strings: $s = { 55 8B EC 6B } condition: $s }\n"
      "rule cr { meta: name = \"a\\rb\" strings: $s = { 55 8B EC 6C } condition: $s }\n"
      "rule lf { meta: name = \"a\\nb\" strings: $s = { 55 8B EC 6D } condition: $s }\n"
      "rule padded { meta: name = \"  padded \" strings: $s = { 55 8B EC 6E } condition: $s }\n"
      "rule plain { strings: $s = { 55 8B EC 6F } condition: $s }\n";
  RuleFile file;
  std::string error;
  ASSERT_TRUE(ParseRules(rules, file, error)) << error;
  const ImportResult r = ImportRules(file);
  // Each name holding one of those bytes is refused with its own reason, in file order.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"eof", "a 0x1A byte in its name (it ends a database's text)"},
      {"nul", "a NUL byte in its name"},
      {"cr", "a line break in its name"},
      {"lf", "a line break in its name"},
  };
  std::vector<std::pair<std::string, std::string>> refused;
  for (const ImportNote& note : r.refused) refused.push_back({note.rule, note.what});
  EXPECT_EQ(refused, expected);
  // Only padded and plain import. padded's name is trimmed, and the trim is reported in changed.
  ASSERT_EQ(r.sigs.size(), 2u);
  EXPECT_EQ(r.sigs[0].name, "padded");
  ASSERT_EQ(r.changed.size(), 1u);
  EXPECT_EQ(r.changed[0].what, "spaces around its name dropped (a database does not keep them)");

  quillo::dbtest::TempFolder folder;
  using quillo::clitest::RunQuillo;
  // The same rules go through the command line. Import exits with 1 because some rules were
  // refused, yet it writes the two signatures. check then reads that file with status 0 and no
  // error output.
  const std::string yar = folder.Put("names.yar", rules);
  const auto imported = RunQuillo({"yara", "import", yar, "-o", folder.File("names.txt")}, folder);
  EXPECT_EQ(imported.status, 1);
  EXPECT_NE(imported.err.find("2 signatures imported from 6 rules\n"), std::string::npos) << imported.err;
  const auto back = RunQuillo({"check", folder.File("names.txt")}, folder);
  EXPECT_EQ(back.status, 0);
  EXPECT_EQ(back.err, "");
  // check prints tab-separated rows starting with the name and the EP flag; padded comes first.
  EXPECT_EQ(back.out.rfind("padded\tfalse\t", 0), 0u) << back.out;
  EXPECT_NE(back.out.find("\nplain\tfalse\t"), std::string::npos) << back.out;
  EXPECT_NE(back.out.find("\n2 Signatures in Database !"), std::string::npos) << back.out;
}

// Export, then import: every exportable signature comes back as it was.
TEST(YaraCommands, RoundTripKeepsEverySignature) {
  quillo::dbtest::TempFolder folder;
  // [Broken] holds the half-masked byte 8?, so the export refuses it. The name with 0xE9, quotes
  // and a backslash tests escaping both ways.
  const std::string db = folder.Put("UserDB.TXT",
                                    "[Ep]\nsignature = 55 8B EC\nep_only = true\n\n"
                                    "[Ep lead]\nsignature = ?? ?? 55 8B\nep_only = true\n\n"
                                    "[Deep lead]\nsignature = ?? 4D 5A ?? 90\nep_only = false\n\n"
                                    "[Caf\xe9 \"quoted\" \\ name]\nsignature = E8 ?? ?? ?? ?? 5D\nep_only = false\n\n"
                                    "[Broken]\nsignature = 55 8?\nep_only = false\n");
  using quillo::clitest::RunQuillo;
  const auto exported = RunQuillo({"yara", "export", db, "-o", folder.File("db.yar")}, folder);
  // The export exits with 1 when any signature gets no rule, and names that signature on stderr.
  EXPECT_EQ(exported.status, 1);
  EXPECT_NE(exported.err.find("1 signature has no rule:\n  [Broken] no rule: "), std::string::npos) << exported.err;
  EXPECT_EQ(RunQuillo({"yara", "import", folder.File("db.yar"), "-o", folder.File("back.txt")}, folder).status, 0);
  const std::string back = quillo::dbtest::ReadBytes(folder.File("back.txt"));
  EXPECT_NE(back.find("\r\n[Ep]\r\nsignature = 55 8B EC\r\nep_only = true\r\n"), std::string::npos) << back;
  EXPECT_NE(back.find("\r\n[Ep lead]\r\nsignature = ?? ?? 55 8B\r\nep_only = true\r\n"), std::string::npos);
  EXPECT_NE(back.find("\r\n[Deep lead]\r\nsignature = ?? 4D 5A ?? 90\r\nep_only = false\r\n"), std::string::npos);
  EXPECT_NE(back.find("\r\n[Caf\xe9 \"quoted\" \\ name]\r\nsignature = E8 ?? ?? ?? ?? 5D\r\n"), std::string::npos);
  EXPECT_EQ(back.find("Broken"), std::string::npos);
  // A missing input file and an unknown yara subcommand both give status 2.
  EXPECT_EQ(RunQuillo({"yara", "import", folder.File("missing.yar")}, folder).status, 2);
  EXPECT_EQ(RunQuillo({"yara", "convert", db}, folder).status, 2);
}

// YARA's entry point differs from the host's for unaligned raw-data pointers;
// the help says so (the file header is checked with the export above).
TEST(YaraCommands, HelpTellsWhereYarasEntryPointDiffers) {
  // The export help carries the same entry-point note that the export writes at the top of its
  // file.
  quillo::dbtest::TempFolder folder;
  const auto help = quillo::clitest::RunQuillo({"yara", "export", "--help"}, folder);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("rounds the raw-data pointer of the entry point's section down"), std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("(0x401 becomes 0x400)"), std::string::npos) << help.out;
}

}  // namespace
