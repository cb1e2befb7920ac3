/*
 * Collects lint findings over the named slots of the store. Each slot is first tested with
 * DodgyCode. The sound ones are grouped into duplicates by hashing their trimmed, upper-cased text
 * together with the ep_only flag. Every sound signature then goes to FindCovers as a subsumption
 * candidate. The findings are sorted by slot and then by kind, and RemoveFindings empties the
 * slots of the chosen kinds.
 */
#include "database/lint.h"

#include <algorithm>
#include <string>

#include "database/rating.h"
#include "database/sigtext.h"
#include "database/store.h"
#include "database/subsumption.h"
#include "support/text.h"

namespace quillo {

namespace {

constexpr const char* KindNames[] = {"duplicate", "dodgy", "subsumed", "generic"};
// The names follow LintKind order, and the static_assert keeps this array and LintKindCount the
// same length.
static_assert(std::size(KindNames) == LintKindCount);

const TItem& Slot(int32_t i) { return Database[static_cast<size_t>(i)]; }

// A hash of the signature text as the duplicate test compares it: trimmed,
// any case, with the ep_only flag.
uint64_t DuplicateHash(const TItem& item) {
  // Different seeds for the two flag values keep an ep_only signature and a plain one with the
  // same text apart in the hash.
  uint64_t hash = item.EpOnly ? 0x9E3779B97F4A7C15ull : 0xCBF29CE484222325ull;
  for (const char c : TrimSpaces(item.Sig)) hash = (hash ^ static_cast<unsigned char>(UpperChar(c))) * 0x100000001B3ull;
  return hash;
}

// For each of `slots` (in slot order), the first of them with the same
// signature text and ep_only flag: itself when it is the first copy.
std::vector<int32_t> FirstCopies(const std::vector<int32_t>& slots) {
  std::vector<std::pair<uint64_t, size_t>> byHash;
  byHash.reserve(slots.size());
  for (size_t i = 0; i < slots.size(); ++i) byHash.push_back({DuplicateHash(Slot(slots[i])), i});
  // Sorting by (hash, index) lists each run of equal hashes in slot order, so earlier copies are
  // compared first.
  std::sort(byHash.begin(), byHash.end());
  std::vector<int32_t> first(slots.begin(), slots.end());
  for (size_t run = 0; run < byHash.size();) {
    size_t end = run + 1;
    while (end < byHash.size() && byHash[end].first == byHash[run].first) ++end;
    // Equal hashes: compare the texts, earliest slot first.
    for (size_t later = run + 1; later < end; ++later) {
      const TItem& item = Slot(slots[byHash[later].second]);
      // Hashes can collide, so the texts are compared. Example: if candidates 0, 3 and 7 share a
      // text, 3 matches 0 and takes first[0]; 7 also meets 0 first and stops there, so both point
      // to candidate 0's slot.
      for (size_t earlier = run; earlier < later; ++earlier) {
        const TItem& other = Slot(slots[byHash[earlier].second]);
        if (other.EpOnly == item.EpOnly && EqualNoCase(TrimSpaces(other.Sig), TrimSpaces(item.Sig))) {
          first[byHash[later].second] = first[byHash[earlier].second];
          break;
        }
      }
    }
    run = end;
  }
  return first;
}

}  // namespace

const char* LintKindName(LintKind kind) { return KindNames[static_cast<size_t>(kind)]; }

bool LintKindFromName(std::string_view name, LintKind& kind) {
  // The plural is accepted as another spelling of the duplicate kind.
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
  for (int32_t i = 0; i < ItemCount; ++i) {
    const TItem& item = Slot(i);
    if (TrimSpaces(item.Name).empty()) continue;
    // Dodgy signatures are reported only as dodgy and are kept out of the duplicate and
    // subsumption tests.
    if (const int code = DodgyCode(item.Sig); code != 0) {
      findings.push_back({LintKind::Dodgy, i, -1, 0, code});
    } else {
      sound.push_back(i);
    }
  }
  const std::vector<int32_t> firstCopy = FirstCopies(sound);
  std::vector<TCoverCandidate> candidates;
  candidates.reserve(sound.size());
  for (size_t c = 0; c < sound.size(); ++c) {
    const bool isFirst = firstCopy[c] == sound[c];
    if (!isFirst) findings.push_back({LintKind::Duplicate, sound[c], firstCopy[c], 0, 0});
    // isFirst tells FindCovers which candidates are first copies. The covers come back by
    // candidate index and are mapped to slots through sound.
    candidates.push_back({Slot(sound[c]).Sig, Slot(sound[c]).EpOnly, isFirst});
  }

  const std::vector<TCover> covers = FindCovers(candidates);
  for (size_t c = 0; c < covers.size(); ++c)
    if (covers[c].by >= 0)
      findings.push_back({LintKind::Subsumed, sound[c], sound[static_cast<size_t>(covers[c].by)], covers[c].offset, 0});

  SortFindings(findings);
  return findings;
}

void SortFindings(std::vector<TLintFinding>& findings) {
  std::stable_sort(findings.begin(), findings.end(), [](const TLintFinding& a, const TLintFinding& b) {
    // stable_sort keeps findings with the same slot and kind in the order they were added.
    return a.slot != b.slot ? a.slot < b.slot : a.kind < b.kind;
  });
}

int32_t RemoveFindings(const std::vector<TLintFinding>& findings, uint32_t kinds) {
  int32_t emptied = 0;
  for (const TLintFinding& f : findings) {
    // LintKindBit gives each kind its bit in kinds; slots at or past the current ItemCount, or
    // whose name is already empty, are left alone.
    if (!(kinds & LintKindBit(f.kind)) || f.slot >= ItemCount || Slot(f.slot).Name.empty()) continue;
    EmptyItem(f.slot);
    ++emptied;
  }
  return emptied;
}

}  // namespace quillo
