/*
 * Turns the bytes at a PE image's entry point into spaced, two-digit upper-case hex text, and
 * reads the Len field's byte count, clamped to MaxEpSigBytes.
 */
#include "epsig/pe_reader.h"

#include "support/files.h"
#include "support/text.h"

namespace quillo {

std::string EntryPointBytesText(const unsigned char* image, uint64_t size, uint64_t count) {
  PeEntryPoint ep;
  if (!LocateEntryPoint(image, size, ep)) return std::string();
  // LocateEntryPoint rejects an offset past the file size, so this subtraction cannot wrap. At
  // exactly the end of the file, no bytes are taken.
  const uint64_t available = size - ep.fileOffset;
  if (count > available) count = available;
  std::string text;
  text.reserve(static_cast<size_t>(count) * 3);
  for (uint64_t i = 0; i < count; ++i) {
    if (i) text.push_back(' ');
    text += HexFixed(image[ep.fileOffset + i], 2);
  }
  return text;
}

std::string EpSigOfFile(const std::string& path, uint64_t count) {
  if (!IsFile(path)) return std::string();
  const FileData data = ReadFileData(path, 0, 0);
  if (!data.block) return std::string();
  return EntryPointBytesText(data.bytes(), data.count, count);
}

std::string HexFixed(uint32_t value, uint8_t digits) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string text(digits, '0');
  // Digits fill from the right and stop once value reaches 0. So 5 with 2 digits gives "05", and
  // digits beyond `digits` are dropped.
  for (size_t pos = text.size(); pos > 0 && value != 0; --pos, value /= 16) text[pos - 1] = hex[value % 16];
  return text;
}

EpSigLength EpSigLengthFromText(std::string_view lenText) {
  EpSigLength length;
  if (lenText.empty()) return length;
  // Non-digits are dropped first, so "1a2" reads as 12.
  const int64_t asked =
      StrToInt64Or(KeepChars(lenText, "0123456789"), static_cast<int64_t>(DefaultEpSigBytes));
  length.count = static_cast<uint64_t>(asked);
  if (length.count > MaxEpSigBytes) {
    length.count = MaxEpSigBytes;
    length.reduced = true;
  }
  return length;
}

}  // namespace quillo
