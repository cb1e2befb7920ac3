#include "yara/yara_hex_token.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>

namespace quillo::yara {

bool IsHexStringChar(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) || (c != '\0' && std::strchr(" \t\r\n-|~?[]()", c) != nullptr);
}

size_t CommentEnds::From(size_t at) {
  if (at >= from_ && at <= found_) return found_;
  const size_t found = text_.find("*/", at);
  if (found == found_) {
    from_ = std::min(from_, at);
  } else {
    from_ = at;
    found_ = found;
  }
  return found;
}

size_t YaraHexStringEnd(std::string_view text, size_t body, CommentEnds& ends) {
  // Every way through the text at once: the positions reached, each outside
  // any comment, inside a "//" comment, or both.
  constexpr uint8_t Plain = 1, InLineComment = 2;
  std::map<size_t, uint8_t> reached{{body, Plain}};
  size_t end = std::string_view::npos;
  while (!reached.empty()) {
    const auto [at, how] = *reached.begin();
    reached.erase(reached.begin());
    if (at >= text.size()) continue;
    const char c = text[at];
    // A "//" comment may end at any character and the string go on plainly.
    if ((how & InLineComment) && c != '\n') reached[at + 1] |= InLineComment;
    if (IsHexStringChar(c)) {
      reached[at + 1] |= Plain;
    } else if (c == '}') {
      if (at > body) end = at;  // "{}" is no hex string
    } else if (text.compare(at, 2, "/*") == 0) {
      if (const size_t close = ends.From(at + 2); close != std::string_view::npos) reached[close + 2] |= Plain;
    } else if (text.compare(at, 2, "//") == 0) {
      reached[at + 2] |= InLineComment;
    }
  }
  return end;
}

}  // namespace quillo::yara
