// Instruction lines as the disassembly window lists them: address, ": ",
// bytes, spaces up to column 40, then the text. One table of signatures and
// the lines each must give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disasm/listing.h"
#include "disasm_examples.h"

namespace quillo {
namespace {

// One expected listing line kept as its three parts; Compose joins them, so a row gives the
// address and bytes without counting the padding by hand.
struct Line {
  // Eight hex digits with no "h" suffix, as in "00401000".
  const char* address;
  // The instruction bytes as hex with no spaces. This can be empty, as in the 17-byte row, where
  // the line then holds only the address and ": " before the padding.
  const char* bytes;
  const char* text;  // from column 40, trailing spaces included
};

// A signature text as ListSigText receives it, with every line it must produce, in order. An empty
// list means the signature must produce no line at all.
struct Row {
  const char* sig;
  std::vector<Line> lines;
};

// Builds a line as address, ": " and bytes, padded with spaces to 40 characters, followed by the
// text. For example, "00401000: 55" is 12 characters, so 28 spaces come before "Push   EBP". A
// prefix of 40 or more characters is never cut; the text then follows it directly.
// FifteenAndFourteenByteInstructions writes its lines out by hand rather than through this.
std::string Compose(const Line& line) {
  std::string text = std::string(line.address) + ": " + line.bytes;
  if (text.size() < 40) text.resize(40, ' ');
  return text + line.text;
}

// One line at the default address.
Row One(const char* sig, const char* bytes, const char* text) { return {sig, {{"00401000", bytes, text}}}; }
// A signature that must produce nothing, such as "0F 0F" or a lone "8".
Row None(const char* sig) { return {sig, {}}; }

// The table is a function-local static. It is built on the first call and shared by later calls,
// so it is set up when first used rather than during static initialization.
const std::vector<Row>& Rows() {
  // The groups below are only comments; the test does not depend on their order, since each row is
  // checked on its own.
  static const std::vector<Row> rows = {
      // Edge cases of the instruction text.
      One("55", "55", "Push   EBP"),
      One("8B EC", "8BEC", "Mov    EBP, ESP"),
      One("83 EC 10", "83EC10", "Sub    ESP, 00000010h"),
      One("6A FF", "6AFF", "Push   FFFFFFFFh"),
      One("68 00 10 40 00", "6800104000", "Push   00401000h"),
      One("E8 00 00 00 00", "E800000000", "Call   00401005h"),
      One("E8 ?? ?? ?? ??", "E890909090", "Call   90D0A095h"),
      One("EB FE", "EBFE", "Jmp    401000h"),
      One("74 05", "7405", "Jz     401007h"),
      One("EB 7F", "EB7F", "Jmp    401081h"),
      One("0F 84 00 01 00 00", "0F8400010000", "Jz     00401106h"),
      One("C3", "C3", "Ret    "),
      One("C2 08 00", "C20800", "Retn   0008h"),
      One("CC", "CC", "Int    3 "),
      One("CD 21", "CD21", "Int    21h"),
      One("8B 45 08", "8B4508", "Mov    EAX, [EBP + 08h]"),
      One("8B 45 FC", "8B45FC", "Mov    EAX, [EBP - 04h]"),
      One("8B 45 00", "8B4500", "Mov    EAX, [EBP]"),
      One("8B 04 85 00 10 40 00", "8B048500104000", "Mov    EAX, [EAX * 4 + 00401000h]"),
      One("8B 44 8B 10", "8B448B10", "Mov    EAX, [EBX + ECX * 4 + 10h]"),
      One("8B 04 25 00 10 40 00", "8B042500104000", "Mov    EAX, [00401000h]"),
      One("8D 4C 24 10", "8D4C2410", "Lea    ECX, [ESP + 10h]"),
      One("89 1D 00 20 40 00", "891D00204000", "Mov    [00402000h], EBX"),
      One("A1 00 10 40 00", "A100104000", "Mov    EAX, [401000h]"),
      One("64 A1 00 00 00 00", "64A100000000", "Mov    EAX, FS:[00h]"),
      One("C7 05 00 10 40 00 01 00 00 00", "C7050010400001000000", "Mov    [00401000h], 00000001h"),
      One("C6 00 01", "C60001", "Mov    Byte Ptr [EAX], 01h"),
      One("66 C7 00 01 00", "66C7000100", "Mov    Word Ptr [EAX], 0001h"),
      One("80 C0 FF", "80C0FF", "Add    AL, FFh"),
      One("FE 00", "FE00", "Inc    Byte Ptr [EAX]"),
      One("FF 30", "FF30", "Push   [EAX]"),
      One("FF 15 00 10 40 00", "FF1500104000", "Call   [00401000h]"),
      One("FF 18", "FF18", "Call   Far [EAX]"),
      One("F3 A5", "F3A5", "Rep    Movsd "),
      One("F0 0F B1 0A", "F00FB10A", "Lock   Cmpxchg [EDX], ECX"),
      One("2E FF 24 85 00 10 40 00", "2EFF248500104000", "Jmp    CS:[EAX * 4 + 00401000h]"),
      One("0F BE 45 FF", "0FBE45FF", "Movsx  EAX, Byte Ptr [EBP - 01h]"),
      One("66 8B 45 08", "668B4508", "Mov    AX, [EBP + 08h]"),
      One("67 8B 00", "678B00", "Mov    EAX, [BX + SI]"),
      One("67 8B 46 FE", "678B46FE", "Mov    EAX, [BP - 02h]"),
      One("67 8B 06 34 12", "678B063412", "Mov    EAX, [1234h]"),
      One("D9 45 08", "D94508", "Fld    Real4 Ptr [EBP + 08h]"),
      One("DD 1C 24", "DD1C24", "Fstp   Real8 Ptr [ESP]"),
      One("DF 6D F0", "DF6DF0", "Fild   Qword Ptr [EBP - 10h]"),
      One("D8 C1", "D8C1", "Fadd   ST(0), ST(1)"),
      One("DC C1", "DCC1", "Fadd   ST(1), ST(0)"),
      One("DF E0", "DFE0", "Fstsw  AX"),
      One("9A 78 56 34 12 1B 00", "9A785634121B00", "Call   Far 001B:12345678h"),
      One("6B C0 0A", "6BC00A", "Imul   EAX, 0Ah"),
      One("69 C1 10 00 00 00", "69C110000000", "Imul   EAX, ECX, 00000010h"),
      One("D1 E0", "D1E0", "Shl    EAX, 01h"),
      One("D3 E0", "D3E0", "Shl    EAX, CL"),
      One("0F A4 C8 04", "0FA4C804", "Shld   EAX, ECX, 04h"),
      One("E4 10", "E410", "In     AL, 10h"),
      One("EE", "EE", "Out    DX, AL"),
      One("93", "93", "Xchg   EBX, EAX"),
      One("87 D1", "87D1", "Xchg   EDX, ECX"),
      One("8C D8", "8CD8", "Mov    EAX, DS"),
      One("8E D8", "8ED8", "Mov    DS, AX"),
      One("0F 20 C0", "0F20C0", "Mov    EAX, CR0"),
      One("0F 24 D8", "0F24D8", "Mov    EAX, TR3"),
      One("0F 94 C0", "0F94C0", "Setz   AL"),
      One("0F 44 C1", "0F44C1", "Cmovz  EAX, ECX"),
      One("66 98", "6698", "Cbw    "),
      One("0F 10 00", "0F1000", "Movups XMM0, [EAX]"),
      One("F3 0F 10 C1", "F30F10C1", "Movss  XMM0, XMM1"),
      One("0F 6E C0", "0F6EC0", "Movd   MM0, EAX"),
      One("0F 6F C1", "0F6FC1", "Movq   MM0, MM1"),
      One("0F 71 D0 05", "0F71D005", "Psrlw  MM0, 05h"),
      One("0F C4 C0 01", "0FC4C001", "Pinsrw MM0, EAX, 01h"),
      One("F3 90", "F390", "Rep    Nop "),
      One("66 E8 00 10", "66E80010", "Call   2004h"),
      One("66 0F B6 C0", "660FB6C0", "Movzx  EAX, AL"),
      None("0F 0F"),
      {"0F 0F 90", {{"00401002", "90", "Nop    "}}},  // the two bytes are skipped
      None("0F 20 C8"),                              // cr1
      None("8B 04 60"),                              // index 4 with a scale factor
      One("26 64 8B 00", "26648B00", "Mov    EAX, FS:[EAX]"),
      One("0F AE 38", "0FAE38", "Sfence "),
      One("0F 01 10", "0F0110", "Lgdt   Word Ptr [EAX]"),
      One("0F 01 50 08", "0F015008", "Lgdt   [EAX + 08h]"),
      One("82 C0 05", "82C005", "Add    AL, 05h"),
      One("82 E0 05", "82E005", "And    AL, 05h"),
      One("F0 F3 A5", "F0F3A5", "Lock   Rep Movsd "),
      One("C8 10 00 05", "C8100005", "Enter  10h, 05h"),

      // Examples of the decoder.
      One("8B 44 24 04", "8B442404", "Mov    EAX, [ESP + 04h]"),
      One("67 8B 07", "678B07", "Mov    EAX, [BX]"),
      One("C8 10 00 00", "C8100000", "Enter  10h, 00h"),
      One("F6 C4 01", "F6C401", "Test   AH, 01h"),
      One("F6 D8", "F6D8", "Neg    AL"),
      One("F7 C0 78 56 34 12", "F7C078563412", "Test   EAX, 12345678h"),
      One("66 F7 C0 34 12", "66F7C03412", "Test   AX, 1234h"),
      One("D9 C9", "D9C9", "Fxch   ST(1)"),
      One("F2 F3 A5", "F2F3A5", "Rep    Movsd "),
      One("F3 F2 A5", "F3F2A5", "Repnz  Movsd "),
      {"66 66 66 66 66 66 66 66 66 66 66 66 66 66 66 66 90 55",  // 17 bytes: shown without bytes
       {{"00401000", "", "Nop    "}, {"00401011", "55", "Push   EBP"}}},
      One("0F", "0F0000", "Sldt   Word Ptr [EAX]"),
      None("0F 04"),
      None("0F FF"),
      One("F2 0F 10 C1", "F20F10C1", "Repnz  Movups XMM0, XMM1"),
      One("F3 0F 2C C1", "F30F2CC1", "Cvttss2si EAX, XMM1"),
      One("67 E3 05", "67E305", "Jcxz   401008h"),
      One("E3 05", "E305", "Jecxz  401007h"),
      One("98", "98", "Cwde   "),
      One("67 98", "6798", "Cbw    "),
      One("DC EE", "DCEE", "Fsub   ST(6), ST(0)"),
      None("D9 D8"),

      // Examples of the window.
      {"55 8B EC 83 EC 10",
       {{"00401000", "55", "Push   EBP"}, {"00401001", "8BEC", "Mov    EBP, ESP"},
        {"00401003", "83EC10", "Sub    ESP, 00000010h"}}},
      {"558BEC", {{"00401000", "55", "Push   EBP"}, {"00401001", "8BEC", "Mov    EBP, ESP"}}},
      {"55 8b ec", {{"00401000", "55", "Push   EBP"}, {"00401001", "8BEC", "Mov    EBP, ESP"}}},
      One("6A", "6A00", "Push   00000000h"),
      One("55 8", "55", "Push   EBP"),
      None("8"),
      {"0F 0F 55", {{"00401002", "55", "Push   EBP"}}},

      // Forms the Intel manuals size differently from a plain reading of the maps.
      One("66 9A 34 12 1B 00", "669A34121B00", "Call   Far 001B:1234h"),
      {"0F 20 05 55", {{"00401003", "55", "Push   EBP"}}},  // mod is ignored: 3 bytes
      One("0F 13 00", "0F1300", "Movlps [EAX], XMM0"),
      One("0F 1F 44 00 00", "0F1F440000", "Nop    [EAX + EAX]"),
  };
  return rows;
}

// Every row is composed and compared with ListSigText at SignatureStartAddress. The One helper
// writes 00401000 as the address, so its rows hold only if listing starts there. SCOPED_TRACE tags
// a failure with the row's signature. EXPECT_EQ rather than ASSERT keeps checking the remaining
// rows after a mismatch, so one run reports all failing rows.
TEST(DisasmListingTable, EveryRowListsItsLines) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.sig);
    std::vector<std::string> expected;
    for (const Line& line : row.lines) expected.push_back(Compose(line));
    // The whole vector is compared, so an extra or missing line fails as well as a wrong one.
    EXPECT_EQ(ListSigText(row.sig, SignatureStartAddress), expected);
  }
}

