#include "lint/subsumption.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "lint/cover_trie.h"

#include "database/sig_bytes.h"

namespace quillo {

namespace {

constexpr uint16_t WildCell = 0x100;  // a ?? cell; every fixed cell is a byte value below it
constexpr uint32_t MaxRun = 4;        // the longest run of fixed bytes a signature is indexed by

// Every candidate's cells in one array; a candidate that takes no part has none.
struct Cells {
  std::vector<uint16_t> cells;
  std::vector<uint32_t> start;  // candidate i: cells[start[i] .. start[i + 1])
  std::vector<uint32_t> fixed;  // number of fixed cells

  uint32_t Size(size_t i) const { return start[i + 1] - start[i]; }
  const uint16_t* Of(size_t i) const { return cells.data() + start[i]; }
};

// Appends the cells of a signature text as it stands; appends nothing when
// it gives no bytes or no fixed byte. `scratch` is reused from text to text.
uint32_t AppendCells(std::string_view sig, SigBytes& scratch, std::vector<uint16_t>& cells) {
  if (ReadSigBytes(sig, scratch) != SigFault::None) return 0;
  uint32_t fixed = 0;
  for (size_t i = 0; i < scratch.size(); ++i) {
    const bool isFixed = scratch.IsFixed(i);
    cells.push_back(isFixed ? scratch.values[i] : WildCell);
    fixed += isFixed;
  }
  return fixed;
}

Cells ParseAll(const std::vector<TCoverCandidate>& sigs) {
  Cells all;
  all.start.reserve(sigs.size() + 1);
  all.fixed.reserve(sigs.size());
  size_t chars = 0;
  for (const TCoverCandidate& s : sigs) chars += s.sig.size();
  all.cells.reserve(chars / 3 + sigs.size());
  SigBytes scratch;
  for (const TCoverCandidate& s : sigs) {
    all.start.push_back(static_cast<uint32_t>(all.cells.size()));
    all.fixed.push_back(AppendCells(s.sig, scratch, all.cells));
  }
  all.start.push_back(static_cast<uint32_t>(all.cells.size()));
  return all;
}

// Walks the runs of fixed bytes of a row of cells: calls visit(at, k, gram)
// for every run of k = 1..MaxRun fixed bytes starting at `at`, ending at each
// position in turn, the first byte in the gram's low bits.
template <typename Visit>
void ForEachRun(const uint16_t* cells, uint32_t size, uint32_t lengthMask, Visit visit) {
  uint32_t last = 0;  // the (up to) four bytes ending at j, the earliest lowest
  uint32_t run = 0;
  for (uint32_t j = 0; j < size; ++j) {
    if (cells[j] == WildCell) {
      run = 0;
      continue;
    }
    last = (last >> 8) | static_cast<uint32_t>(cells[j]) << 24;
    if (run < MaxRun) ++run;
    for (uint32_t k = 1; k <= run; ++k)
      if (lengthMask & (1u << k)) visit(j + 1 - k, k, last >> (8 * (MaxRun - k)));
  }
}

// Approximate counts of the four-byte runs of all signatures (colliding runs
// share a count): enough to pick a rare run to index a signature by.
class RunCounts {
 public:
  explicit RunCounts(const Cells& all) {
    while (bits_ < MaxBits && (size_t{1} << bits_) < all.cells.size()) ++bits_;
    counts_.assign(size_t{1} << bits_, 0);
    for (size_t i = 0; i + 1 < all.start.size(); ++i)
      ForEachRun(all.Of(i), all.Size(i), 1u << MaxRun, [this](uint32_t, uint32_t, uint32_t gram) {
        uint8_t& c = counts_[Slot(gram)];
        if (c != UINT8_MAX) ++c;
      });
  }
  uint8_t Of(uint32_t gram) const { return counts_[Slot(gram)]; }

