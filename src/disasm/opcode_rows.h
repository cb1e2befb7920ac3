// Rows from which the opcode maps are built at compile time: one row per
// opcode or range, with its mnemonic and its property bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "disasm/opcode_tables.h"

namespace quillo::rows {

struct OpcodeRow {
  uint8_t first;
  uint8_t last;
  uint16_t mnemonic;  // ignored for group rows (prop::Grp)
  uint32_t props;
};

// Fills a 256-entry map from rows. An opcode listed twice, a one-byte
// mnemonic that does not fit in eight bits, or a row whose word comes out as
// 0 stops the build.
template <size_t N>
constexpr std::array<uint32_t, 256> BuildMap(const OpcodeRow (&table)[N], bool twoByte) {
  std::array<uint32_t, 256> map{};
  for (const OpcodeRow& row : table) {
    if (row.first > row.last) throw "range reversed";
    uint32_t word = row.props;
    if (!(row.props & prop::Grp)) {
      if (row.mnemonic >= MnemonicCount) throw "mnemonic number out of range";
      if (row.mnemonic >= 256) {
        if (!twoByte) throw "one-byte mnemonic above 255";
        word |= prop::Hi;
      }
      word |= static_cast<uint32_t>(row.mnemonic & 0xFF) << prop::MnemonicShift;
    }
    if (word == 0) throw "row with an empty property word";
    for (int op = row.first; op <= row.last; ++op) {
      if (map[op] != 0) throw "opcode listed twice";
      map[op] = word;
    }
  }
  return map;
}

}  // namespace quillo::rows
