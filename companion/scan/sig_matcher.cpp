#include "scan/sig_matcher.h"

#include <algorithm>
#include <cstring>

namespace quillo::scan {

namespace {

// Bytes that fill padding, alignment and tables: poor keys, found everywhere.
bool IsCommonByte(uint8_t b) { return b == 0x00 || b == 0xFF || b == 0x90 || b == 0xCC || b == 0x20; }

struct AtomPlace {
  size_t offset = 0;
  size_t length = 0;
};

// The window of up to `maxLength` fixed bytes that makes the rarest key:
// longest first, then the fewest common and repeated bytes.
AtomPlace BestAtom(const uint8_t* values, const uint8_t* masks, size_t size, size_t maxLength) {
  AtomPlace best;
  int bestScore = -1;
  for (size_t start = 0; start < size;) {
    if (!masks[start]) {
      ++start;
      continue;
    }
    size_t end = start;
    while (end < size && masks[end]) ++end;
    const size_t length = std::min(maxLength, end - start);
    for (size_t at = start; at + length <= end; ++at) {
      int score = static_cast<int>(length) * 64;
      for (size_t i = at; i < at + length; ++i) {
        if (IsCommonByte(values[i])) score -= 8;
        if (i > at && values[i] == values[i - 1]) score -= 4;
      }
      if (score > bestScore) {
        bestScore = score;
        best = {at, length};
      }
    }
    start = end;
  }
  return best;
}

// Compressed lists: `at[k]` .. `at[k+1]` index `items` for key k.
void FillBuckets(const std::vector<std::pair<uint32_t, uint32_t>>& keyed, size_t keys, std::vector<uint32_t>& items,
                 std::vector<uint32_t>& at) {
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
  const uint32_t i = static_cast<uint32_t>(places_.size());
  places_.emplace_back();
  epOnly_.push_back(epOnly);
  atomOffsets_.push_back(0);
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
    const AtomPlace atom = BestAtom(values, masks, size, std::max<size_t>(atomLength_, 1));
    const uint32_t id = atoms_.Add(values + atom.offset, atom.length);
    if (id == AtomIndex::Full) {
      leftOut_.push_back({i, PatternFault::TooMany});
      return;
    }
    ++deepSigs_;
    longestDeep_ = std::max(longestDeep_, size);
    atomOfSig_.push_back({id, i});
    atomOffsets_[i] = static_cast<uint32_t>(atom.offset);
  } else {
    ++epSigs_;
    longestEp_ = std::max(longestEp_, size);
  }
  uint8_t* kept = patternBytes_.Take(2 * size);
  std::memcpy(kept, values, size);
  std::memcpy(kept + size, masks, size);
  places_[i] = {kept, size};
}

void SigMatcher::Build() {
  atoms_.Build();
  std::vector<uint32_t> sigsByAtom;
  FillBuckets(atomOfSig_, atoms_.AtomCount(), sigsByAtom, anchorsAt_);
  anchors_.reserve(sigsByAtom.size());
  for (uint32_t sig : sigsByAtom) anchors_.push_back({sig, atomOffsets_[sig]});
  atomOfSig_ = {};
  atomOffsets_ = {};
  scratch_ = {};
  IndexEpSigs();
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
  if (count >= 2) {
    const uint32_t pair = static_cast<uint32_t>(bytes[0] << 8 | bytes[1]);
    tryAll(epByPair_, epPairHeads_, epPairAt_[pair], epPairAt_[pair + 1]);
  }
  tryAll(epByByte_, epByteHeads_, epByteAt_[bytes[0]], epByteAt_[bytes[0] + 1]);
  tryAll(epAlways_, epAlwaysHeads_, 0, epAlways_.size());
  std::sort(out.begin() + static_cast<ptrdiff_t>(first), out.end(),
            [](const SigHit& a, const SigHit& b) { return a.sig < b.sig; });
}

size_t SigMatcher::MemoryBytes() const {
  size_t bytes = atoms_.MemoryBytes() + anchors_.capacity() * sizeof(Anchor) +
                 (anchorsAt_.capacity() + epByPair_.capacity() + epPairAt_.capacity() + epByByte_.capacity() +
                  epByteAt_.capacity() + epAlways_.capacity()) *
                     sizeof(uint32_t) +
                 (epPairHeads_.capacity() + epByteHeads_.capacity() + epAlwaysHeads_.capacity()) * sizeof(EpHead);
  return bytes + places_.capacity() * sizeof(PatternPlace) + patternBytes_.MemoryBytes();
}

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
    entry = table[(entry & ~AtomIndex::HitBit) + *p++];
    if (!(entry & AtomIndex::HitBit)) continue;
    // Atoms end at the byte just read: check each signature keyed on them.
    const uint64_t atomEnd = windowStart + static_cast<uint64_t>(p - window);
    for (const uint32_t* a = atoms.AtomsBegin(entry); a != atoms.AtomsEnd(entry); ++a) {
      const uint64_t atomStart = atomEnd - atoms.AtomLength(*a);
      const auto* anchor = matcher_.anchors_.data() + matcher_.anchorsAt_[*a];
      const auto* anchorsEnd = matcher_.anchors_.data() + matcher_.anchorsAt_[*a + 1];
      for (; anchor != anchorsEnd; ++anchor) {
        if (hitInFile_[anchor->sig] == file_ || atomStart < anchor->atomOffset) continue;
        const uint64_t start = atomStart - anchor->atomOffset;
        if (start < windowStart || start + matcher_.PatternSize(anchor->sig) > windowEnd) continue;
        if (!matcher_.MatchesAt(anchor->sig, window + (start - windowStart))) continue;
        hitInFile_[anchor->sig] = file_;
        out.push_back({anchor->sig, start});
      }
    }
  }
  entry_ = entry;
}

}  // namespace quillo::scan
