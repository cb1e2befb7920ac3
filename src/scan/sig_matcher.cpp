/*
 * Compiles the signatures into two lookups and runs them over a file's bytes. Entry-point-only
 * signatures are bucketed by their first fixed bytes and tried once, at the entry point. Every
 * other signature is keyed on one atom, a run of its fixed bytes, in the atom index, whose table
 * drives DeepScan byte by byte. When an atom ends, each signature anchored on it is placed by the
 * atom's offset and checked whole. DeepScan keeps its state between Scan calls, so Begin must come
 * before each file's first Scan.
 */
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
AtomPlace BestAtom(const SigPattern& p, size_t maxLength) {
  AtomPlace best;
  int bestScore = -1;
  for (size_t start = 0; start < p.size();) {
    if (!p.IsFixed(start)) {
      ++start;
      continue;
    }
    size_t end = start;
    while (end < p.size() && p.IsFixed(end)) ++end;
    const size_t length = std::min(maxLength, end - start);
    for (size_t at = start; at + length <= end; ++at) {
      // Take a maximum of 2 on the fixed bytes 00 41 42. The window at 0 scores 128 - 8 = 120, and
      // the window at 1 scores 128 and wins. On a tie the earlier window stays, because only a
      // higher score replaces it.
      int score = static_cast<int>(length) * 64;
      for (size_t i = at; i < at + length; ++i) {
        if (IsCommonByte(p.values[i])) score -= 8;
        if (i > at && p.values[i] == p.values[i - 1]) score -= 4;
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
  // This is a counting sort. For keys 0 to 2 and the pairs (2,a), (0,b), (2,c), it gives at =
  // 0,1,1,3 and items = b,a,c, so key 2 spans items 1 to 3 in input order.
  at.assign(keys + 1, 0);
  for (const auto& [key, item] : keyed) ++at[key + 1];
  for (size_t k = 0; k < keys; ++k) at[k + 1] += at[k];
  items.assign(keyed.size(), 0);
  std::vector<uint32_t> next(at.begin(), at.end() - 1);
  for (const auto& [key, item] : keyed) items[next[key]++] = item;
}

}  // namespace

SigMatcher::SigMatcher(const std::vector<ScanSig>& sigs, size_t atomLength) {
  const size_t n = sigs.size();
  patterns_.resize(n);
  epOnly_.resize(n);
  std::vector<std::pair<uint32_t, uint32_t>> atomOfSig;  // (atom id, sig)
  std::vector<uint32_t> atomOffsets(n, 0);
  for (uint32_t i = 0; i < n; ++i) {
    epOnly_[i] = sigs[i].epOnly;
    // A failed parse leaves the pattern empty and the signature unanchored, so neither scan can
    // report it.
    const PatternFault fault = ParseSigPattern(sigs[i].sig, patterns_[i]);
    if (fault != PatternFault::None) {
      leftOut_.push_back({i, fault});
      continue;
    }
    const SigPattern& p = patterns_[i];
    if (sigs[i].epOnly) {
      ++epSigs_;
      longestEp_ = std::max(longestEp_, p.size());
      continue;
    }
    const AtomPlace atom = BestAtom(p, std::max<size_t>(atomLength, 1));
    const uint32_t id = atoms_.Add(p.values.data() + atom.offset, atom.length);
    // When the index is full, the signature is left out and its pattern is emptied, so neither
    // scan tries it.
    if (id == AtomIndex::Full) {
      leftOut_.push_back({i, PatternFault::TooMany});
      patterns_[i] = SigPattern();
      continue;
    }
    ++deepSigs_;
    longestDeep_ = std::max(longestDeep_, p.size());
    atomOfSig.push_back({id, i});
    atomOffsets[i] = static_cast<uint32_t>(atom.offset);
  }
  atoms_.Build();
  std::vector<uint32_t> sigsByAtom;
  // This groups the signatures by atom id: anchorsAt_[id] to anchorsAt_[id + 1] are the anchors to
  // check when atom id ends.
  FillBuckets(atomOfSig, atoms_.AtomCount(), sigsByAtom, anchorsAt_);
  anchors_.reserve(sigsByAtom.size());
  for (uint32_t sig : sigsByAtom) anchors_.push_back({sig, atomOffsets[sig]});
  IndexEpSigs();
}

void SigMatcher::IndexEpSigs() {
  std::vector<std::pair<uint32_t, uint32_t>> byPair, byByte;
  for (uint32_t i = 0; i < patterns_.size(); ++i) {
    const SigPattern& p = patterns_[i];
    if (!epOnly_[i] || p.size() == 0) continue;
    // A signature is keyed on its first two bytes when both are fixed, else on its first byte.
    // Otherwise it is tried at every entry point.
    if (p.size() >= 2 && p.IsFixed(0) && p.IsFixed(1))
      byPair.push_back({static_cast<uint32_t>(p.values[0] << 8 | p.values[1]), i});
    else if (p.IsFixed(0))
      byByte.push_back({p.values[0], i});
    else
      epAlways_.push_back(i);
  }
  FillBuckets(byPair, 65536, epByPair_, epPairAt_);
  FillBuckets(byByte, 256, epByByte_, epByteAt_);
}

void SigMatcher::MatchEntryPoint(const uint8_t* bytes, size_t count, uint64_t epOffset,
                                 std::vector<SigHit>& out) const {
  if (count == 0 || epSigs_ == 0) return;
  const size_t first = out.size();
  auto tryAll = [&](const uint32_t* begin, const uint32_t* end) {
    for (const uint32_t* s = begin; s != end; ++s) {
      const SigPattern& p = patterns_[*s];
      if (p.size() <= count && p.MatchesAt(bytes)) out.push_back({*s, epOffset});
    }
  };
  if (count >= 2) {
    const uint32_t pair = static_cast<uint32_t>(bytes[0] << 8 | bytes[1]);
    tryAll(epByPair_.data() + epPairAt_[pair], epByPair_.data() + epPairAt_[pair + 1]);
  }
  tryAll(epByByte_.data() + epByteAt_[bytes[0]], epByByte_.data() + epByteAt_[bytes[0] + 1]);
  tryAll(epAlways_.data(), epAlways_.data() + epAlways_.size());
  // Only the hits added by this call are sorted, by signature; earlier entries of out stay as they
  // were.
  std::sort(out.begin() + static_cast<ptrdiff_t>(first), out.end(),
            [](const SigHit& a, const SigHit& b) { return a.sig < b.sig; });
}

size_t SigMatcher::MemoryBytes() const {
  size_t bytes = atoms_.MemoryBytes() + anchors_.capacity() * sizeof(Anchor) +
                 (anchorsAt_.capacity() + epByPair_.capacity() + epPairAt_.capacity() + epByByte_.capacity() +
                  epByteAt_.capacity() + epAlways_.capacity()) *
                     sizeof(uint32_t);
  for (const SigPattern& p : patterns_) bytes += sizeof(SigPattern) + p.values.capacity() + p.masks.capacity();
  return bytes;
}

DeepScan::DeepScan(const SigMatcher& matcher) : matcher_(matcher), hitInFile_(matcher.SigCount(), 0) {}

void DeepScan::Begin() {
  entry_ = AtomIndex::Start;
  // Files are told apart by number, so starting a file clears hitInFile_ only when the counter
  // wraps to 0.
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
  // The state is copied in here and stored back at the end, so an atom that straddles two Scan
  // calls still ends in the right state.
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
        // Suppose an atom of length 4 sits at offset 3 in its signature and ends with the byte at
        // file offset 109. Then atomEnd is 110, atomStart is 106, and the signature would start at
        // 103.
        const uint64_t start = atomStart - anchor->atomOffset;
        const SigPattern& pattern = matcher_.patterns_[anchor->sig];
        // Only a signature lying wholly inside the loaded bytes can be compared.
        if (start < windowStart || start + pattern.size() > windowEnd) continue;
        if (!pattern.MatchesAt(window + (start - windowStart))) continue;
        // Once a signature is marked found for this file, no later occurrence is reported, so each
        // signature gives at most one deep hit per file.
        hitInFile_[anchor->sig] = file_;
        out.push_back({anchor->sig, start});
      }
    }
  }
  entry_ = entry;
}

}  // namespace quillo::scan
