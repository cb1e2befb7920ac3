/*
 * Names the byte-order mark at the start of a file's first bytes, or None when no mark fits.
 */
#include "support/text_mark.h"

namespace quillo {

TextMark TextMarkOf(std::string_view start) {
  if (start.substr(0, 3) == "\xEF\xBB\xBF") return TextMark::Utf8;
  if (start.substr(0, 2) == "\xFF\xFE") return TextMark::Utf16Le;
  if (start.substr(0, 2) == "\xFE\xFF") return TextMark::Utf16Be;
  return TextMark::None;
}

}  // namespace quillo
