#include "shell/list_search.h"

#include "database/sigtext.h"
#include "database/store.h"
#include "support/text.h"

namespace quillo {

namespace {

// The search runs on every keystroke over the whole store: the key is
// trimmed and upper-cased once, and names are compared in place.

bool PrefixMatchesKey(std::string_view name, size_t length, std::string_view upperKey) {
  const std::string_view prefix = TrimSpaces(name.substr(0, length));
  return prefix.size() == upperKey.size() && StartsWithUpper(prefix, upperKey);
}

bool ContainsKey(std::string_view name, std::string_view upperKey) {
  name = TrimSpaces(name);
  if (upperKey.size() > name.size()) return false;
  if (upperKey.empty()) return true;
  const char first = upperKey[0];
  for (size_t at = 0; at + upperKey.size() <= name.size(); ++at)
    if (UpperChar(name[at]) == first && StartsWithUpper(name.substr(at), upperKey)) return true;
  return false;
}

}  // namespace

bool NamePrefixMatches(std::string_view name, std::string_view text) {
  return PrefixMatchesKey(name, text.size(), UpperStr(TrimSpaces(text)));
}

bool NameContains(std::string_view name, std::string_view text) {
  return ContainsKey(name, UpperStr(TrimSpaces(text)));
}

int32_t FindSigByName(std::string_view text, int32_t from) {
  const std::string key = UpperStr(TrimSpaces(text));
  if (from < 0) from = 0;
  for (int32_t i = from; i < ItemCount; ++i)
    if (PrefixMatchesKey(Database[static_cast<size_t>(i)].Name, text.size(), key)) return i;
  for (int32_t i = from; i < ItemCount; ++i)
    if (ContainsKey(Database[static_cast<size_t>(i)].Name, key)) return i;
  return -1;
}

int32_t FindNamePrefixWrapping(std::string_view text, int32_t start) {
  if (ItemCount <= 0) return -1;
  if (start < 0 || start >= ItemCount) start = 0;
  const std::string key = UpperStr(TrimSpaces(text));
  for (int32_t step = 0; step < ItemCount; ++step) {
    const int32_t i = (start + step) % ItemCount;
    if (PrefixMatchesKey(Database[static_cast<size_t>(i)].Name, text.size(), key)) return i;
  }
  return -1;
}

int32_t TopShowingRow(int32_t row, int32_t top, int32_t perPage, int32_t count) {
  const int32_t page = perPage > 0 ? perPage : 1;
  if (row < top) top = row;
  else if (row >= top + page) top = row - page + 1;
  const int32_t lastTop = count > page ? count - page : 0;
  return top < 0 ? 0 : (top > lastTop ? lastTop : top);
}

int32_t FoundRowTop(int32_t row, int32_t top, int32_t perPage, int32_t count) {
  const int32_t half = perPage / 2;
  if (row == 0) return TopShowingRow(0, top, perPage, count);
  if (count - half > row) return TopShowingRow(row, TopShowingRow(row + half, top, perPage, count), perPage, count);
  return TopShowingRow(count - 1, top, perPage, count);
}

}  // namespace quillo
