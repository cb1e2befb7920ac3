/*
 * Compiles signature texts into two indexes and matches them against file bytes. Add parses each
 * text into values and masks kept in the arena. Build indexes the deep signatures by an atom of
 * fixed bytes, using an automaton table with an anchor tree per atom, and indexes the ep_only ones
 * by their leading fixed bytes. MatchEntryPoint looks up the entry point's bytes in the ep
 * buckets. DeepScan runs the automaton piece by piece, keeping its state and per-signature file
 * numbers between calls, and verifies each candidate with MatchesAt.
 */
#include "scan/sig_matcher.h"

#include <algorithm>
#include <cstring>

namespace quillo::scan {

namespace {

// Compressed lists: `at[k]` .. `at[k+1]` index `items` for key k.
void FillBuckets(const std::vector<std::pair<uint32_t, uint32_t>>& keyed, size_t keys, std::vector<uint32_t>& items,
                 std::vector<uint32_t>& at) {
  // Counting sort: count each key at at[key + 1], turn the counts into starts, then place the
  // items in input order. Keys must be below `keys`. E.g. keyed (1,a),(0,b),(1,c) with 2 keys
  // gives at = 0,1,2, then 0,1,3, and items b,a,c.
  at.assign(keys + 1, 0);
  for (const auto& [key, item] : keyed) ++at[key + 1];
  for (size_t k = 0; k < keys; ++k) at[k + 1] += at[k];
  items.assign(keyed.size(), 0);
  std::vector<uint32_t> next(at.begin(), at.end() - 1);
  for (const auto& [key, item] : keyed) items[next[key]++] = item;
}

}  // namespace

SigMatcher::SigMatcher(const std::vector<ScanSig>& sigs, size_t atomLength) : atomLength_(atomLength) {
  for (const ScanSig& s : sigs) Add(s.sig, s.epOnly);
  Build();
}

void SigMatcher::Add(std::string_view text, bool epOnly) {
  // A place is pushed even when the text fails, so each signature keeps its list index. A failed
  // one keeps its empty place, which IndexEpSigs skips by its zero size.
  const uint32_t i = static_cast<uint32_t>(places_.size());
  places_.emplace_back();
  epOnly_.push_back(epOnly);
  // Read into the scratch room (values, then masks), then kept in the arena.
  const size_t room = MaxPatternBytes(text);
  if (scratch_.size() < 2 * room) scratch_.resize(2 * room);
  uint8_t* values = scratch_.data();
  uint8_t* masks = values + room;
  size_t size = 0;
  const PatternFault fault = ParseSigPatternInto(text, values, masks, size);
  if (fault != PatternFault::None) {
    leftOut_.push_back({i, fault});
    return;
  }
  if (!epOnly) {
    ++deepSigs_;
    longestDeep_ = std::max(longestDeep_, size);
    deepList_.push_back(i);
  } else {
    ++epSigs_;
    longestEp_ = std::max(longestEp_, size);
  }
  // Values and masks are stored back to back, so MatchesAt and HeadsOf find the masks at bytes +
  // size.
  uint8_t* kept = patternBytes_.Take(2 * size);
  std::memcpy(kept, values, size);
  std::memcpy(kept + size, masks, size);
  places_[i] = {kept, size};
}

void SigMatcher::Build() {
  IndexDeepSigs();
  IndexEpSigs();
  scratch_ = {};
}

void SigMatcher::IndexDeepSigs() {
  std::vector<PatternPlace> deep;
  deep.reserve(deepList_.size());
  for (const uint32_t sig : deepList_) deep.push_back(places_[sig]);
  // chosen[k] is the atom place of deepList_[k]; an atom length of 0 is raised to 1.
  const std::vector<AtomPlace> chosen = ChooseAtoms(deep, std::max<size_t>(atomLength_, 1));
  std::vector<std::pair<uint32_t, uint32_t>> atomOfSig;  // (atom id, index in deepList_)
  for (uint32_t k = 0; k < deepList_.size(); ++k) {
    const uint32_t sig = deepList_[k];
    const uint32_t id = atoms_.Add(places_[sig].Values() + chosen[k].offset, chosen[k].length);
    // When the atom index is full the signature is dropped: its size becomes 0, it leaves the deep
    // count, and it gets no entry in atomOfSig, so no anchor group holds it.
    if (id == AtomIndex::Full) {
      leftOut_.push_back({sig, PatternFault::TooMany});
      places_[sig].size = 0;
      --deepSigs_;
      continue;
    }
    atomOfSig.push_back({id, k});
  }
  std::stable_sort(leftOut_.begin(), leftOut_.end(),
                   [](const LeftOutSig& x, const LeftOutSig& y) { return x.sig < y.sig; });
  atoms_.Build();
  std::vector<uint32_t> byAtom, at;
  FillBuckets(atomOfSig, atoms_.AtomCount(), byAtom, at);
  anchorRoots_.resize(atoms_.AtomCount());
  std::vector<AnchorTree::Anchor> group;
  for (size_t a = 0; a < atoms_.AtomCount(); ++a) {
    group.clear();
    // Each anchor pairs a signature with its atom's offset inside it, which CheckAtom subtracts
    // from the atom's file offset.
    for (uint32_t j = at[a]; j < at[a + 1]; ++j)
      group.push_back({deepList_[byAtom[j]], static_cast<uint32_t>(chosen[byAtom[j]].offset)});
    anchorRoots_[a] = anchors_.AddGroup(group, places_);
  }
  deepList_ = {};
}

void SigMatcher::IndexEpSigs() {
  std::vector<std::pair<uint32_t, uint32_t>> byPair, byByte;
  for (uint32_t i = 0; i < places_.size(); ++i) {
    if (!epOnly_[i] || places_[i].size == 0) continue;
    const uint8_t* values = places_[i].bytes;
    const uint8_t* masks = values + places_[i].size;
    if (places_[i].size >= 2 && masks[0] && masks[1])
      byPair.push_back({static_cast<uint32_t>(values[0] << 8 | values[1]), i});
    else if (masks[0])
      byByte.push_back({values[0], i});
    else
      epAlways_.push_back(i);
  }
  FillBuckets(byPair, 65536, epByPair_, epPairAt_);
  FillBuckets(byByte, 256, epByByte_, epByteAt_);
  epPairHeads_ = HeadsOf(epByPair_);
  epByteHeads_ = HeadsOf(epByByte_);
  epAlwaysHeads_ = HeadsOf(epAlways_);
}

std::vector<SigMatcher::EpHead> SigMatcher::HeadsOf(const std::vector<uint32_t>& sigs) const {
  std::vector<EpHead> heads(sigs.size());
  for (size_t k = 0; k < sigs.size(); ++k) {
    const PatternPlace& p = places_[sigs[k]];
    // Bytes past a signature shorter than eight stay 0 in both value and mask, so they agree with
    // anything. The word is copied in memory order, the same way MatchEntryPoint builds its head.
    uint8_t values[8] = {}, masks[8] = {};
    const size_t n = std::min<size_t>(p.size, 8);
    std::memcpy(values, p.bytes, n);
    std::memcpy(masks, p.bytes + p.size, n);
    std::memcpy(&heads[k].value, values, 8);
    std::memcpy(&heads[k].mask, masks, 8);
  }
  return heads;
}

void SigMatcher::MatchEntryPoint(const uint8_t* bytes, size_t count, uint64_t epOffset,
                                 std::vector<SigHit>& out) const {
  if (count == 0 || epSigs_ == 0) return;
  const size_t first = out.size();
  uint8_t headBytes[8] = {};
  // Fewer than eight bytes are padded with zeros. A signature reaching into the padding fails its
  // size check; a shorter one masks the padding out.
  std::memcpy(headBytes, bytes, std::min<size_t>(count, 8));
  uint64_t head;
  std::memcpy(&head, headBytes, 8);
  auto tryAll = [&](const std::vector<uint32_t>& sigs, const std::vector<EpHead>& heads, size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
      if ((head & heads[k].mask) != heads[k].value) continue;
      const uint32_t s = sigs[k];
      if (PatternSize(s) <= count && MatchesAt(s, bytes)) out.push_back({s, epOffset});
    }
  };
  // Each ep_only signature is in exactly one of the three lists, so it is tried at most once.
  if (count >= 2) {
    const uint32_t pair = static_cast<uint32_t>(bytes[0] << 8 | bytes[1]);
    tryAll(epByPair_, epPairHeads_, epPairAt_[pair], epPairAt_[pair + 1]);
  }
  tryAll(epByByte_, epByteHeads_, epByteAt_[bytes[0]], epByteAt_[bytes[0] + 1]);
  tryAll(epAlways_, epAlwaysHeads_, 0, epAlways_.size());
  // Only the hits appended by this call are sorted by signature index; earlier entries of `out`
  // stay where they are.
  std::sort(out.begin() + static_cast<ptrdiff_t>(first), out.end(),
            [](const SigHit& a, const SigHit& b) { return a.sig < b.sig; });
}

