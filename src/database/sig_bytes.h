// Signature text read as bytes. The normal form, the rating, and the
// companion's scanner, cover search and YARA translation all cut and read a
// text through what is here, so no two of them can read a text apart.
//
// The grammar: spaces anywhere are dropped and the other characters are cut
// into pairs in order; a pair of hex digits (either case) is a byte, "??" a
// masked byte, anything else no byte. The editor keeps a text without its
// trailing spaces, "?" and zero bytes (KeptSigText) before it pairs it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillo {

// What a character of a signature text is: a hex digit's value (0-15), or
// one of these.
enum : uint8_t { SigMaskChar = 16, SigSpaceChar = 17, SigBadChar = 18 };

namespace sigbytes_detail {
constexpr std::array<uint8_t, 256> MakeCharKinds() {
  std::array<uint8_t, 256> kinds{};
  for (uint8_t& k : kinds) k = SigBadChar;
  for (int c = '0'; c <= '9'; ++c) kinds[c] = static_cast<uint8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) kinds[c] = kinds[c + 0x20] = static_cast<uint8_t>(c - 'A' + 10);
  kinds['?'] = SigMaskChar;
  kinds[' '] = SigSpaceChar;
  return kinds;
}
inline constexpr std::array<uint8_t, 256> CharKinds = MakeCharKinds();
}  // namespace sigbytes_detail

inline uint8_t SigCharKind(char c) { return sigbytes_detail::CharKinds[static_cast<unsigned char>(c)]; }

// The text without its trailing spaces, "?" and zero bytes: what the editor
// pairs (a signature never ends in a masked byte). A view into `text`.
std::string_view KeptSigText(std::string_view text);

// Cuts the characters of `text` other than spaces into pairs, in order:
// pair(a, b) for each pair, stopping when it returns false, then lone(c) for
// a character left over at the end. False when `pair` stopped the walk.
template <typename Pair, typename Lone>
bool ForEachSigPair(std::string_view text, Pair&& pair, Lone&& lone) {
  char first = 0;
  bool half = false;  // `first` waits for its partner
  for (const char c : text) {
    if (c == ' ') continue;
    if (!half) {
      first = c;
      half = true;
      continue;
    }
    half = false;
    if (!pair(first, c)) return false;
  }
  if (half) lone(first);
  return true;
}

// Why a text gives no bytes. Such a signature matches nothing: the editor's
// masked comparison never lets such a pair agree with file bytes.
enum class SigFault : uint8_t {
  None,
  Empty,       // no fixed byte: nothing but spaces and "??"
  BadChar,     // a character other than 0-9, A-F, a-f, "?" and the space
  HalfMasked,  // a pair with one "?", such as 5?, or a lone "?" at the end
  OddDigits,   // a single digit left at the end
};
const char* SigFaultText(SigFault fault);

// The bytes of a signature text: a value and a mask per byte.
struct SigBytes {
  std::vector<uint8_t> values;  // the byte; 0 where masked
  std::vector<uint8_t> masks;   // 0xFF for a fixed byte, 0 for "??"
  size_t size() const { return values.size(); }
  bool IsFixed(size_t i) const { return masks[i] != 0; }
  // The number of "??" before the first fixed byte.
  size_t LeadingMasks() const;
};

// Reads every pair of `text` as it stands (a trailing "??" is a masked
// byte: pass KeptSigText(text) to read it as the editor keeps it), stopping
// at the first fault. `values` and `masks` each have room for
// MaxSigBytes(text) bytes; `size` is the number read, 0 on a fault.
SigFault ReadSigBytesInto(std::string_view text, uint8_t* values, uint8_t* masks, size_t& size);
inline size_t MaxSigBytes(std::string_view text) { return text.size() / 2 + 1; }

// ReadSigBytesInto into `out`, whose memory is reused (so one SigBytes can
// read many texts); `out` is left empty on a fault.
SigFault ReadSigBytes(std::string_view text, SigBytes& out);

}  // namespace quillo
