#include "database/sigtext.h"

#include "database/store.h"
#include "support/text.h"

namespace quillo {

std::string FormatSig(std::string_view text) {
  std::string packed = RemoveChar(text, ' ');
  while (!packed.empty() && (packed.back() == '\0' || packed.back() == ' ' || packed.back() == '?')) packed.pop_back();
  std::string result;
  result.reserve(packed.size() + packed.size() / 2 + 1);
  for (size_t i = 0; i < packed.size(); i += 2) {
    if (!result.empty()) result.push_back(' ');
    result.push_back(UpperChar(packed[i]));
    if (i + 1 < packed.size()) result.push_back(UpperChar(packed[i + 1]));
  }
  return TrimChar(result, ' ');
}

bool SigsMatchMasked(std::string_view textA, std::string_view textB) {
  std::string a = UpperStr(TrimChar(textA, ' '));
  std::string b = UpperStr(TrimChar(textB, ' '));
  std::string_view ra(a);
  std::string_view rb(b);
  auto trimFront = [](std::string_view& v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  };
  while (!ra.empty() && !rb.empty()) {
    const std::string_view ca = ra.substr(0, 2);
    const std::string_view cb = rb.substr(0, 2);
    if (!(ca == "??" || cb == "??" || ca == cb)) return false;
    ra.remove_prefix(ca.size());
    rb.remove_prefix(cb.size());
    trimFront(ra);
    trimFront(rb);
  }
  return true;
}

int32_t CountSigMatches(std::string_view text) {
  if (text.empty()) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < ItemCount; ++i) {
    const std::string& sig = Database[static_cast<size_t>(i)].Sig;
    if (!sig.empty() && SigsMatchMasked(text, sig)) ++count;
  }
  return count;
}

}  // namespace quillo