size_t SigMatcher::MemoryBytes() const {
  size_t bytes = atoms_.MemoryBytes() + anchors_.MemoryBytes() +
                 (anchorRoots_.capacity() + epByPair_.capacity() + epPairAt_.capacity() + epByByte_.capacity() +
                  epByteAt_.capacity() + epAlways_.capacity()) *
                     sizeof(uint32_t) +
                 (epPairHeads_.capacity() + epByteHeads_.capacity() + epAlwaysHeads_.capacity()) * sizeof(EpHead);
  return bytes + places_.capacity() * sizeof(PatternPlace) + patternBytes_.MemoryBytes();
}

// File numbers start at 1 after Begin, so a 0 in hitInFile_ never counts as a hit.
DeepScan::DeepScan(const SigMatcher& matcher) : matcher_(matcher), hitInFile_(matcher.SigCount(), 0) {}

void DeepScan::Begin() {
  entry_ = AtomIndex::Start;
  if (++file_ == 0) {  // numbers ran out: forget every old file at once
    std::fill(hitInFile_.begin(), hitInFile_.end(), 0);
    file_ = 1;
  }
}

void DeepScan::Scan(const uint8_t* window, uint64_t windowStart, size_t windowSize, uint64_t from, uint64_t to,
                    std::vector<SigHit>& out) {
  if (matcher_.deepSigs_ == 0) return;
  const AtomIndex& atoms = matcher_.atoms_;
  const uint32_t* table = atoms.Table();
  const uint64_t windowEnd = windowStart + windowSize;
  const uint8_t* p = window + (from - windowStart);
  const uint8_t* const end = window + (to - windowStart);
  // The state is carried over from the previous piece and saved at the end, so an atom split
  // across two pieces is still found.
  uint32_t entry = entry_;
  // Zero bytes that start no atom leave the automaton where it starts: skip
  // them eight at a time (padding, and the holes of sparse files).
  const bool zerosStayAtStart = table[0] == AtomIndex::Start;
  while (p < end) {
    if (entry == AtomIndex::Start && zerosStayAtStart) {
      uint64_t word;
      while (end - p >= 8 && (std::memcpy(&word, p, 8), word == 0)) p += 8;
      if (p == end) break;
    }
    // The state with its hit bit cleared, plus the byte, indexes the next state. A set hit bit
    // there means atoms end at this byte.
    entry = table[(entry & ~AtomIndex::HitBit) + *p++];
    if (!(entry & AtomIndex::HitBit)) continue;
    // Atoms end at the byte just read: check each signature keyed on them.
    const uint64_t atomEnd = windowStart + static_cast<uint64_t>(p - window);
    for (const uint32_t* a = atoms.AtomsBegin(entry); a != atoms.AtomsEnd(entry); ++a)
      CheckAtom(*a, atomEnd - atoms.AtomLength(*a), window, windowStart, windowEnd, out);
  }
  entry_ = entry;
}

