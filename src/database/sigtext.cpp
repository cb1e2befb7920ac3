#include "database/sigtext.h"

#include "database/sig_bytes.h"
#include "database/store.h"
#include "support/text.h"

namespace quillo {

std::string_view TrimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

namespace {

// One chunk of up to two characters, compared as upper case.
bool ChunksAgree(std::string_view a, std::string_view b) {
  return a == "??" || b == "??" || EqualNoCase(a, b);
}

}  // namespace

std::string FormatSig(std::string_view text) {
  const std::string_view kept = KeptSigText(text);
  std::string result;
  // Sized exactly before it is filled: a database holds tens of megabytes of
  // signatures, and memory allocated is memory the load pays for.
  size_t characters = 0;
  for (const char c : kept) characters += c != ' ';
  if (characters == 0) return result;
  result.resize(characters + (characters - 1) / 2);  // a space between pairs
  char* out = result.data();
  const auto put = [&out, &result](char c) {
    if (out != result.data()) *out++ = ' ';
    *out++ = UpperChar(c);
  };
  ForEachSigPair(
      kept,
      [&](char a, char b) {
        put(a);
        *out++ = UpperChar(b);
        return true;
      },
      put);
  return result;
}

bool SigsMatchMasked(std::string_view textA, std::string_view textB) {
  std::string_view a = TrimSpaces(textA);
  std::string_view b = TrimSpaces(textB);
  while (!a.empty() && !b.empty()) {
    const std::string_view ca = a.substr(0, 2);
    const std::string_view cb = b.substr(0, 2);
    if (!ChunksAgree(ca, cb)) return false;
    a = TrimSpaces(a.substr(ca.size()));
    b = TrimSpaces(b.substr(cb.size()));
  }
  return true;
}

int32_t CountSigMatches(std::string_view text, int32_t except) {
  if (text.empty()) return 0;
  int32_t count = 0;
  for (int32_t i = 0; i < ItemCount; ++i) {
    if (i == except) continue;
    const std::string& sig = Database[static_cast<size_t>(i)].Sig;
    if (!sig.empty() && SigsMatchMasked(text, sig)) ++count;
  }
  return count;
}

}  // namespace quillo
