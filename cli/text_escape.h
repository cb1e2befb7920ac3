// How the companion writes names it did not make (file names, signature
// names) into text lines: TSV columns, report lines and messages on
// standard error. File names hold any byte but NUL and '/', entry names
// any byte at all, so every such name is escaped one reversible way that
// keeps columns apart and the terminal unmoved:
//   TAB, LF, CR and backslash as \t, \n, \r, \\;
//   other control bytes (0x00-0x1F, 0x7F), the C1 controls in UTF-8
//   (C2 80 - C2 9F) and every byte that is not part of valid UTF-8 as \xHH.
// Valid UTF-8 otherwise passes unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillo::cli {

// The length of the valid UTF-8 sequence at `text[at]` (1 to 4), or 0 when
// the bytes there are none: no overlong forms, no surrogates, nothing past
// U+10FFFF, no lone continuation bytes, no cut sequences.
size_t Utf8SequenceLength(std::string_view text, size_t at);
bool IsUtf8(std::string_view text);
// The code point of the sequence of `length` bytes at `text[at]` when it is
// a control character (C0, DEL, C1), else -1.
int ControlCode(std::string_view text, size_t at, size_t length);

// `text` escaped as above.
std::string Escaped(std::string_view text);

// The lines of --help that tell the escaping.
extern const char* const EscapingHelp;

}  // namespace quillo::cli
