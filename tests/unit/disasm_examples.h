// The disassembly window's seven-line example, shared by the listing test
// and the window's GUI test.
#pragma once

#include <string>
#include <vector>

namespace quillo::disasmtest {

inline constexpr const char* SevenLineSig = "60 E8 00 00 00 00 5D 81 ED 06 00 00 00 B8 ?? ?? ?? ?? 03 C5 FF E0";

inline const std::vector<std::string>& SevenLines() {
  static const std::vector<std::string> lines = {
      "00401000: 60                            Pushad ",
      "00401001: E800000000                    Call   00401006h",
      "00401006: 5D                            Pop    EBP",
      "00401007: 81ED06000000                  Sub    EBP, 00000006h",
      "0040100D: B890909090                    Mov    EAX, 90909090h",
      "00401012: 03C5                          Add    EAX, EBP",
      "00401014: FFE0                          Jmp    EAX",
  };
  return lines;
}

}  // namespace quillo::disasmtest