 private:
  static constexpr int MaxBits = 19;  // half of a second-level cache: the counts are read at random
  size_t Slot(uint32_t gram) const { return (gram * 0x9E3779B1u) >> (32 - bits_); }
  int bits_ = 10;
  std::vector<uint8_t> counts_;  // saturating
};

// The run a cover is indexed by: its rarest four-byte run, or when it has
// none, the first of its longest runs.
struct Anchor {
  uint32_t at = 0;
  uint32_t k = 0;
  uint32_t gram = 0;
};

Anchor ChooseAnchor(const uint16_t* cells, uint32_t size, const RunCounts& counts) {
  Anchor best;
  uint32_t bestCount = UINT32_MAX;
  ForEachRun(cells, size, 0x1E, [&](uint32_t at, uint32_t k, uint32_t gram) {
    if (k < best.k) return;
    const uint32_t count = k == MaxRun ? counts.Of(gram) : UINT32_MAX;
    if (k > best.k || count < bestCount) {
      best = Anchor{at, k, gram};
      bestCount = count;
    }
  });
  return best;
}

// Index keys: the run and its length; an ep_only cover also its place,
// since it can only match at the covered signature's start.
uint64_t DeepKey(uint32_t gram, uint32_t k) { return gram | uint64_t{k} << 32; }
uint64_t AnchoredKey(uint32_t gram, uint32_t k, uint32_t at) {
  return gram | uint64_t{k} << 32 | uint64_t{1} << 35 | uint64_t{at} << 36;
}

struct IndexEntry {
  uint64_t key;
  int32_t sig;
  uint32_t at;  // where the run lies in the cover
};

// Index keys to runs of entries: open addressing over the distinct keys.
class CoverIndex {
 public:
  explicit CoverIndex(std::vector<IndexEntry> entries) : entries_(std::move(entries)) {
    std::sort(entries_.begin(), entries_.end(), [](const IndexEntry& a, const IndexEntry& b) {
      return a.key != b.key ? a.key < b.key : a.sig < b.sig;
    });
    size_t capacity = 16;
    while (capacity < entries_.size() * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    while ((size_t{1} << filterBits_) < entries_.size() * 32) ++filterBits_;
    filter_.assign((size_t{1} << filterBits_) / 64, 0);
    for (const IndexEntry& e : entries_) filter_[FilterBit(e.key) / 64] |= uint64_t{1} << (FilterBit(e.key) % 64);
    for (size_t i = 0; i < entries_.size();) {
      size_t end = i;
      while (end < entries_.size() && entries_[end].key == entries_[i].key) ++end;
      size_t s = Hash(entries_[i].key) & mask_;
      while (slots_[s].end != 0) s = (s + 1) & mask_;
      slots_[s] = Slot{entries_[i].key, static_cast<uint32_t>(i), static_cast<uint32_t>(end)};
      i = end;
    }
  }

  // The entries under `key`, as [first, last).
  std::pair<const IndexEntry*, const IndexEntry*> Find(uint64_t key) const {
    if (!(filter_[FilterBit(key) / 64] >> (FilterBit(key) % 64) & 1)) return {nullptr, nullptr};
    for (size_t s = Hash(key) & mask_; slots_[s].end != 0; s = (s + 1) & mask_)
      if (slots_[s].key == key) return {entries_.data() + slots_[s].begin, entries_.data() + slots_[s].end};
    return {nullptr, nullptr};
  }

 private:
  struct Slot {
    uint64_t key = 0;
    uint32_t begin = 0;
    uint32_t end = 0;  // 0: an empty slot
  };
  static size_t Hash(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20); }
  size_t FilterBit(uint64_t key) const { return static_cast<size_t>((key * 0xC2B2AE3D27D4EB4Full) >> (64 - filterBits_)); }
  std::vector<IndexEntry> entries_;
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  // One bit per key hash, small enough to stay in the cache: most runs of
  // a signature index no cover, and are turned away here.
  int filterBits_ = 10;
  std::vector<uint64_t> filter_;
};

// A's cells agree with B's from `offset` on: ?? in A, or A's byte where B
// has the same byte.
bool AgreesAt(const uint16_t* a, uint32_t aSize, const uint16_t* b, uint32_t offset) {
  for (uint32_t i = 0; i < aSize; ++i)
    if (a[i] != WildCell && a[i] != b[offset + i]) return false;
  return true;
}

class CoverSearch {
 public:
  CoverSearch(const std::vector<TCoverCandidate>& sigs, const Cells& all) : sigs_(sigs), all_(all) {}

  // True when cover `a` is more specific than cover `b`.
  bool MoreSpecific(int32_t a, int32_t b) const {
    if (b < 0) return true;
    const size_t ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
    if (all_.fixed[ia] != all_.fixed[ib]) return all_.fixed[ia] > all_.fixed[ib];
    if (sigs_[ia].epOnly != sigs_[ib].epOnly) return sigs_[ia].epOnly;
    if (all_.Size(ia) != all_.Size(ib)) return all_.Size(ia) > all_.Size(ib);
    return a < b;
  }

  // Considers cover `a` for signature `b` at `offset`, where a's run lies.
  void Consider(int32_t a, int32_t b, int64_t offset, TCover& found) const {
    const size_t ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
    const uint32_t aSize = all_.Size(ia), bSize = all_.Size(ib);
    if (a == b || offset < 0 || offset + aSize > bSize) return;
    if (a == found.by || !MoreSpecific(a, found.by)) return;
    const uint32_t at = static_cast<uint32_t>(offset);
    if (!AgreesAt(all_.Of(ia), aSize, all_.Of(ib), at)) return;
    // Equal cells in the same mode are duplicates, not covers.
    if (aSize == bSize && all_.fixed[ia] == all_.fixed[ib] && sigs_[ia].epOnly == sigs_[ib].epOnly) return;
    found = TCover{a, at};
  }

