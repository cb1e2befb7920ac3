// Signatures of any bytes (lines "name<TAB>signature<TAB>e", e for an
// entry-point signature) as YARA rules, read back. The file the export
// writes reads without a fault, one rule per signature with a distinct name,
// and each rule imports as the signature it came from: the same bytes and
// masks, the same place, the name without the spaces around it. The only
// rules that do not come back are those whose names a database cannot hold.
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "fuzz_support.h"
#include "scan/sig_pattern.h"
#include "support/text.h"
#include "yara/yara_export.h"
#include "yara/yara_import.h"
#include "yara/yara_rules.h"

using namespace quillo;

namespace {

std::vector<yara::ExportSig> SigsOf(std::string_view text) {
  std::vector<yara::ExportSig> sigs;
  while (!text.empty()) {
    std::string_view line = fuzz::TakePart(text, '\n');
    yara::ExportSig s;
    s.name = std::string(fuzz::TakePart(line, '\t'));
    s.sig = std::string(fuzz::TakePart(line, '\t'));
    s.epOnly = !line.empty() && line[0] == 'e';
    sigs.push_back(std::move(s));
  }
  return sigs;
}

yara::RuleFile ReadBack(const yara::ExportResult& exported) {
  yara::RuleFile file;
  std::string error;
  if (!yara::ParseRules(exported.text, file, error) || !error.empty()) std::abort();
  if (file.rules.size() != exported.rules || !file.includes.empty()) std::abort();
  std::unordered_set<std::string> names;
  for (const yara::Rule& rule : file.rules)
    if (!rule.fault.empty() || !names.insert(rule.name).second) std::abort();
  return file;
}

bool SamePattern(const std::string& a, const std::string& b) {
  scan::SigPattern pa, pb;
  scan::ParseSigPattern(a, pa);
  scan::ParseSigPattern(b, pb);
  return pa.values == pb.values && pa.masks == pb.masks;
}

// One signature alone: a rule, or a loss; the rule imports as the signature.
void RoundTrip(const yara::ExportSig& s) {
  const yara::ExportResult exported = yara::ExportRules({s}, "fuzz");
  if (exported.rules + exported.losses.size() != 1) std::abort();
  if (exported.rules == 0) return;
  const yara::RuleFile file = ReadBack(exported);
  const yara::ImportResult back = yara::ImportRules(file);
  if (back.sigs.size() + back.refused.size() != 1) std::abort();
  if (back.sigs.empty()) {
    if (s.name.find_first_of(std::string("\0\x1A\r\n", 4)) == std::string::npos) std::abort();
    return;
  }
  const yara::ImportedSig& sig = back.sigs[0];
  const std::string trimmed = TrimChar(s.name, ' ');
  if (sig.epOnly != s.epOnly || !SamePattern(sig.sig, s.sig)) std::abort();
  if (sig.name != (TrimChar(s.name).empty() ? file.rules[0].name : trimmed)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<yara::ExportSig> sigs = SigsOf(fuzz::AsText(data, size));
  const yara::ExportResult all = yara::ExportRules(sigs, std::string(fuzz::AsText(data, std::min<size_t>(size, 40))));
  if (all.rules + all.losses.size() != sigs.size()) std::abort();
  ReadBack(all);
  for (const yara::ExportSig& s : sigs) RoundTrip(s);
  return 0;
}
