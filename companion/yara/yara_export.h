// Signatures as YARA rules: one rule per signature, named after it, its
// bytes as a hex string, matched at the entry point or anywhere.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace quillo::yara {

struct ExportSig {
  std::string name;
  std::string sig;
  bool epOnly = false;
};

// A signature that has no rule, and why.
struct ExportLoss {
  std::string name;
  std::string why;
};

struct ExportResult {
  std::string text;           // the rules file
  size_t rules = 0;
  size_t shifted = 0;         // rules whose leading ?? went into the condition
  std::vector<ExportLoss> losses;
};

// YARA leaves a hex string with wildcards unmatched when it is longer than
// this (found by trying Debian's yara 4.2; longer plain strings match).
constexpr size_t MaxMaskedHexBytes = 4096;

// `source` names the database in the file's first comment line.
ExportResult ExportRules(const std::vector<ExportSig>& sigs, const std::string& source);

// A valid YARA identifier made from `name`, not in `taken` (which it joins).
std::string RuleIdentifier(const std::string& name, std::unordered_set<std::string>& taken);
// `text` as a YARA string literal, bytes outside printable ASCII as \xHH.
std::string YaraQuoted(const std::string& text);

}  // namespace quillo::yara
