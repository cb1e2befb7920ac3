// Matching a signature database against the bytes of files.
//
//   SigMatcher matcher(sigs);                 // once: the database, compiled
//     (or SigMatcher matcher(SigMatcher::Streamed{}, DefaultAtomLength);
//      matcher.Add(text, epOnly) for each; matcher.Build())
//   DeepScan deep(matcher);                   // one per thread
//   matcher.MatchEntryPoint(epBytes, n, ep, hits);   // ep_only signatures
//   deep.Begin(); deep.Scan(window, ...);     // the others, anywhere
//
// A signature is known by its index in the list it was built from. An
// ep_only signature matches when its bytes agree with the file's bytes from
// the entry point on; any other signature matches wherever its bytes agree
// with the file's, and only its first (lowest) offset is reported. "??"
// agrees with any byte; every byte of a signature must lie inside the file.
// file_scan.h puts both together for a file on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/anchor_tree.h"
#include "scan/atom_choice.h"
#include "scan/atom_index.h"
#include "scan/byte_arena.h"
#include "scan/sig_pattern.h"

namespace quillo::scan {

struct ScanSig {
  std::string_view sig;  // signature text (read only while the matcher is built)
  bool epOnly = false;
};

struct SigHit {
  uint32_t sig = 0;     // index into the list the matcher was built from
  uint64_t offset = 0;  // file offset of the signature's first byte
  bool operator==(const SigHit&) const = default;
};

// A signature that can match nothing and was left out.
struct LeftOutSig {
  uint32_t sig = 0;
  PatternFault fault = PatternFault::None;
};

// The most fixed bytes that the deep index keys on, measured with
// bench/scan_engine_bench.cpp: longer atoms give fewer false candidates but
// a table that stays less in the cache (3 scanned fastest). Which bytes of a
// signature are its atom is chosen at Build, knowing the whole database.
constexpr size_t DefaultAtomLength = 3;

class SigMatcher {
 public:
  explicit SigMatcher(const std::vector<ScanSig>& sigs, size_t atomLength = DefaultAtomLength);
  // Empty, to be filled one signature at a time (a database read as a
  // stream): Add each, its index being the number of Adds before it, then
  // Build once before matching.
  // (Two arguments, so that SigMatcher({}) stays an empty list.)
  struct Streamed {};
  SigMatcher(Streamed, size_t atomLength) : atomLength_(atomLength) {}
  void Add(std::string_view sig, bool epOnly);
  void Build();
  SigMatcher(const SigMatcher&) = delete;
  SigMatcher& operator=(const SigMatcher&) = delete;

  size_t SigCount() const { return epOnly_.size(); }
  bool IsEpOnly(uint32_t sig) const { return epOnly_[sig]; }
  const std::vector<LeftOutSig>& LeftOut() const { return leftOut_; }
  size_t EpSigCount() const { return epSigs_; }
  size_t DeepSigCount() const { return deepSigs_; }
  // The most bytes an ep_only signature, or any other signature, spans.
  size_t LongestEpSig() const { return longestEp_; }
  size_t LongestDeepSig() const { return longestDeep_; }
  size_t MemoryBytes() const;

  // Appends a hit at `epOffset` for each ep_only signature that agrees with
  // `bytes`: the `count` bytes the file has from its entry point (pass at
  // least LongestEpSig() of them when the file has that many).
  void MatchEntryPoint(const uint8_t* bytes, size_t count, uint64_t epOffset, std::vector<SigHit>& out) const;

 private:
  friend class DeepScan;
  void IndexDeepSigs();
  void IndexEpSigs();
  size_t PatternSize(uint32_t sig) const { return places_[sig].size; }
  bool MatchesAt(uint32_t sig, const uint8_t* data) const {
    const PatternPlace& p = places_[sig];
    return MaskedEqual(p.bytes, p.bytes + p.size, p.size, data);
  }

  std::vector<PatternPlace> places_;  // per signature, in patternBytes_
  ByteArena patternBytes_;
  size_t atomLength_ = DefaultAtomLength;
  std::vector<uint8_t> scratch_;  // the text being added, read
  std::vector<uint32_t> deepList_;  // while adding: the deep signatures
  std::vector<bool> epOnly_;
  std::vector<LeftOutSig> leftOut_;
  size_t epSigs_ = 0, deepSigs_ = 0, longestEp_ = 0, longestDeep_ = 0;

  // ep_only signatures by their first two bytes, their first byte, or
  // neither (a leading "??"): three lists in one array.
  std::vector<uint32_t> epByPair_, epPairAt_;  // 65536 + 1 offsets
  std::vector<uint32_t> epByByte_, epByteAt_;  // 256 + 1 offsets
  std::vector<uint32_t> epAlways_;
  // Beside each list, the first eight bytes of each of its signatures (as
  // one masked word): many share their first two, and a word from a list
  // read in order rules most of them out without reaching their patterns.
  struct EpHead {
    uint64_t value = 0, mask = 0;
  };
  std::vector<EpHead> epPairHeads_, epByteHeads_, epAlwaysHeads_;
  std::vector<EpHead> HeadsOf(const std::vector<uint32_t>& sigs) const;

  AtomIndex atoms_;
  AnchorTree anchors_;
  std::vector<uint32_t> anchorRoots_;  // per atom id: the root of its signatures in anchors_
};

// Deep scanning of one file at a time, whole or in pieces; one per thread.
class DeepScan {
 public:
  explicit DeepScan(const SigMatcher& matcher);
  // Starts a new file.
  void Begin();
  // Scans the file bytes [from, to), continuing from the previous piece of
  // the same file. `window` holds the file bytes [windowStart, windowStart +
  // windowSize): all that the file has of [from - LongestDeepSig(), to +
  // LongestDeepSig()). Appends the first hit of each signature not yet hit
  // in this file.
  void Scan(const uint8_t* window, uint64_t windowStart, size_t windowSize, uint64_t from, uint64_t to,
            std::vector<SigHit>& out);

 private:
  // Verifies the signatures keyed on an atom that starts at `atomStart`.
  void CheckAtom(uint32_t atom, uint64_t atomStart, const uint8_t* window, uint64_t windowStart, uint64_t windowEnd,
                 std::vector<SigHit>& out);

  const SigMatcher& matcher_;
  uint32_t entry_ = AtomIndex::Start;
  uint32_t file_ = 0;
  std::vector<uint32_t> hitInFile_;  // per signature: the file number of its last hit
};

}  // namespace quillo::scan
