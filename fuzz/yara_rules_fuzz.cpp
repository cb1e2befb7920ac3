// A YARA rules file of any bytes: the reader and the import. Whatever the
// text, every rule read is either imported or named with a reason, and no
// imported name holds a byte that a database cannot keep.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "yara/yara_import.h"
#include "yara/yara_rules.h"

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  yara::RuleFile file;
  std::string error;
  if (!yara::ParseRules(text, file, error) && error.empty()) std::abort();
  const yara::ImportResult result = yara::ImportRules(file);
  if (result.sigs.size() + result.refused.size() != file.rules.size()) std::abort();
  for (const yara::ImportNote& note : result.refused)
    if (note.what.empty()) std::abort();
  for (const yara::ImportedSig& sig : result.sigs)
    if (sig.sig.empty() || sig.name.find_first_of(std::string("\0\x1A\r\n", 4)) != std::string::npos) std::abort();
  return 0;
}
