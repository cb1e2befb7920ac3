#include "lint/lint.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/rating.h"
#include "database/sigtext.h"
#include "database/store.h"
#include "lint/subsumption.h"
#include "support/text.h"

namespace quillo {

namespace {

constexpr const char* KindNames[] = {"duplicate", "same-bytes", "dodgy", "subsumed", "refines", "spelling", "generic"};
static_assert(std::size(KindNames) == LintKindCount);

const TItem& Slot(int32_t i) { return Database[static_cast<size_t>(i)]; }

// A hash of the signature text as the duplicate test compares it: trimmed,
// any case, with the ep_only flag.
uint64_t DuplicateHash(const TItem& item) {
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
  std::sort(byHash.begin(), byHash.end());
  std::vector<int32_t> first(slots.begin(), slots.end());
  for (size_t run = 0; run < byHash.size();) {
    size_t end = run + 1;
    while (end < byHash.size() && byHash[end].first == byHash[run].first) ++end;
    // Equal hashes: compare the texts, earliest slot first.
    for (size_t later = run + 1; later < end; ++later) {
      const TItem& item = Slot(slots[byHash[later].second]);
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

// Upper case without blanks: names that differ only in case or blanks fold
// alike.
std::string FoldedName(std::string_view name) {
  std::string folded;
  for (const char c : name)
    if (c != ' ' && c != '\t') folded += UpperChar(c);
  return folded;
}

enum class NameMatch { Same, Spelling, Other };

struct Partner {
  int32_t slot;
  NameMatch match;
};

// The copies of one signature (same text and flag): the first, and, once
// there are more, the earliest with each name and with each folded name.
class CopyGroup {
 public:
  int32_t First() const { return first_; }

  void Add(int32_t slot) {
    if (first_ < 0) {
      first_ = slot;
      return;
    }
    if (byName_.empty()) Index(first_);
    Index(slot);
  }

  // The earliest copy with exactly the name `name`, else the earliest whose
  // name differs only in spelling, else `fallback`.
  Partner Choose(const std::string& name, int32_t fallback) const {
    if (byName_.empty()) {  // the first copy alone
      if (Slot(first_).Name == name) return {first_, NameMatch::Same};
      if (FoldedName(Slot(first_).Name) == FoldedName(name)) return {first_, NameMatch::Spelling};
      return {fallback, NameMatch::Other};
    }
    if (const auto same = byName_.find(name); same != byName_.end()) return {same->second, NameMatch::Same};
    if (const auto near = byFoldedName_.find(FoldedName(name)); near != byFoldedName_.end())
      return {near->second, NameMatch::Spelling};
    return {fallback, NameMatch::Other};
  }

 private:
  void Index(int32_t slot) {
    byName_.emplace(Slot(slot).Name, slot);
    byFoldedName_.emplace(FoldedName(Slot(slot).Name), slot);
  }

  int32_t first_ = -1;
  std::unordered_map<std::string, int32_t> byName_, byFoldedName_;
};

// The finding for `slot` against its partner: removable only when the names
// are the same. `copy`: the partner has the same signature (else covers it).
TLintFinding PairFinding(int32_t slot, Partner partner, bool copy, uint32_t offset) {
  LintKind kind = LintKind::Spelling;
  if (partner.match == NameMatch::Same) kind = copy ? LintKind::Duplicate : LintKind::Subsumed;
  if (partner.match == NameMatch::Other) kind = copy ? LintKind::SameBytes : LintKind::Refines;
  return {kind, slot, partner.slot, offset, 0, copy && partner.match == NameMatch::Spelling};
}

// Every signature's copies, found by the slot of its first copy.
class CopyGroups {
 public:
  explicit CopyGroups(const std::vector<int32_t>& sound)
      : indexOf_(static_cast<size_t>(ItemCount), 0), groups_(sound.size()) {
    for (size_t c = 0; c < sound.size(); ++c) indexOf_[static_cast<size_t>(sound[c])] = c;
  }
  CopyGroup& Of(int32_t firstCopy) { return groups_[indexOf_[static_cast<size_t>(firstCopy)]]; }

 private:
  std::vector<size_t> indexOf_;  // by slot
  std::vector<CopyGroup> groups_;
};

// Findings for the later copies of each signature, against the earliest
// copy of the same name where there is one. `firstCopy[c]` is the first copy
// of `sound[c]`; every copy is added to its group.
void FindCopies(const std::vector<int32_t>& sound, const std::vector<int32_t>& firstCopy, CopyGroups& groups,
                std::vector<TLintFinding>& findings) {
  for (size_t c = 0; c < sound.size(); ++c) {
    CopyGroup& copies = groups.Of(firstCopy[c]);
    if (copies.First() >= 0)
      findings.push_back(PairFinding(sound[c], copies.Choose(Slot(sound[c]).Name, copies.First()), true, 0));
    copies.Add(sound[c]);
  }
}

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
  for (int32_t i = 0; i < ItemCount; ++i) {
    const TItem& item = Slot(i);
    if (TrimSpaces(item.Name).empty()) continue;
    if (const int code = DodgyCode(item.Sig); code != SoundSig) {
      findings.push_back({LintKind::Dodgy, i, -1, 0, code});
    } else {
      sound.push_back(i);
    }
  }
  const std::vector<int32_t> firstCopy = FirstCopies(sound);
  CopyGroups groups(sound);
  FindCopies(sound, firstCopy, groups, findings);
  std::vector<TCoverCandidate> candidates;
  candidates.reserve(sound.size());
  for (size_t c = 0; c < sound.size(); ++c)
    candidates.push_back({Slot(sound[c]).Sig, Slot(sound[c]).EpOnly, firstCopy[c] == sound[c]});

  // A cover's copies cover as it does: any of them with the entry's name
  // makes it removable.
  const std::vector<TCover> covers = FindCovers(candidates);
  for (size_t c = 0; c < covers.size(); ++c) {
    if (covers[c].by < 0) continue;
    const int32_t cover = sound[static_cast<size_t>(covers[c].by)];
    findings.push_back(
        PairFinding(sound[c], groups.Of(cover).Choose(Slot(sound[c]).Name, cover), false, covers[c].offset));
  }

  SortFindings(findings);
  return findings;
}

void SortFindings(std::vector<TLintFinding>& findings) {
  std::stable_sort(findings.begin(), findings.end(), [](const TLintFinding& a, const TLintFinding& b) {
    return a.slot != b.slot ? a.slot < b.slot : a.kind < b.kind;
  });
}

int32_t RemoveFindings(const std::vector<TLintFinding>& findings, uint32_t kinds) {
  int32_t emptied = 0;
  for (const TLintFinding& f : findings) {
    if (!(kinds & RemovableKinds & LintKindBit(f.kind)) || f.slot >= ItemCount || Slot(f.slot).Name.empty()) continue;
    EmptyItem(f.slot);
    ++emptied;
  }
  return emptied;
}

}  // namespace quillo
