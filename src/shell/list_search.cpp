#include "shell/list_search.h"

#include "database/sigtext.h"
#include "database/store.h"
#include "support/text.h"

namespace quillo {

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

// Both sides are compared without copies: a search runs on every keystroke
// over the whole store.
bool PrefixMatchesKey(std::string_view name, size_t length, std::string_view key) {
  return EqualNoCase(TrimSpaces(name.substr(0, length)), key);
}

bool ContainsKey(std::string_view name, std::string_view key) {
  name = TrimSpaces(name);
  if (key.size() > name.size()) return false;
  for (size_t at = 0; at + key.size() <= name.size(); ++at)
    if (EqualNoCase(name.substr(at, key.size()), key)) return true;
  return false;
}

}  // namespace

bool NamePrefixMatches(std::string_view name, std::string_view text) {
  return PrefixMatchesKey(name, text.size(), TrimSpaces(text));
}

bool NameContains(std::string_view name, std::string_view text) { return ContainsKey(name, TrimSpaces(text)); }

int32_t FindSigByName(std::string_view text, int32_t from) {
  const std::string_view key = TrimSpaces(text);
  if (from < 0) from = 0;
  for (int32_t i = from; i < ItemCount; ++i)
    if (PrefixMatchesKey(Database[static_cast<size_t>(i)].Name, text.size(), key)) return i;
  for (int32_t i = from; i < ItemCount; ++i)
    if (ContainsKey(Database[static_cast<size_t>(i)].Name, key)) return i;
  return -1;
}

}  // namespace quillo
