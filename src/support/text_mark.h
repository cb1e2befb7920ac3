// The byte-order mark that a text file may begin with. Signature files are
// single-byte text: a UTF-8 mark in front of it is dropped, and a file saved
// as UTF-16 cannot be read as bytes at all.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillo {

enum class TextMark { None, Utf8, Utf16Le, Utf16Be };

// The mark at the very start of `start` (the first bytes of a file).
TextMark TextMarkOf(std::string_view start);

inline bool IsUtf16(TextMark mark) { return mark == TextMark::Utf16Le || mark == TextMark::Utf16Be; }

// The bytes a reader skips before the text: the UTF-8 mark, else nothing.
inline size_t SkippedMarkLength(TextMark mark) { return mark == TextMark::Utf8 ? 3 : 0; }

}  // namespace quillo
