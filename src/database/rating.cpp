#include "database/rating.h"

#include "support/text.h"

namespace quillo {

const char* const DodgyReasons[8] = {
    "",
    "Empty Sig!",
    "Odd number of masked bytes!",
    "Odd number of bytes!",
    "Sig < 8 bytes!",
    "Bad chars in Sig!",
    "Wrongly masked bytes!",
    "All masked bytes!",
};

namespace {

bool IsSigChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == '?' || c == ' '; }

}  // namespace

int DodgyCode(std::string_view text) {
  const std::string t = UpperStr(RemoveChar(text, ' '));
  const size_t length = t.size();
  const size_t masks = static_cast<size_t>(CountChar('?', t));
  size_t k = masks;
  if (masks % 2 == 1) {
    k = 1;
  } else if (masks > 0) {
    // A pair holding exactly one '?' makes the running count odd.
    size_t seen = 0;
    for (size_t i = 0; i < length; i += 2) {
      seen += (t[i] == '?') + (i + 1 < length && t[i + 1] == '?');
      if (seen % 2 == 1) return 6;
    }
  }
  if (length > 0 && k == length) return 7;
  if (length == 0) return 1;
  if (masks % 2 == 1) return 2;
  if (length % 2 == 1) return 3;
  if (length < 16) return 4;
  for (char c : t)
    if (!IsSigChar(c)) return 5;
  return 0;
}

bool IsDodgy(std::string_view text) { return DodgyCode(text) != 0; }

std::string DodgyReason(std::string_view text) { return DodgyReasons[DodgyCode(text)]; }

int32_t RateSig(std::string_view name, std::string_view sig, bool epOnly) {
  const std::string s = TrimChar(UpperStr(sig), ' ');
  if (TrimChar(name, ' ').empty() || IsDodgy(s)) return -1;
  const int32_t bytes = static_cast<int32_t>(RemoveChar(s, ' ').size() / 2);
  const int32_t masked = CountChar('?', s) / 2;
  if (bytes <= masked + 1) return 0;
  int32_t rating = 0;
  if (epOnly) ++rating;
  if (bytes > 20 && masked < 9) ++rating;
  if (bytes > 30 && masked < bytes / 3) ++rating;
  if (bytes > 50) ++rating;
  if (bytes > 100) ++rating;
  return rating;
}

}  // namespace quillo
