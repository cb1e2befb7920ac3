#include "shell/list_search.h"

#include "database/sigtext.h"
#include "database/store.h"
#include "support/text.h"

namespace quillo {

namespace {

// The search runs on every keystroke over the whole store: the key is
// trimmed and upper-cased once, and names are compared in place. The names
// lie scattered over the heap, so each pass asks for those a few rows ahead
// while it tests the current one.
constexpr int32_t PrefetchAhead = 32;

void PrefetchName(int32_t slot) {
  if (slot < ItemCount) __builtin_prefetch(Database[static_cast<size_t>(slot)].Name.data());
}

// The first `length` characters of `name`, trimmed, equal the key (trimmed
// and upper-cased already): spaces skipped, the key compared in place, and
// only spaces after it within `length`.
bool PrefixMatchesKey(std::string_view name, size_t length, std::string_view upperKey) {
  const size_t end = length < name.size() ? length : name.size();
  size_t at = 0;
  while (at < end && name[at] == ' ') ++at;
  if (end - at < upperKey.size()) return false;
  for (const char c : upperKey)
    if (UpperChar(name[at++]) != c) return false;
  while (at < end && name[at] == ' ') ++at;
  return at == end;
}

// The trimmed key occurs in the trimmed name. A key starts and ends with
// other characters than spaces, so any place it occurs in the whole name lies
// within the trimmed name: the name is searched as it is.
bool ContainsKey(std::string_view name, std::string_view upperKey) {
  if (upperKey.empty()) return true;
  if (upperKey.size() > name.size()) return false;
  const char first = upperKey[0];
  const std::string_view rest = upperKey.substr(1);
  const size_t last = name.size() - upperKey.size();
  for (size_t at = 0; at <= last; ++at)
    if (UpperChar(name[at]) == first && StartsWithUpper(name.substr(at + 1), rest)) return true;
  return false;
}

// The first slot from `from` on whose name passes `test`, or -1.
template <typename Test>
int32_t FirstNamePassing(int32_t from, const Test& test) {
  for (int32_t i = from; i < from + PrefetchAhead; ++i) PrefetchName(i);
  for (int32_t i = from; i < ItemCount; ++i) {
    PrefetchName(i + PrefetchAhead);
    if (test(Database[static_cast<size_t>(i)].Name)) return i;
  }
  return -1;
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
  const int32_t prefixed =
      FirstNamePassing(from, [&](std::string_view name) { return PrefixMatchesKey(name, text.size(), key); });
  if (prefixed >= 0) return prefixed;
  return FirstNamePassing(from, [&](std::string_view name) { return ContainsKey(name, key); });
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