 private:
  const std::vector<TCoverCandidate>& sigs_;
  const Cells& all_;
};

// The covers, each under its run: in the index of its kind of run, or in a
// trie when its run is crowded.
struct CoverStore {
  static constexpr size_t Kinds = MaxRun + 1;
  std::array<std::vector<IndexEntry>, 2 * Kinds> entries;  // deep by run length, then ep_only
  uint32_t deepRuns = 0, anchoredRuns = 0;  // bit k: some cover is indexed by a run of k bytes
  CoverTrie deepTrie{WildCell}, anchoredTrie{WildCell};
};

void StoreCovers(const std::vector<TCoverCandidate>& sigs, const Cells& all, size_t crowdedKey, CoverStore& store) {
  const RunCounts counts(all);
  struct Placed {
    size_t kind;
    IndexEntry entry;
  };
  std::vector<Placed> placed;
  std::unordered_map<uint64_t, uint32_t> sharing;  // covers per key
  for (size_t i = 0; i < sigs.size(); ++i) {
    if (!sigs[i].canCover || all.Size(i) == 0) continue;
    const Anchor a = ChooseAnchor(all.Of(i), all.Size(i), counts);
    const int32_t sig = static_cast<int32_t>(i);
    if (sigs[i].epOnly)
      placed.push_back({CoverStore::Kinds + a.k, {AnchoredKey(a.gram, a.k, a.at), sig, a.at}});
    else
      placed.push_back({a.k, {DeepKey(a.gram, a.k), sig, a.at}});
    ++sharing[placed.back().entry.key];
  }
  for (const Placed& p : placed) {
    const size_t i = static_cast<size_t>(p.entry.sig);
    const bool ep = p.kind >= CoverStore::Kinds;
    if (sharing[p.entry.key] > crowdedKey) {
      (ep ? store.anchoredTrie : store.deepTrie).Add(all.Of(i), all.Size(i), p.entry.sig);
      continue;
    }
    store.entries[p.kind].push_back(p.entry);
    (ep ? store.anchoredRuns : store.deepRuns) |= 1u << (p.kind % CoverStore::Kinds);
  }
  store.deepTrie.Finish();
  store.anchoredTrie.Finish();
}

}  // namespace

std::vector<TCover> FindCovers(const std::vector<TCoverCandidate>& sigs, size_t crowdedKey) {
  const Cells all = ParseAll(sigs);
  CoverStore store;
  StoreCovers(sigs, all, crowdedKey, store);
  // One index per kind of run (deep or ep_only, and its length), so that the
  // few covers indexed by a short run keep their index small.
  std::vector<CoverIndex> indexes;
  for (std::vector<IndexEntry>& kind : store.entries) indexes.emplace_back(std::move(kind));
  const CoverSearch search(sigs, all);
  const uint32_t deepRuns = store.deepRuns, anchoredRuns = store.anchoredRuns;
  constexpr size_t Kinds = CoverStore::Kinds;

  std::vector<TCover> covers(sigs.size());
  for (size_t i = 0; i < sigs.size(); ++i) {
    const int32_t b = static_cast<int32_t>(i);
    TCover& found = covers[i];
    const uint16_t* cells = all.Of(i);
    const uint32_t size = all.Size(i);
    // Deep covers at any offset; ep_only covers only over ep_only signatures, from their start.
    const uint32_t kinds = deepRuns | (sigs[i].epOnly ? anchoredRuns : 0);
    ForEachRun(cells, size, kinds, [&](uint32_t at, uint32_t k, uint32_t gram) {
      if (deepRuns & (1u << k)) {
        const auto [first, last] = indexes[k].Find(DeepKey(gram, k));
        for (const IndexEntry* e = first; e != last; ++e)
          search.Consider(e->sig, b, static_cast<int64_t>(at) - e->at, found);
      }
      if (sigs[i].epOnly && (anchoredRuns & (1u << k))) {
        const auto [first, last] = indexes[Kinds + k].Find(AnchoredKey(gram, k, at));
        for (const IndexEntry* e = first; e != last; ++e) search.Consider(e->sig, b, 0, found);
      }
    });
    // Offsets in order, so that a cover is met first at its smallest.
    if (!store.deepTrie.Empty())
      for (uint32_t d = 0; d < size; ++d)
        store.deepTrie.Walk(cells + d, size - d, [&](int32_t a) { search.Consider(a, b, d, found); });
    if (sigs[i].epOnly && !store.anchoredTrie.Empty())
      store.anchoredTrie.Walk(cells, size, [&](int32_t a) { search.Consider(a, b, 0, found); });
  }
  return covers;
}

}  // namespace quillo
