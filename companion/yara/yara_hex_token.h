// Where YARA's own lexer ends a hex string. It takes the longest text that
// reads as "{", then hex digits, blanks, "-|~?[]()", closed "/* */"
// comments and "//" comments, then "}"; a "//" comment may stop anywhere
// before its line's end in that match, so a '}' inside one can close the
// string there (and YARA then fails on it).
#pragma once

#include <cstddef>
#include <string_view>

namespace quillo::yara {

// The characters a hex string holds besides its comments.
bool IsHexStringChar(char c);

// The first "*/" at or after a position, remembered between the searches
// of one text: most of them look at the same stretch again.
class CommentEnds {
 public:
  explicit CommentEnds(std::string_view text) : text_(text) {}
  // The position of the '*', or npos.
  size_t From(size_t at);

 private:
  std::string_view text_;
  size_t from_ = 1;  // no "*/" between from_ and found_ (empty at first)
  size_t found_ = 0;
};

// The position of the '}' that ends the hex string whose body begins at
// `body` (just after its "{"), as YARA's lexer matches it; npos when it
// matches none there.
size_t YaraHexStringEnd(std::string_view text, size_t body, CommentEnds& ends);

}  // namespace quillo::yara
