// YARA rules as signatures: a rule maps when it has one hex string and a
// condition of the forms that an export writes:
//   $s                          anywhere in the file
//   $s in (N..filesize)         anywhere, after N masked bytes
//   $s at pe.entry_point        at the entry point
//   $s at pe.entry_point + N    at the entry point, after N masked bytes
// Fixed jumps [n] become n masked bytes. Anything else is refused by name,
// with the construct that stopped it.
#pragma once

#include <string>
#include <vector>

#include "yara/yara_rules.h"

namespace quillo::yara {

struct ImportedSig {
  std::string name;  // the meta value "name", else the rule's name
  std::string sig;   // normal form
  bool epOnly = false;
};

struct ImportNote {
  std::string rule;
  std::string what;
};

struct ImportResult {
  std::vector<ImportedSig> sigs;
  std::vector<ImportNote> refused;  // rules that gave no signature
  std::vector<ImportNote> changed;  // rules that gave one, with this change
};

// The longest run of masked bytes an import makes for a jump or an offset.
constexpr size_t MaxImportedMasks = 4096;

ImportResult ImportRules(const RuleFile& file);

}  // namespace quillo::yara
