// quillo disasm [--address HEX] SIG... | --ep PEFILE: the lines of the
// editor's disassembly window, for a signature or a PE file's entry point.
#include <cstdio>

#include "commands.h"
#include "db_files.h"
#include "disasm/ep_listing.h"
#include "disasm/listing.h"
#include "option_args.h"
#include "support/files.h"
#include "support/text.h"

namespace quillo::cli {

namespace {

// Prints instruction listings for either signature text or the entry-point bytes of a PE file.
// RunDisasm gathers every plain argument into one space-joined signature, and records --address
// and --ep. It then goes to ListEntryPoint, which takes the bytes and their address from
// EpBytesTextOfFile, or to ListSignature, which checks the text before ListSigText lists it at the
// parsed or default address.
constexpr const char* DisasmHelp =
    "usage: quillo disasm [--address HEX] SIG...\n"
    "       quillo disasm --ep PEFILE\n"
    "\n"
    "Lists instructions the way the editor's disassembly window does: one line\n"
    "per instruction with its address, a colon, its bytes and, from column 40,\n"
    "the instruction text. Bytes that form no known instruction give no line.\n"
    "\n"
    "SIG is signature text such as \"55 8B EC\" or 558bec; several SIG arguments\n"
    "are joined. Spaces are ignored, ?? is read as 90 (nop), and a last single\n"
    "digit is ignored. An instruction that runs past the end is completed with\n"
    "zero bytes.\n"
    "\n"
    "  --address HEX  address of the first byte, 1 to FFFFFFFF (default 00401000)\n"
    "  --ep PEFILE    list the entry point of a PE file instead, as DisAsm EP does:\n"
    "                 up to 512 bytes to the end of the entry point's section,\n"
    "                 at ImageBase + AddressOfEntryPoint\n"
    "\n"
    "Exit status: 0 when the bytes were listed, 2 when the signature is empty or\n"
    "not hexadecimal, the file has no entry-point bytes, or the arguments are\n"
    "wrong.\n";

constexpr const char* HexDigits = "0123456789ABCDEF";

// "401000", "0x401000", "$401000" or "401000h"; false for anything else.
bool ParseAddress(const std::string& text, uint32_t& address) {
  // Uppercasing first makes the 0x prefix and the h suffix case-insensitive. At most one prefix is
  // stripped, so "0x$10" fails the hex check.
  std::string digits = UpperStr(text);
  if (digits.rfind("0X", 0) == 0) digits.erase(0, 2);
  else if (!digits.empty() && digits[0] == '$') digits.erase(0, 1);
  if (!digits.empty() && digits.back() == 'H') digits.pop_back();
  // Eight hex digits at most keeps the value within 32 bits.
  if (digits.empty() || digits.size() > 8 || !AllCharsIn(digits, HexDigits)) return false;
  // The digits are passed with a leading $, the hexadecimal form StrToInt64Or is given here. For
  // example, "0x401000" becomes "$401000", which is 0x401000.
  address = static_cast<uint32_t>(StrToInt64Or("$" + digits, 0));
  return true;
}

void PrintLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
}

int ListEntryPoint(const std::string& path) {
  if (!IsFile(path)) {
    PrintError("disasm", "'" + path + "' is not a file");
    return ExitTrouble;
  }
  // Starts at the default and is passed in so that EpBytesTextOfFile can supply the entry point's
  // address.
  uint32_t address = SignatureStartAddress;
  const std::string text = EpBytesTextOfFile(path, address);
  if (text.empty()) {
    PrintError("disasm", "'" + path + "' has no entry-point bytes to list");
    return ExitTrouble;
  }
  PrintLines(ListSigText(text, address));
  return 0;
}

int ListSignature(const std::string& sig, uint32_t address) {
  // Spaces are dropped and letters uppercased, so "55 8b ec" and "558BEC" are checked alike.
  const std::string compact = RemoveChar(UpperStr(sig), ' ');
  if (compact.empty()) {
    PrintError("disasm", "the signature is empty (try 'quillo disasm --help')");
    return ExitTrouble;
  }
  const std::string bytes = ReplaceAllNoCase("??", "90", compact);
  if (!AllCharsIn(bytes, HexDigits)) {
    PrintError("disasm", "'" + sig + "' is not hexadecimal signature text");
    return ExitTrouble;
  }
  // A lone digit such as "5" passes the hex check but forms no byte, so it is rejected here.
  if (bytes.size() < 2) {
    PrintError("disasm", "'" + sig + "' holds no whole byte");
    return ExitTrouble;
  }
  PrintLines(ListSigText(compact, address));
  return 0;
}

}  // namespace

int RunDisasm(const Args& args) {
  std::string addressText, epFile;
  bool hasAddress = false, hasEp = false;
  std::string sig;
  // Options and signature pieces may be interleaved; each plain argument joins the signature with
  // a space, so "55 8B" and "558B" both give "55 8B" or "558B" to check.
  for (size_t i = 0; i < args.size(); ++i) {
    if (IsHelp(args[i])) {
      std::fputs(DisasmHelp, stdout);
      return 0;
    }
    if (OptionValue(args, i, "--address", addressText)) {
      hasAddress = true;
      continue;
    }
    if (OptionValue(args, i, "--ep", epFile)) {
      hasEp = true;
      continue;
    }
    if (LooksLikeOption(args[i])) {
      PrintError("disasm", "unexpected argument '" + args[i] + "' (try 'quillo disasm --help')");
      return ExitTrouble;
    }
    if (!sig.empty()) sig += ' ';
    sig += args[i];
  }

  // --ep is checked before any address parsing, so a bad --address alongside it is reported as a
  // conflict rather than as a bad address.
  if (hasEp) {
    if (hasAddress || !sig.empty()) {
      PrintError("disasm", "--ep takes a PE file alone, without --address or SIG");
      return ExitTrouble;
    }
    return ListEntryPoint(epFile);
  }
  uint32_t address = SignatureStartAddress;
  // A failed parse may leave address unchanged, but the error path returns before it is used.
  if (hasAddress && (!ParseAddress(addressText, address) || address == 0)) {
    // Address 0 would print where the bytes lie in memory.
    PrintError("disasm", "--address needs a hexadecimal address from 1 to FFFFFFFF, not '" + addressText + "'");
    return ExitTrouble;
  }
  return ListSignature(sig, address);
}

}  // namespace quillo::cli
