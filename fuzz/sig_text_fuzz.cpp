// Signature texts of any bytes: the normal form, the rating rules, the
// masked comparison against a store, and the merge of entry-point
// signatures. The input is split into parts at line ends.
#include <cstdlib>
#include <string>
#include <string_view>

#include "database/rating.h"
#include "database/sigtext.h"
#include "database/store.h"
#include "epsig/merge.h"
#include "epsig/pe_reader.h"
#include "fuzz_support.h"

using namespace quillo;

namespace {

void CheckNormalForm(std::string_view raw) {
  const std::string sig = FormatSig(raw);
  if (FormatSig(sig) != sig) std::abort();  // the normal form is a fixed point
  if (sig.size() >= 2 && sig.compare(sig.size() - 2, 2, "??") == 0) std::abort();
  const int code = DodgyCode(raw);
  if (code < 0 || code > 7) std::abort();
  if (IsDodgy(raw) != (code != 0)) std::abort();
  if (DodgyReason(raw) != DodgyReasons[code]) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest = fuzz::AsText(data, size);
  const std::string_view a = fuzz::TakePart(rest, '\n');
  const std::string_view b = fuzz::TakePart(rest, '\n');
  const std::string_view name = fuzz::TakePart(rest, '\n');

  CheckNormalForm(a);
  CheckNormalForm(b);
  for (const bool epOnly : {false, true}) {
    const int32_t rating = RateSig(name, a, epOnly);
    if (rating < -1 || rating > 5) std::abort();
  }

  const std::string fa = FormatSig(a);
  const std::string fb = FormatSig(b);
  if (SigsMatchMasked(fa, fb) != SigsMatchMasked(fb, fa)) std::abort();
  if (!fa.empty() && !SigsMatchMasked(fa, fa)) std::abort();

  // The store holds the remaining lines as signatures, and the first twice.
  fuzz::FreshStore();
  for (const std::string_view sig : {a, a}) {
    const int32_t slot = AppendItem();
    Database[static_cast<size_t>(slot)].Name = "first";
    Database[static_cast<size_t>(slot)].Sig = FormatSig(sig);
  }
  while (!rest.empty()) {
    const int32_t slot = AppendItem();
    Database[static_cast<size_t>(slot)].Name = "more";
    Database[static_cast<size_t>(slot)].Sig = FormatSig(fuzz::TakePart(rest, '\n'));
  }
  const int32_t matches = CountSigMatches(fa);
  if (matches < 0 || matches > ItemCount) std::abort();
  if (!fa.empty() && matches < 2) std::abort();

  for (const bool spaced : {false, true}) {
    MergeSigs(a, b, spaced);
    MergeSigs(fa, fb, spaced);
    const std::string self = MergeSigs(fa, fa, spaced);
    MergeSigs(self, b, spaced);
  }
  WithoutTrailingMasks(std::string(a));
  CompactSigField(a);
  const EpSigLength length = EpSigLengthFromText(b);
  if (length.count > MaxEpSigBytes) std::abort();
  return 0;
}
