// The YARA reader reads comments, texts and hex strings as YARA does: the
// cases of tests/data/yara/lexical_cases.txt, which the crosscheck asks of
// Debian's yara too. A case YARA refuses gives no rule to import; one it
// reads gives the bytes its string matches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "epsig/pe_reader.h"
#include "yara/yara_import.h"
#include "yara/yara_rules.h"

namespace {

using namespace quillo::yara;

struct LexicalCase {
  std::string what, expect, rules;
};

std::vector<LexicalCase> ReadCases() {
  std::ifstream in(std::filesystem::path(QUILLO_TEST_DATA) / "yara" / "lexical_cases.txt", std::ios::binary);
  std::vector<LexicalCase> cases;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("== ", 0) == 0) {
      const size_t colon = line.rfind(": ");
      cases.push_back({line.substr(3, colon - 3), line.substr(colon + 2), ""});
    } else if (!cases.empty()) {
      cases.back().rules += line + "\n";
    }
  }
  return cases;
}

// "61 2F": the text's bytes as the fixture writes them.
std::string Pairs(const std::string& bytes) {
  std::string pairs;
  for (const char c : bytes) pairs += (pairs.empty() ? "" : " ") + quillo::HexFixed(static_cast<unsigned char>(c), 2);
  return pairs;
}

// What the reader and the import make of a case: "reject", or the bytes.
std::string Verdict(const std::string& rules) {
  RuleFile file;
  std::string error;
  const bool read = ParseRules(rules, file, error);
  if (!read || file.rules.size() != 1 || !file.rules[0].fault.empty()) return "reject";
  const Rule& rule = file.rules[0];
  if (rule.strings.size() != 1) return "no string";
  if (rule.strings[0].kind == StringKind::Text) return Pairs(rule.strings[0].body);
  const ImportResult imported = ImportRules(file);
  return imported.sigs.size() == 1 ? imported.sigs[0].sig : "refused: " + imported.refused[0].what;
}

TEST(YaraLexical, ReadsWhatYaraReadsAndRefusesWhatItRefuses) {
  const std::vector<LexicalCase> cases = ReadCases();
  ASSERT_GE(cases.size(), 18u);
  for (const LexicalCase& c : cases) EXPECT_EQ(Verdict(c.rules), c.expect) << c.what << "\n" << c.rules;
}

// A fault in a string is its rule's: the rules around it are still read.
TEST(YaraLexical, AFaultyStringCostsOnlyItsRule) {
  const std::string next = "rule b { strings: $b = { 55 8B } condition: $b }\n";
  const std::pair<std::string, std::string> cases[] = {
      {"rule a { strings: $a = { 4D /* 5A } condition: $a }\n", "the hex string on line 1 holds a comment not closed (no '*/')"},
      {"rule a { strings: $a = { 4D G } condition: $a }\n", "the hex string on line 1 holds 'G'"},
      {"rule a { strings: $a = { 4D // x }\n condition: $a }\n",
       "the hex string on line 1 holds 'o'"},
      {"rule a { meta: name = \"x\\qy\" strings: $a = { 4D } condition: $a }\n",
       "the text on line 1 has an escape YARA does not know (\\q)"},
  };
  for (const auto& [text, fault] : cases) {
    RuleFile file;
    std::string error;
    EXPECT_TRUE(ParseRules(text + next, file, error)) << error;
    const ImportResult r = ImportRules(file);
    ASSERT_EQ(r.sigs.size(), 1u) << text;
    EXPECT_EQ(r.sigs[0].sig, "55 8B");
    ASSERT_EQ(r.refused.size(), 1u) << text;
    EXPECT_EQ(r.refused[0].what.substr(0, fault.size()), fault) << text;
  }
}

// A module or included name left open stops the reading there, as YARA
// refuses the file or reads nothing after it.
TEST(YaraLexical, ANameLeftOpenStopsTheReading) {
  for (const std::string word : {"import", "include"}) {
    RuleFile file;
    std::string error;
    EXPECT_FALSE(ParseRules(word + " \"pe\nrule a { strings: $a = { 4D } condition: $a }\n", file, error)) << word;
    EXPECT_EQ(error, "line 1: the name after " + word + " is not a text YARA reads");
    EXPECT_TRUE(ImportRules(file).sigs.empty());
  }
}

}  // namespace