void DeepScan::CheckAtom(uint32_t atom, uint64_t atomStart, const uint8_t* window, uint64_t windowStart,
                         uint64_t windowEnd, std::vector<SigHit>& out) {
  const AnchorTree& tree = matcher_.anchors_;
  const AnchorTree::Node* node = &tree.NodeAt(matcher_.anchorRoots_[atom]);
  while (node) {
    for (const AnchorTree::Anchor* anchor = tree.AnchorsBegin(*node); anchor != tree.AnchorsEnd(*node); ++anchor) {
      // A signature already hit in this file is skipped: bytes are read forward and each signature
      // has one atom offset, so its first hit has its lowest start. An atom nearer the file's
      // start than its offset in the signature would put the match before byte 0.
      if (hitInFile_[anchor->sig] == file_ || atomStart < anchor->atomOffset) continue;
      // E.g. an atom found at file offset 100, lying at offset 4 in a 10-byte signature, gives
      // start 96; bytes 96..105 must then lie in the window.
      const uint64_t start = atomStart - anchor->atomOffset;
      if (start < windowStart || start + matcher_.PatternSize(anchor->sig) > windowEnd) continue;
      if (!matcher_.MatchesAt(anchor->sig, window + (start - windowStart))) continue;
      hitInFile_[anchor->sig] = file_;
      out.push_back({anchor->sig, start});
    }
    if (node->split == AnchorTree::NoSplit) return;
    // The signatures below have a fixed byte there: one that lies outside
    // the window puts their whole match outside it too.
    const int64_t place = static_cast<int64_t>(atomStart) + node->split;
    if (place < static_cast<int64_t>(windowStart) || place >= static_cast<int64_t>(windowEnd)) return;
    node = tree.ChildFor(*node, window[static_cast<uint64_t>(place) - windowStart]);
  }
}

}  // namespace quillo::scan
