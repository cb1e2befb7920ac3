/*
 * Checks UTF-8 sequences and control characters, and escapes names with them. Escaped walks the
 * text one sequence at a time using Utf8SequenceLength. It tries the shorthand escapes first, then
 * hex-escapes invalid bytes and control sequences, and copies everything else as it is.
 */
#include "text_escape.h"

#include <cstdio>

namespace quillo::cli {

namespace {

// The cast keeps bytes of 0x80 and above from reading as negative where char is signed.
unsigned char Byte(std::string_view text, size_t at) { return static_cast<unsigned char>(text[at]); }

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

void AppendHexEscape(std::string& out, unsigned char b) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
  out += escaped;
}

const char* Shorthand(char c) {
  switch (c) {
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\\': return "\\\\";
    default: return nullptr;
  }
}

}  // namespace

int ControlCode(std::string_view text, size_t at, size_t length) {
  const unsigned char b = Byte(text, at);
  if (length == 1) return b < 0x20 || b == 0x7F ? b : -1;
  // A two-byte sequence C2 xx encodes U+00xx, so C2 85 gives 0x85; from C2 A0 on the characters
  // are printable.
  if (length == 2 && b == 0xC2 && Byte(text, at + 1) < 0xA0) return Byte(text, at + 1);
  return -1;
}

size_t Utf8SequenceLength(std::string_view text, size_t at) {
  const unsigned char lead = Byte(text, at);
  if (lead < 0x80) return 1;
  // The second byte's range depends on the lead: it rules out overlong
  // forms (E0, F0), surrogates (ED) and code points past U+10FFFF (F4).
  unsigned char low = 0x80, high = 0xBF;
  size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;  // a continuation byte, C0, C1 or F5-FF
  }
  if (text.size() - at < length) return 0;
  const unsigned char second = Byte(text, at + 1);
  // This check turns down E0 80 80, an overlong form since 80 is below A0, and ED A0 80, a
  // surrogate.
  if (second < low || second > high) return 0;
  // Only the second byte has a narrowed range; the bytes after it need only be continuation bytes.
  for (size_t k = 2; k < length; ++k)
    if (!IsContinuation(Byte(text, at + k))) return 0;
  return length;
}

bool IsUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t n = Utf8SequenceLength(text, at);
    if (n == 0) return false;
    at += n;
  }
  return true;
}

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t n = Utf8SequenceLength(text, at);
    if (const char* shorthand = Shorthand(text[at])) {
      out += shorthand;
      ++at;
    } else if (n == 0 || ControlCode(text, at, n) >= 0) {
      // An invalid byte is escaped alone and the walk goes on at the next byte, so C3 28 becomes
      // \xc3 followed by "(". A control sequence has every one of its bytes escaped: C2 85 becomes
      // \xc2\x85.
      const size_t bytes = n == 0 ? 1 : n;
      for (size_t k = 0; k < bytes; ++k) AppendHexEscape(out, Byte(text, at + k));
      at += bytes;
    } else {
      out.append(text.substr(at, n));
      at += n;
    }
  }
  return out;
}

const char* const EscapingHelp =
    "Names in text output (file and signature names, in columns, reports and\n"
    "messages on standard error) are escaped: TAB, LF, CR and backslash as \\t,\n"
    "\\n, \\r, \\\\; other control bytes, UTF-8 C1 controls and bytes that are not\n"
    "valid UTF-8 as \\xHH (hex), one escape per byte. Other text is as named.\n";

}  // namespace quillo::cli
