/*
 * Pairs two entry lists in successive rounds through PairBy, each with its own key; one Pairing of
 * flags is shared by all rounds, so a round sees only the entries earlier rounds left unpaired.
 * Unpaired leftovers then become removals and additions, and everything is sorted into one list.
 */
#include "diff/entry_diff.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace quillo::diff {

namespace {

// The fields a round pairs on; a field the round ignores is left empty.
struct PairKey {
  std::string_view name, sig;
  // -1 marks a round that ignores the flag. The name and sig views point into the entries, which
  // outlive each PairBy call.
  int epOnly = -1;
  bool operator==(const PairKey&) const = default;
};

struct PairKeyHash {
  size_t operator()(const PairKey& key) const {
    const std::hash<std::string_view> hash;
    // epOnly + 1 maps -1, 0 and 1 to 0, 1 and 2.
    return hash(key.name) * 31 + hash(key.sig) * 7 + static_cast<size_t>(key.epOnly + 1);
  }
};

PairKey WholeKey(const DbEntry& e) { return {e.name, e.sig, e.epOnly}; }
PairKey PatternKey(const DbEntry& e) { return {{}, e.sig, e.epOnly}; }
PairKey NameKey(const DbEntry& e) { return {e.name, {}, -1}; }

// Which entries are paired so far, on each side.
struct Pairing {
  std::vector<bool> oldPaired, newPaired;
};

// Pairs each unpaired old entry, in order, with the earliest unpaired new
// entry of the same key; `onPair` hears of each pair.
void PairBy(const std::vector<DbEntry>& oldEntries, const std::vector<DbEntry>& newEntries,
            PairKey (*keyOf)(const DbEntry&), Pairing& pairing,
            const std::function<void(uint32_t oldEntry, uint32_t newEntry)>& onPair) {
  // Per key, its unpaired new entries, latest first, so the back is next.
  std::unordered_map<PairKey, std::vector<uint32_t>, PairKeyHash> waiting;
  // Walking backwards pushes the latest index first. For new entries 2 and 5 under key K, 5 goes
  // in, then 2, so back() gives 2.
  for (size_t j = newEntries.size(); j-- > 0;)
    if (!pairing.newPaired[j]) waiting[keyOf(newEntries[j])].push_back(static_cast<uint32_t>(j));
  for (size_t i = 0; i < oldEntries.size() && !waiting.empty(); ++i) {
    if (pairing.oldPaired[i]) continue;
    const auto found = waiting.find(keyOf(oldEntries[i]));
    if (found == waiting.end()) continue;
    const uint32_t j = found->second.back();
    found->second.pop_back();
    // Emptied keys are erased so that waiting.empty() can end the old-side loop early.
    if (found->second.empty()) waiting.erase(found);
    pairing.oldPaired[i] = pairing.newPaired[j] = true;
    onPair(static_cast<uint32_t>(i), j);
  }
}

bool ByOldThenNew(const EntryChange& a, const EntryChange& b) {
  // NoEntry is UINT32_MAX, so added changes sort after every change with an old entry. Among
  // themselves they sort by new index.
  return a.oldEntry != b.oldEntry ? a.oldEntry < b.oldEntry : a.newEntry < b.newEntry;
}

}  // namespace

// Scans the list on each call. Unchanged pairs are never in it: they are counted only in
// unchanged.
size_t EntryDiff::Count(ChangeKind kind) const {
  return static_cast<size_t>(
      std::count_if(changes.begin(), changes.end(), [kind](const EntryChange& c) { return c.kind == kind; }));
}

EntryDiff DiffEntries(const std::vector<DbEntry>& oldEntries, const std::vector<DbEntry>& newEntries) {
  EntryDiff diff;
  Pairing pairing{std::vector<bool>(oldEntries.size(), false), std::vector<bool>(newEntries.size(), false)};
  // Round order matters. Without the whole-key round first, identical entries would pair in the
  // signature round as renames.
  PairBy(oldEntries, newEntries, WholeKey, pairing, [&](uint32_t, uint32_t) { ++diff.unchanged; });
  PairBy(oldEntries, newEntries, PatternKey, pairing,
         [&](uint32_t i, uint32_t j) { diff.changes.push_back({ChangeKind::Renamed, i, j, 0}); });
  PairBy(oldEntries, newEntries, NameKey, pairing, [&](uint32_t i, uint32_t j) {
    // parts is never 0 here: round 1 leaves no identical old and new entries both unpaired.
    const uint8_t parts = (oldEntries[i].sig != newEntries[j].sig ? SignaturePart : 0) |
                          (oldEntries[i].epOnly != newEntries[j].epOnly ? EpOnlyPart : 0);
    diff.changes.push_back({ChangeKind::Changed, i, j, parts});
  });
  for (size_t i = 0; i < oldEntries.size(); ++i)
    if (!pairing.oldPaired[i]) diff.changes.push_back({ChangeKind::Removed, static_cast<uint32_t>(i), NoEntry, 0});
  for (size_t j = 0; j < newEntries.size(); ++j)
    if (!pairing.newPaired[j]) diff.changes.push_back({ChangeKind::Added, NoEntry, static_cast<uint32_t>(j), 0});
  // Every change has a distinct (oldEntry, newEntry), so the order is total even though sort is
  // not stable.
  std::sort(diff.changes.begin(), diff.changes.end(), ByOldThenNew);
  return diff;
}

const char* ChangedPartsText(uint8_t parts) {
  switch (parts) {
    case SignaturePart: return "signature";
    case EpOnlyPart: return "ep_only";
    default: return "signature and ep_only";
  }
}

}  // namespace quillo::diff
