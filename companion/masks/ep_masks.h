// The bytes at a PE file's entry point, and which of them will change from
// one build of the program to the next even when its code does not: the
// dwords the loader relocates, the displacements of call and jmp (E8, E9) and
// of the long conditional jumps (0F 80-8F), and absolute addresses inside the
// image held in a memory operand or an immediate. Instructions are found by
// the disassembler, decoding from the entry point on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillo {

// Why a byte is masked; where fields overlap the later reason wins.
enum class MaskWhy : uint8_t { Kept, Address, Branch, Relocation };

struct TByteMask {
  MaskWhy why = MaskWhy::Kept;
  int64_t field = 0;   // where the masked field starts, from the entry point (before it when negative)
  uint32_t value = 0;  // Address: the address; Branch: the opcode (E8, E9, 0F8x); Relocation: its RVA
};

struct TMaskKinds {
  bool relocs = false;
  bool branches = false;
  bool addresses = false;
  bool Any() const { return relocs || branches || addresses; }
};

// "relocs,branches,addresses" in any order and number. False with `error`
// set for an empty list or an unknown name.
bool ParseMaskKinds(std::string_view list, TMaskKinds& kinds, std::string& error);

struct TEpBytes {
  std::string path;
  std::vector<uint8_t> bytes;    // from the entry point on; empty when the file gave none
  std::vector<TByteMask> masks;  // one per byte
  std::string warning;           // something the user should know about the masks
};

// Up to `count` bytes from the entry point of a file image, masked as `kinds`
// asks. False with `problem` set when masks are asked for a file that is not
// a 32-bit x86 PE file (the disassembler knows no other code); true with no
// bytes when the image has no entry-point bytes.
bool EpBytesOfImage(const unsigned char* image, uint64_t size, uint64_t count, TMaskKinds kinds, TEpBytes& out,
                    std::string& problem);
// The same for a file on disk; a path that is no readable file gives no bytes.
bool ReadEpBytes(const std::string& path, uint64_t count, TMaskKinds kinds, TEpBytes& out, std::string& problem);

// The bytes as signature text, the masked ones as ??.
std::string MaskedSigText(const TEpBytes& file);

}  // namespace quillo
