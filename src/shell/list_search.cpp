#include "shell/list_search.h"

#include <cstring>
#include <string>
#include <vector>

#include "database/sigtext.h"
#include "database/store.h"
#include "support/text.h"

namespace quillo {

namespace {

// The search runs on every keystroke over the whole store: the key is
// trimmed and upper-cased once, and names are compared in place, in a copy
// made for the search: the names in list order, upper-cased, end to end in
// one block. A pass over it reads memory in order; a pass over the store
// visits 50,000 strings scattered over the heap and took 2-3 ms under Wine,
// most of it waiting for memory. The copy is made again on the first search
// after the store changes.
struct TNameIndex {
  bool made = false;
  uint64_t storeVersion = 0;
  std::string text;
  std::vector<uint32_t> ends;  // name i is text[ends[i - 1], ends[i]) (from 0 for i = 0)
};
TNameIndex Index;

const TNameIndex& CurrentIndex() {
  if (Index.made && Index.storeVersion == StoreVersion() && Index.ends.size() == static_cast<size_t>(ItemCount))
    return Index;
  // The lengths are in the slots themselves: the block is sized from them,
  // then each name is copied once, upper-cased on the way.
  Index.ends.resize(static_cast<size_t>(ItemCount));
  size_t total = 0;
  for (int32_t i = 0; i < ItemCount; ++i) {
    total += Database[static_cast<size_t>(i)].Name.size();
    Index.ends[static_cast<size_t>(i)] = static_cast<uint32_t>(total);
  }
  Index.text.assign(total + sizeof(uint64_t), '\0');  // room to read a word at the last name
  char* out = Index.text.data();
  for (int32_t i = 0; i < ItemCount; ++i)
    for (const char c : Database[static_cast<size_t>(i)].Name) *out++ = UpperChar(c);
  Index.made = true;
  Index.storeVersion = StoreVersion();
  return Index;
}

std::string_view IndexedName(const TNameIndex& index, int32_t row) {
  const uint32_t start = row > 0 ? index.ends[static_cast<size_t>(row) - 1] : 0;
  return std::string_view(index.text).substr(start, index.ends[static_cast<size_t>(row)] - start);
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

// The key's first eight characters as one word: a row whose name (not
// starting with a space) differs from them is settled by one comparison
// of the name's first eight bytes, read from the copy of the names.
class KeyHead {
 public:
  explicit KeyHead(std::string_view upperKey) {
    unsigned char bytes[sizeof(uint64_t)] = {};
    unsigned char ones[sizeof(uint64_t)] = {};
    const size_t length = upperKey.size() < sizeof bytes ? upperKey.size() : sizeof bytes;
    std::memcpy(bytes, upperKey.data(), length);
    std::memset(ones, 0xFF, length);
    std::memcpy(&want_, bytes, sizeof want_);
    std::memcpy(&mask_, ones, sizeof mask_);
  }
  // False when the name may still start with the key (the full test decides).
  bool Differs(std::string_view indexedName) const {
    if (indexedName.empty() || indexedName[0] == ' ') return false;
    uint64_t head;
    std::memcpy(&head, indexedName.data(), sizeof head);
    return (head & mask_) != want_;
  }

 private:
  uint64_t want_ = 0;
  uint64_t mask_ = 0;
};

// The prefix test of one typed text, for names from the copy.
class StartsWithText {
 public:
  explicit StartsWithText(std::string_view text) : length_(text.size()), key_(UpperStr(TrimSpaces(text))), head_(key_) {}
  bool operator()(std::string_view indexedName) const {
    return !head_.Differs(indexedName) && PrefixMatchesKey(indexedName, length_, key_);
  }
  const std::string& key() const { return key_; }

 private:
  size_t length_;
  std::string key_;
  KeyHead head_;
};

// The first row from `from` on whose name passes `test`, or -1.
template <typename Test>
int32_t FirstNamePassing(int32_t from, const Test& test) {
  const TNameIndex& index = CurrentIndex();
  for (int32_t i = from; i < ItemCount; ++i)
    if (test(IndexedName(index, i))) return i;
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
  if (from < 0) from = 0;
  const StartsWithText startsWith(text);
  const int32_t prefixed = FirstNamePassing(from, startsWith);
  if (prefixed >= 0) return prefixed;
  return FirstNamePassing(from, [&](std::string_view name) { return ContainsKey(name, startsWith.key()); });
}

int32_t FindNamePrefixWrapping(std::string_view text, int32_t start) {
  if (ItemCount <= 0) return -1;
  if (start < 0 || start >= ItemCount) start = 0;
  const StartsWithText startsWith(text);
  const int32_t after = FirstNamePassing(start, startsWith);
  if (after >= 0) return after;
  const int32_t wrapped = FirstNamePassing(0, startsWith);
  return wrapped < start ? wrapped : -1;
}

void ReleaseNameIndex() { Index = TNameIndex(); }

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
