// Reading a YARA rules file into its rules, as far as an import needs:
// names, meta values, strings (hex bodies kept as written) and the
// condition's tokens. Comments are skipped; includes are listed, not read.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillo::yara {

enum class StringKind { Hex, Text, Regex };

struct RuleString {
  std::string id;    // "$sig"
  StringKind kind = StringKind::Hex;
  std::string body;  // between the braces, quotes or slashes, as written
  std::vector<std::string> modifiers;
};

struct Rule {
  std::string name;
  int line = 0;
  bool isGlobal = false;
  bool isPrivate = false;
  std::vector<std::pair<std::string, std::string>> meta;  // text values unescaped
  std::vector<RuleString> strings;
  std::vector<std::string> condition;  // tokens
  // Why the rule cannot be taken as written, with the line: a rule, string
  // or text not closed, or a rule in text that is not read. Empty when none.
  std::string fault;
};

struct RuleFile {
  std::vector<Rule> rules;
  std::vector<std::string> includes;
};

// False with `error` ("line N: ...") when the text is not a rules file this
// reader can follow, a comment is left open, or the name after an import or
// include is not a text YARA reads; the rules before the fault
// are kept in `out`, and those after it are named there with a fault. A
// rule, string or text left open, a text with an escape YARA does not know,
// or a hex string YARA would not read as written, is a fault of its rule
// (comments, texts and hex strings are read by YARA's lexical rules): reading goes on,
// and a rule that begins inside a rule left open is read as the next rule.
bool ParseRules(std::string_view text, RuleFile& out, std::string& error);

}  // namespace quillo::yara
