/*
 * Produces listing lines by passing each instruction through DecodeInstruction,
 * DescribeInstruction and FormatInstruction with ListingOptions. It also turns signature text into
 * bytes that take the same path.
 */
#include "disasm/listing.h"

#include "disasm/formatter.h"
#include "support/text.h"

namespace quillo {

std::vector<std::string> ListInstructions(const uint8_t* bytes, uint32_t count, uint32_t address) {
  std::vector<std::string> lines;
  TFormatOptions options = ListingOptions;
  char text[FormatBufferSize];
  // Kept at 64 bits so that adding a length to pos cannot wrap before pos is compared with count.
  uint64_t pos = 0;
  while (pos < count) {
    TDecodedInstr decoded{};
    TInstrDesc desc{};
    options.Address = address + static_cast<uint32_t>(pos);
    const uint32_t length = DecodeInstruction(bytes + pos, decoded, false);
    if (DescribeInstruction(decoded, desc, false)) {
      FormatInstruction(text, desc, options);
      lines.emplace_back(text);
    }
    // The decoded length advances pos even when no line was made, so bytes that cannot be
    // described are skipped.
    pos += length;
  }
  return lines;
}

std::vector<uint8_t> SigTextBytes(std::string_view text) {
  const std::string compact = UpperStr(ReplaceAllNoCase("??", "90", RemoveChar(UpperStr(text), ' ')));
  std::vector<uint8_t> bytes(compact.size() / 2);
  char pair[3] = {'$', 0, 0};
  for (size_t i = 0; i < bytes.size(); ++i) {
    pair[1] = compact[2 * i];
    pair[2] = compact[2 * i + 1];
    bytes[i] = static_cast<uint8_t>(StrToInt64Or(std::string_view(pair, 3), 0));
  }
  return bytes;
}

std::vector<std::string> ListSigText(std::string_view text, uint32_t address) {
  std::vector<uint8_t> bytes = SigTextBytes(text);
  if (bytes.empty()) return {};
  const uint32_t count = static_cast<uint32_t>(bytes.size());
  bytes.resize(bytes.size() + ListingSlack, 0);
  return ListInstructions(bytes.data(), count, address);
}

}  // namespace quillo
