// The scan matcher against a plain search: signatures and a file from the
// fuzzer's bytes (sig_list_input.h), the file scanned in pieces through
// windows as the file scanner reads it, every deep signature's first hit and
// every entry-point match compared with an every-offset loop. A wrong answer
// aborts, so it counts as a crash.
//   settings byte: bits 0-2 the atom length - 1, bits 3-7 the piece size
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "scan/sig_matcher.h"
#include "sig_list_input.h"

using namespace quillo;
using scan::SigHit;

namespace {

std::vector<SigHit> PlainDeepHits(const std::vector<fuzz::FuzzSig>& sigs, const uint8_t* file, size_t size) {
  std::vector<SigHit> hits;
  scan::SigPattern p;
  for (uint32_t s = 0; s < sigs.size(); ++s) {
    if (sigs[s].epOnly || scan::ParseSigPattern(sigs[s].text, p) != scan::PatternFault::None) continue;
    for (size_t at = 0; at + p.size() <= size; ++at)
      if (p.MatchesAt(file + at)) {
        hits.push_back({s, at});
        break;
      }
  }
  return hits;
}

std::vector<SigHit> PlainEpHits(const std::vector<fuzz::FuzzSig>& sigs, const uint8_t* file, size_t size) {
  std::vector<SigHit> hits;
  scan::SigPattern p;
  for (uint32_t s = 0; s < sigs.size(); ++s)
    if (sigs[s].epOnly && scan::ParseSigPattern(sigs[s].text, p) == scan::PatternFault::None && p.size() <= size &&
        p.MatchesAt(file))
      hits.push_back({s, 0});
  return hits;
}

// The deep scan in pieces of `piece` bytes, each through the narrowest window
// the matcher allows.
std::vector<SigHit> DeepHits(const scan::SigMatcher& m, const uint8_t* file, size_t size, size_t piece) {
  scan::DeepScan deep(m);
  std::vector<SigHit> hits;
  deep.Begin();
  const size_t reach = m.LongestDeepSig();
  for (size_t from = 0; from < size; from += piece) {
    const size_t to = std::min(size, from + piece);
    const size_t windowStart = from > reach ? from - reach : 0;
    const size_t windowEnd = std::min(size, to + reach);
    deep.Scan(file + windowStart, windowStart, windowEnd - windowStart, from, to, hits);
  }
  return hits;
}

bool BySig(const SigHit& a, const SigHit& b) { return a.sig < b.sig; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SigListInput in = fuzz::ReadSigList(data, size, 200);
  // The plain search is slow: a few KiB of file show every case.
  const size_t fileSize = std::min<size_t>(in.restSize, 4096);
  std::vector<scan::ScanSig> sigs;
  for (const fuzz::FuzzSig& s : in.sigs) sigs.push_back({s.text, s.epOnly});
  const scan::SigMatcher m(sigs, 1 + (in.settings & 7u));
  const size_t piece = 1 + (in.settings >> 3) * 37u;

  std::vector<SigHit> deep = DeepHits(m, in.rest, fileSize, piece);
  std::sort(deep.begin(), deep.end(), BySig);
  if (deep != PlainDeepHits(in.sigs, in.rest, fileSize)) std::abort();

  std::vector<SigHit> ep;
  m.MatchEntryPoint(in.rest, fileSize, 0, ep);
  if (ep != PlainEpHits(in.sigs, in.rest, fileSize)) std::abort();
  return 0;
}
