#include "database/lint.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "database/rating.h"
#include "database/sigtext.h"
#include "database/store.h"
#include "database/subsumption.h"
#include "support/text.h"

namespace quillo {

namespace {

constexpr const char* KindNames[] = {"duplicate", "dodgy", "subsumed"};

const TItem& Slot(int32_t i) { return Database[static_cast<size_t>(i)]; }

}  // namespace

const char* LintKindName(LintKind kind) { return KindNames[static_cast<size_t>(kind)]; }

bool LintKindFromName(std::string_view name, LintKind& kind) {
  if (name == "duplicates") name = "duplicate";
  for (size_t k = 0; k < std::size(KindNames); ++k)
    if (name == KindNames[k]) {
      kind = static_cast<LintKind>(k);
      return true;
    }
  return false;
}

std::vector<TLintFinding> LintStore() {
  std::vector<TLintFinding> findings;
  std::vector<int32_t> sound;  // named slots with a sound signature
  std::unordered_map<std::string, int32_t> firstCopy;
  std::vector<TCoverCandidate> candidates;
  for (int32_t i = 0; i < ItemCount; ++i) {
    const TItem& item = Slot(i);
    if (TrimSpaces(item.Name).empty()) continue;
    if (const int code = DodgyCode(item.Sig); code != 0) {
      findings.push_back({LintKind::Dodgy, i, -1, 0, code});
      continue;
    }
    std::string key = UpperStr(TrimSpaces(item.Sig));
    key += item.EpOnly ? "|ep" : "|deep";
    const auto [copy, first] = firstCopy.try_emplace(std::move(key), i);
    if (!first) findings.push_back({LintKind::Duplicate, i, copy->second, 0, 0});
    sound.push_back(i);
    candidates.push_back({item.Sig, item.EpOnly, first});
  }

  const std::vector<TCover> covers = FindCovers(candidates);
  for (size_t c = 0; c < covers.size(); ++c)
    if (covers[c].by >= 0)
      findings.push_back({LintKind::Subsumed, sound[c], sound[static_cast<size_t>(covers[c].by)], covers[c].offset, 0});

  std::stable_sort(findings.begin(), findings.end(), [](const TLintFinding& a, const TLintFinding& b) {
    return a.slot != b.slot ? a.slot < b.slot : a.kind < b.kind;
  });
  return findings;
}

int32_t RemoveFindings(const std::vector<TLintFinding>& findings, uint32_t kinds) {
  int32_t emptied = 0;
  for (const TLintFinding& f : findings) {
    if (!(kinds & LintKindBit(f.kind)) || f.slot >= ItemCount || Slot(f.slot).Name.empty()) continue;
    EmptyItem(f.slot);
    ++emptied;
  }
  return emptied;
}

}  // namespace quillo
