/*
 * Compares what an old and a new entry list name in a file. A single matcher is built over each
 * distinct (signature, ep_only) pair of both lists. Each list also gets an index from signature id
 * to the ids of its entries' names, where a name id is a position in the sorted list of distinct
 * names. Compare turns a file's hits into the names lost and gained.
 */
#include "diff/corpus_diff.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace quillo::diff {

namespace {

struct SigKey {
  std::string_view sig;
  bool epOnly = false;
  bool operator==(const SigKey&) const = default;
};

struct SigKeyHash {
  // Doubling the hash and adding the flag gives the ep_only and anywhere forms of one signature
  // different hashes.
  size_t operator()(const SigKey& key) const { return std::hash<std::string_view>{}(key.sig) * 2 + key.epOnly; }
};

// Every name of both lists once, in byte order.
std::vector<std::string_view> SortedNames(const std::vector<DbEntry>& oldEntries,
                                          const std::vector<DbEntry>& newEntries) {
  std::vector<std::string_view> names;
  names.reserve(oldEntries.size() + newEntries.size());
  for (const DbEntry& e : oldEntries) names.push_back(e.name);
  for (const DbEntry& e : newEntries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Sorted, without repeats.
void Distinct(std::vector<uint32_t>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

}  // namespace

CorpusDiff::CorpusDiff(const std::vector<DbEntry>& oldEntries, const std::vector<DbEntry>& newEntries) {
  const std::vector<std::string_view> sortedNames = SortedNames(oldEntries, newEntries);
  names_.assign(sortedNames.begin(), sortedNames.end());
  auto nameId = [&](std::string_view name) {
    // Every name is in sortedNames, so lower_bound lands on its exact index: with {"a","b","c"},
    // "c" gets 2.
    return static_cast<uint32_t>(std::lower_bound(sortedNames.begin(), sortedNames.end(), name) - sortedNames.begin());
  };
  // Each distinct (signature, ep_only) is added to the matcher once.
  std::unordered_map<SigKey, uint32_t, SigKeyHash> sigIds;
  std::vector<uint32_t> oldSigs, newSigs;  // per entry
  auto sigsOf = [&](const std::vector<DbEntry>& entries, std::vector<uint32_t>& sigs,
                    std::vector<std::pair<uint32_t, uint32_t>>& sigNames) {
    for (const DbEntry& e : entries) {
      // A new id is the number of pairs already seen, so ids count Add calls from 0. Compare reads
      // hit.sig as this id.
      const auto [place, isNew] = sigIds.try_emplace(SigKey{e.sig, e.epOnly}, static_cast<uint32_t>(sigIds.size()));
      if (isNew) matcher_.Add(e.sig, e.epOnly);
      sigs.push_back(place->second);
      sigNames.push_back({place->second, nameId(e.name)});
    }
  };
  std::vector<std::pair<uint32_t, uint32_t>> oldSigNames, newSigNames;
  sigsOf(oldEntries, oldSigs, oldSigNames);
  sigsOf(newEntries, newSigs, newSigNames);
  matcher_.Build();
  oldNames_.Fill(oldSigNames, matcher_.SigCount());
  newNames_.Fill(newSigNames, matcher_.SigCount());

  std::vector<bool> leftOut(matcher_.SigCount(), false);
  for (const scan::LeftOutSig& s : matcher_.LeftOut()) leftOut[s.sig] = true;
  // This counts entries, not signatures: one left-out signature that two old entries share adds 2
  // to leftOutOld_.
  auto countLeftOut = [&](const std::vector<uint32_t>& sigs) {
    return static_cast<size_t>(std::count_if(sigs.begin(), sigs.end(), [&](uint32_t s) { return leftOut[s]; }));
  };
  leftOutOld_ = countLeftOut(oldSigs);
  leftOutNew_ = countLeftOut(newSigs);
}

void CorpusDiff::NamesBySig::Fill(std::vector<std::pair<uint32_t, uint32_t>>& sigNames, size_t sigCount) {
  std::sort(sigNames.begin(), sigNames.end());
  sigNames.erase(std::unique(sigNames.begin(), sigNames.end()), sigNames.end());
  at.assign(sigCount + 1, 0);
  for (const auto& [sig, name] : sigNames) ++at[sig + 1];
  // Prefix sums make at[s] to at[s+1] the range of ids for signature s. For example, pairs
  // (0,1),(0,2),(2,0) with sigCount 3 give at = 0,2,2,3 and ids = 1,2,0, and signature 1 gets
  // none.
  for (size_t s = 0; s < sigCount; ++s) at[s + 1] += at[s];
  ids.clear();
  for (const auto& [sig, name] : sigNames) ids.push_back(name);
}

void CorpusDiff::Compare(const std::vector<scan::SigHit>& hits, FileNameChange& out) const {
  std::vector<uint32_t> oldIds, newIds;
  for (const scan::SigHit& hit : hits) {
    oldNames_.AppendNames(hit.sig, oldIds);
    newNames_.AppendNames(hit.sig, newIds);
  }
  // Several hits can bring the same name; sorting without repeats makes set_difference list each
  // name once.
  Distinct(oldIds);
  Distinct(newIds);
  out.lost.clear();
  out.gained.clear();
  // Old ids {1,2} and new ids {2,3} give lost {1} and gained {3}.
  std::set_difference(oldIds.begin(), oldIds.end(), newIds.begin(), newIds.end(), std::back_inserter(out.lost));
  std::set_difference(newIds.begin(), newIds.end(), oldIds.begin(), oldIds.end(), std::back_inserter(out.gained));
  out.oldNamed = !oldIds.empty();
  out.newNamed = !newIds.empty();
}

}  // namespace quillo::diff
