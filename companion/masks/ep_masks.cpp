/*
 * Reads up to a requested number of bytes from a PE file's entry point and gives each byte a
 * TByteMask saying whether, and why, it is masked. ReadEpBytes loads a file and hands its image to
 * EpBytesOfImage. That function copies the window, then runs MarkOperands over a padded copy of it
 * for branches and addresses, and MarkRelocations for base relocations. Both write through
 * MarkField into the same masks vector, so where fields overlap the mark written last stands.
 * MaskedSigText turns the marked window into signature text.
 */
#include "masks/ep_masks.h"

#include <algorithm>

#include "disasm/decoder.h"
#include "disasm/listing.h"
#include "epsig/pe_reader.h"
#include "masks/pe_relocs.h"
#include "support/files.h"

namespace quillo {

namespace {

// Marks the bytes of a field that lie inside the window.
void MarkField(std::vector<TByteMask>& masks, int64_t field, int64_t width, MaskWhy why, uint32_t value) {
  const int64_t size = static_cast<int64_t>(masks.size());
  // A field may start before the window (negative, as a relocation straddling the entry point) or
  // run past its end; only bytes in [0, size) are marked, each keeping the field's start. E.g.
  // field -2, width 4 marks bytes 0 and 1.
  for (int64_t at = std::max<int64_t>(field, 0); at < field + width && at < size; ++at)
    masks[static_cast<size_t>(at)] = TByteMask{why, field, value};
}

bool IsRelativeBranch(const TDecodedInstr& d) {
  // A two-byte opcode 0F 80-8F is a long conditional jump; a one-byte E8 or E9 is call or jmp. No
  // other opcode counts as a relative branch here.
  return d.TwoByte ? (d.Opcode & 0xF0) == 0x80 : d.Opcode == 0xE8 || d.Opcode == 0xE9;
}

// Unsigned subtraction makes one comparison test imageBase <= value < imageBase + sizeOfImage:
// with base 400000h and size 10000h, 405000h gives 5000h (inside) while 3FFFFFh wraps to a huge
// number (outside).
bool InsideImage(uint32_t value, const TPeLayout& layout) { return value - layout.imageBase < layout.sizeOfImage; }

// Walks the window's instructions from its first byte; `code` holds the
// window and enough bytes after it for the last instruction to decode.
void MarkOperands(const uint8_t* code, std::vector<TByteMask>& masks, TMaskKinds kinds, const TPeLayout& layout) {
  for (size_t at = 0; at < masks.size();) {
    TDecodedInstr d{};
    // Decoding resumes at each instruction's end, so the last instruction may reach past the
    // window into the slack that `code` carries.
    const uint32_t length = DecodeInstruction(code + at, d, false);
    const int64_t start = static_cast<int64_t>(at);
    if (IsRelativeBranch(d) && d.ImmBits) {
      // The value records the opcode, a two-byte one as 0F00h | opcode (0F 85 gives 0F85h), so it
      // can be told apart by being above FFh.
      if (kinds.branches)
        MarkField(masks, start + d.ImmAt, d.ImmBits / 8, MaskWhy::Branch, d.TwoByte ? 0x0F00u | d.Opcode : d.Opcode);
    } else if (kinds.addresses) {
      if (d.DispBits == 32 && InsideImage(d.Disp, layout))
        MarkField(masks, start + d.DispAt, 4, MaskWhy::Address, d.Disp);
      // Only the first four bytes of an immediate of 32 bits or more are marked.
      if (d.ImmBits >= 32 && InsideImage(d.Imm, layout))
        MarkField(masks, start + d.ImmAt, 4, MaskWhy::Address, d.Imm);
    }
    at += length;
  }
}

void MarkRelocations(const unsigned char* image, uint64_t size, const TPeLayout& layout, const PeEntryPoint& ep,
                     TEpBytes& out) {
  bool damaged = false;
  for (const TBaseRelocation& r : ReadBaseRelocations(image, size, layout, ep.sections, damaged)) {
    // RvaToOffset gives the field's file offset; subtracting the entry point's file offset puts it
    // in window coordinates, negative when it lies before the entry point.
    const int64_t field = static_cast<int64_t>(RvaToOffset(ep.sections, r.rva)) - ep.fileOffset;
    MarkField(out.masks, field, r.width, MaskWhy::Relocation, r.rva);
  }
  // The relocations read before the damage have already been marked above.
  if (damaged) out.warning = "the base relocation table is damaged; only the relocations before the damage are masked";
}

}  // namespace

bool ParseMaskKinds(std::string_view list, TMaskKinds& kinds, std::string& error) {
  TMaskKinds parsed;
  size_t from = 0;
  // The <= reads the name after the last comma too; an empty list, or a doubled or trailing comma,
  // yields an empty name, which is unknown and fails.
  while (from <= list.size()) {
    const size_t comma = std::min(list.find(',', from), list.size());
    const std::string_view name = list.substr(from, comma - from);
    if (name == "relocs") parsed.relocs = true;
    else if (name == "branches") parsed.branches = true;
    else if (name == "addresses") parsed.addresses = true;
    else {
      error = "unknown mask '" + std::string(name) + "' (relocs, branches or addresses)";
      return false;
    }
    from = comma + 1;
  }
  // `kinds` is written only when every name parsed.
  kinds = parsed;
  return true;
}

bool EpBytesOfImage(const unsigned char* image, uint64_t size, uint64_t count, TMaskKinds kinds, TEpBytes& out,
                    std::string& problem) {
  out.bytes.clear();
  out.masks.clear();
  out.warning.clear();
  PeEntryPoint ep;
  // An image with no locatable entry point is not an error: true with no bytes.
  if (!LocateEntryPoint(image, size, ep)) return true;
  TPeLayout layout;
  // The layout is required only when masks are asked for; without masks any image with an entry
  // point gives its bytes.
  if (kinds.Any() && (!ReadPeLayout(image, size, layout) || layout.machine != MachineI386 || layout.magic != Pe32Magic)) {
    problem = "masks need a 32-bit x86 PE file (machine 14Ch, PE32), which this is not";
    return false;
  }
  const uint64_t available = size - ep.fileOffset;
  const size_t n = static_cast<size_t>(std::min(count, available));
  out.bytes.assign(image + ep.fileOffset, image + ep.fileOffset + n);
  out.masks.assign(n, TByteMask{});
  if (!kinds.Any() || n == 0) return true;

  if (kinds.branches || kinds.addresses) {
    // The window, the file's bytes after it, then zeros: the last
    // instruction may run past the window and decodes as in the file.
    std::vector<uint8_t> code(image + ep.fileOffset, image + ep.fileOffset + std::min<uint64_t>(available, n + ListingSlack));
    // The buffer always holds n + ListingSlack bytes, zero-filled where the file ended sooner.
    code.resize(n + ListingSlack, 0);
    MarkOperands(code.data(), out.masks, kinds, layout);
  }
  // Relocations are marked after operands, so where both cover a byte the relocation is its
  // reason.
  if (kinds.relocs) MarkRelocations(image, size, layout, ep, out);
  return true;
}

bool ReadEpBytes(const std::string& path, uint64_t count, TMaskKinds kinds, TEpBytes& out, std::string& problem) {
  out = TEpBytes{};
  out.path = path;
  if (!IsFile(path)) return true;
  const FileData data = ReadFileData(path, 0, 0);  // freed on every path by its owner
  if (!data.block) return true;
  return EpBytesOfImage(data.bytes(), data.count, count, kinds, out, problem);
}

std::string MaskedSigText(const TEpBytes& file) {
  std::string text;
  text.reserve(file.bytes.size() * 3);
  for (size_t i = 0; i < file.bytes.size(); ++i) {
    if (i) text.push_back(' ');
    // One cell per byte, separated by single spaces: the three-characters-a-cell form that
    // mask_explain steps through.
    text += file.masks[i].why == MaskWhy::Kept ? HexFixed(file.bytes[i], 2) : "??";
  }
  return text;
}

}  // namespace quillo
