// The editor's search of the signature list by name: a prefix test first,
// then a substring test, both on trimmed names with ASCII case folded.
#pragma once

#include <cstdint>
#include <string_view>

namespace quillo {

// The first length(text) characters of `name` (all of a shorter name),
// trimmed and upper-cased, equal `text` trimmed and upper-cased. The length
// is taken before trimming, so spaces around the text lengthen the prefix.
bool NamePrefixMatches(std::string_view name, std::string_view text);
// `text` trimmed and upper-cased occurs in `name` trimmed and upper-cased.
bool NameContains(std::string_view name, std::string_view text);

// The first slot from `from` to ItemCount - 1 whose Name passes the prefix
// test, else the first from `from` that passes the substring test; -1 when
// neither finds one.
int32_t FindSigByName(std::string_view text, int32_t from);
// The list's own type-ahead (letters typed while the list has the focus):
// the first slot from `start` on, wrapping round to the top, whose Name
// passes the prefix test; -1 when none does.
int32_t FindNamePrefixWrapping(std::string_view text, int32_t start);
// Frees the searches' copy of the names (the editor is closing); the next
// search makes it again.
void ReleaseNameIndex();

// The top row of a list of `count` rows, `perPage` of them fully visible,
// after scrolling just enough to show `row` whole, from top row `top`.
int32_t TopShowingRow(int32_t row, int32_t top, int32_t perPage, int32_t count);
// The top row once a found `row` is shown: the first row as it is, a row
// with half a page below it in the middle when the list scrolls down to it
// (at the top when it scrolls up), a row nearer the end with the last row
// at the bottom. Equal to showing row + half a page, then `row`.
int32_t FoundRowTop(int32_t row, int32_t top, int32_t perPage, int32_t count);

}  // namespace quillo
