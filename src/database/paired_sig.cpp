#include "database/paired_sig.h"

#include <cstdint>
#include <cstring>

#include "support/byte_lanes.h"

namespace quillo {

namespace {

using lanes::Any;
using lanes::Bytes;
using lanes::Load;
using lanes::Splat;
using lanes::Where;
using lanes::Width;

constexpr size_t Block = 3 * Width;  // 16 "XX " groups: the layout's phase repeats every block

// For the bytes at `first` onwards: where the layout puts spaces (phase 2)
// and where pairs start (phase 0).
struct Phases {
  Bytes spaces, pairStarts;
};
Phases PhasesFrom(size_t first) {
  Phases p{};
  for (size_t j = 0; j < Width; ++j) {
    p.spaces[j] = (first + j) % 3 == 2 ? 0xFF : 0;
    p.pairStarts[j] = (first + j) % 3 == 0 ? 0xFF : 0;
  }
  return p;
}
const Phases ByPart[3] = {PhasesFrom(0), PhasesFrom(Width), PhasesFrom(2 * Width)};

// The running counts of up to MaxBlocks blocks; the masks are counted per
// byte lane, and a lane gains at most three a block.
constexpr size_t MaxBlocks = 255 / 3;
struct Tally {
  Bytes masks{};
  Bytes bad{};
  Bytes oddPair{};
};

// Sixteen bytes at `in` (and the byte after them, which must be readable):
// false when their spaces are not where the layout puts them; else counted
// and written upper-cased to `out`.
bool TakePart(const char* in, char* out, const Phases& phases, Tally& tally) {
  Bytes v = Load(in);
  if (Any(Where(v == Splat(' ')) ^ phases.spaces)) return false;
  v ^= Where(v - Splat('a') <= Splat(25)) & Splat(0x20);
  const Bytes masks = Where(v == Splat('?'));
  const Bytes nextMasks = Where(Load(in + 1) == Splat('?'));
  const Bytes sound = Where(v - Splat('0') <= Splat(9)) | Where(v - Splat('A') <= Splat(5)) | masks | phases.spaces;
  tally.bad |= ~sound;
  tally.masks -= masks;  // 0xFF is minus one
  tally.oddPair |= (masks ^ nextMasks) & phases.pairStarts;
  std::memcpy(out, &v, sizeof v);
  return true;
}

bool TakeBlock(const char* in, char* out, Tally& tally) {
  for (size_t part = 0; part < 3; ++part)
    if (!TakePart(in + part * Width, out + part * Width, ByPart[part], tally)) return false;
  return true;
}

// The last bytes, at most a block, in a block of "00 " groups. A last
// single character gets itself as its pair's other half, which leaves the
// pair even and the text sound or bad as it was; its mask, if it is one, is
// then taken off the count.
bool TakeRest(const char* in, size_t size, char* out, Tally& tally, size_t& extraMasks) {
  static const char Filler[Block + 2] = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0";
  char block[Block + 1];
  std::memcpy(block, Filler, sizeof block);
  std::memcpy(block, in, size);
  const bool single = size % 3 == 1;
  if (single) block[size] = block[size - 1];
  char upper[Block];
  if (!TakeBlock(block, upper, tally)) return false;
  extraMasks = single && upper[size - 1] == '?';
  std::memcpy(out, upper, size);
  return true;
}

size_t LaneSum(Bytes lanes) {
  size_t sum = 0;
  for (size_t j = 0; j < Width; ++j) sum += lanes[j];
  return sum;
}

// The whole text, one block at a time; `out` (as long as the text, may be
// the text itself) gets it upper-cased, unless it is null. The byte after a
// block is read too, so the last block is always taken as the rest.
bool TakePaired(std::string_view in, char* out, SigShape& shape) {
  const size_t size = in.size();
  char scratch[Block];
  size_t masks = 0;
  bool bad = false;
  bool oddPair = false;
  size_t extraMasks = 0;
  for (size_t i = 0; i < size;) {
    Tally tally;
    for (size_t blocks = 0; blocks < MaxBlocks && i + Block < size; ++blocks, i += Block)
      if (!TakeBlock(in.data() + i, out ? out + i : scratch, tally)) return false;
    if (i + Block >= size) {
      if (!TakeRest(in.data() + i, size - i, out ? out + i : scratch, tally, extraMasks)) return false;
      i = size;
    }
    masks += LaneSum(tally.masks);
    bad = bad || Any(tally.bad);
    oddPair = oddPair || Any(tally.oddPair);
  }
  shape.length = size / 3 * 2 + size % 3;
  shape.masks = masks - extraMasks;
  shape.badChar = bad;
  shape.halfMaskedPair = oddPair;
  return true;
}

}  // namespace

bool ReadPairedSig(std::string_view text, std::string& sig, SigShape& shape) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '?' || text[end - 1] == '\0')) --end;
  sig.assign(text.data(), end);
  return TakePaired(sig, sig.data(), shape);
}

bool PairedShape(std::string_view text, SigShape& shape) { return TakePaired(text, nullptr, shape); }

}  // namespace quillo
