// A YARA rules file of any bytes through quillo yara import. What it imports
// is what a database holds: a signature in normal form with a fixed byte
// last, a name with no byte a database cannot keep and no spaces around it.
// Exported again and imported, the signatures come back unchanged (those
// within the longest masked run either side writes: a longer one is no loss
// of the reader's).
#include <cstdlib>
#include <string>
#include <vector>

#include "database/sigtext.h"
#include "fuzz_support.h"
#include "scan/sig_pattern.h"
#include "support/text.h"
#include "yara/yara_export.h"
#include "yara/yara_import.h"
#include "yara/yara_rules.h"

using namespace quillo;

namespace {

// The signature's length in bytes.
size_t CheckImported(const yara::ImportedSig& s) {
  scan::SigPattern p;
  if (s.sig.empty() || FormatSig(s.sig) != s.sig || scan::ParseSigPattern(s.sig, p) != scan::PatternFault::None)
    std::abort();
  if (!p.IsFixed(p.size() - 1)) std::abort();
  if (s.name.empty() || s.name.find_first_of(std::string("\0\x1A\r\n", 4)) != std::string::npos ||
      TrimChar(s.name, ' ') != s.name)
    std::abort();
  return p.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yara::RuleFile file;
  std::string error;
  if (!yara::ParseRules(fuzz::AsText(data, size), file, error) && error.empty()) std::abort();
  const yara::ImportResult first = yara::ImportRules(file);
  if (first.sigs.size() + first.refused.size() != file.rules.size()) std::abort();
  std::vector<yara::ExportSig> sigs;
  for (const yara::ImportedSig& s : first.sigs) {
    const size_t length = CheckImported(s);
    if (length <= yara::MaxImportedMasks && length <= yara::MaxMaskedHexBytes) sigs.push_back({s.name, s.sig, s.epOnly});
  }

  const yara::ExportResult exported = yara::ExportRules(sigs, "fuzz");
  yara::RuleFile again;
  if (!yara::ParseRules(exported.text, again, error) || !exported.losses.empty()) std::abort();
  const yara::ImportResult second = yara::ImportRules(again);
  if (second.sigs.size() != sigs.size() || !second.refused.empty()) std::abort();
  for (size_t i = 0; i < sigs.size(); ++i) {
    const yara::ImportedSig& s = second.sigs[i];
    if (s.name != sigs[i].name || s.sig != sigs[i].sig || s.epOnly != sigs[i].epOnly) std::abort();
  }
  return 0;
}
