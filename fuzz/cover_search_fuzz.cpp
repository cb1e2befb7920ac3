// The cover search against the every-pair search: signatures from the
// fuzzer's bytes (sig_list_input.h), each one's most specific cover and its
// offset compared. A wrong answer aborts, so it counts as a crash.
//   settings byte: the crowded-key bound the search is run with (how many
//   covers may share a run before they go to the trie), 0 to 255
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/unit/database_subsumption_pairwise.h"
#include "lint/subsumption.h"
#include "sig_list_input.h"

using namespace quillo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SigListInput in = fuzz::ReadSigList(data, size, 160);
  std::vector<TCoverCandidate> sigs;
  for (const fuzz::FuzzSig& s : in.sigs) sigs.push_back({s.text, s.epOnly, s.canCover});
  const std::vector<TCover> expected = dbtest::PairwiseCovers(sigs);
  for (const size_t crowded : {size_t{in.settings}, DefaultCrowdedKey}) {
    const std::vector<TCover> found = FindCovers(sigs, crowded);
    for (size_t i = 0; i < sigs.size(); ++i)
      if (found[i].by != expected[i].by || (found[i].by >= 0 && found[i].offset != expected[i].offset)) std::abort();
  }
  return 0;
}