// Written out whole, so that the layout itself is checked as well.
TEST(DisasmListingTable, TheSevenLineExample) {
  // The start address is passed as the literal 0x00401000 rather than SignatureStartAddress,
  // matching the fixed addresses in SevenLines.
  EXPECT_EQ(ListSigText(disasmtest::SevenLineSig, 0x00401000), disasmtest::SevenLines());
}

// Address (8), ": " (2) and 15 bytes as 30 hex digits add up to exactly 40 characters, so no
// padding space is left before the text. The expected string is split across two literals only for
// width.
TEST(DisasmListingTable, FifteenAndFourteenByteInstructions) {
  // 15 bytes fill the 40 columns: the mnemonic follows without a space and
  // stays lower case.
  EXPECT_EQ(ListSigText("2E 3E 26 36 81 84 88 00 00 00 00 01 00 00 00", 0x00401000),
            std::vector<std::string>{"00401000: 2E3E263681848800000000010000"
                                     "00add    SS:[EAX + ECX * 4], 00000001h"});
  // With 14 bytes the prefix is 8 + 2 + 28 = 38 characters, so two spaces pad it to column 40. The
  // mnemonic is then "Add" as in the table rows, which shows the lower-case, unspaced form comes
  // from the 15-byte length alone.
  EXPECT_EQ(ListSigText("3E 26 36 81 84 88 00 00 00 00 01 00 00 00", 0x00401000),
            std::vector<std::string>{"00401000: 3E26368184880000000001000000  "
                                     "Add    SS:[EAX + ECX * 4], 00000001h"});
}

}  // namespace
}  // namespace quillo
