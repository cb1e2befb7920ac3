#include "masks/mask_explain.h"

#include "epsig/pe_reader.h"

namespace quillo {

namespace {

// What makes a byte masked: the reason of one file's field, or a difference.
struct Cause {
  MaskWhy why = MaskWhy::Kept;  // Kept: the files differ here
  size_t file = 0;
  int64_t field = 0;
  uint32_t value = 0;
  bool operator==(const Cause& o) const {
    // All Kept causes compare equal, so neighbouring differing bytes join one run; other causes
    // need the same file and field start, so two adjacent relocated dwords stay two runs. `value`
    // is not compared.
    return why == o.why && (why == MaskWhy::Kept || (file == o.file && field == o.field));
  }
};

Cause CauseAt(size_t at, const std::vector<TEpBytes>& files) {
  for (size_t f = 0; f < files.size(); ++f) {
    // The first file in the given order that masks this byte supplies the cause; files too short
    // to reach `at` are skipped.
    if (at >= files[f].masks.size() || files[f].masks[at].why == MaskWhy::Kept) continue;
    const TByteMask& m = files[f].masks[at];
    return Cause{m.why, f, m.field, m.value};
  }
  return Cause{};
}

std::string DiffersText(size_t from, size_t to, const std::vector<TEpBytes>& files) {
  std::string text = "differs:";
  bool first = true;
  for (const TEpBytes& f : files) {
    // Files without bytes are left out of the listing.
    if (f.bytes.empty()) continue;
    text += first ? " " : ", ";
    first = false;
    text += f.path;
    for (size_t at = from; at < to; ++at) {
      text += ' ';
      text += at < f.bytes.size() ? HexFixed(f.bytes[at], 2) : "--";
    }
  }
  return text;
}

std::string CauseText(const Cause& c, const std::vector<TEpBytes>& files) {
  const std::string file = " (" + files[c.file].path + ")";
  switch (c.why) {
    case MaskWhy::Relocation: return "relocated address: base relocation at RVA " + HexFixed(c.value, 8) + "h" + file;
    case MaskWhy::Branch:
      // A value above FFh was stored as 0F00h | opcode, so it prints as "0F" and the low byte.
      return "call/jmp target of " + (c.value > 0xFF ? "0F " + HexFixed(c.value & 0xFF, 2) : HexFixed(c.value, 2)) + file;
    case MaskWhy::Address: return "absolute address in an operand: " + HexFixed(c.value, 8) + "h" + file;
    case MaskWhy::Kept: break;
  }
  return std::string();
}

// The masked positions of a signature text in normal form.
std::vector<bool> MaskedPositions(std::string_view sig) {
  std::vector<bool> masked;
  for (size_t at = 0; at < sig.size(); at += 3) masked.push_back(sig.substr(at, 2) == "??");
  return masked;
}

}  // namespace

std::vector<std::string> ExplainMasks(std::string_view sig, const std::vector<TEpBytes>& files) {
  const std::vector<bool> masked = MaskedPositions(sig);
  std::vector<std::string> lines;
  for (size_t at = 0; at < masked.size();) {
    if (!masked[at]) {
      ++at;
      continue;
    }
    const Cause cause = CauseAt(at, files);
    // `end` stops at the first unmasked cell or the first cell whose cause differs.
    size_t end = at + 1;
    while (end < masked.size() && masked[end] && CauseAt(end, files) == cause) ++end;
    const size_t length = end - at;
    lines.push_back("offset " + std::to_string(at) + ", " + std::to_string(length) + (length == 1 ? " byte: " : " bytes: ") +
                    (cause.why == MaskWhy::Kept ? DiffersText(at, end, files) : CauseText(cause, files)));
    at = end;
  }
  return lines;
}

}  // namespace quillo
