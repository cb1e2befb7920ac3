// A PE file image of any bytes through quillo epsig's masks: the base
// relocations, the masked entry-point bytes for each choice of masks, and
// the explanation of a signature merged from two maskings. Every byte has
// one mask of a kind that was asked, and the explanation's runs cover the
// signature's masked bytes exactly, in order.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "epsig/merge.h"
#include "epsig/pe_reader.h"
#include "masks/ep_masks.h"
#include "masks/mask_explain.h"
#include "masks/pe_relocs.h"
#include "support/files.h"

using namespace quillo;

namespace {

void CheckRelocations(const unsigned char* image, uint64_t size) {
  TPeLayout layout;
  PeEntryPoint ep;
  if (!ReadPeLayout(image, size, layout) || !LocateEntryPoint(image, size, ep)) return;
  bool damaged = false;
  const std::vector<TBaseRelocation> relocs = ReadBaseRelocations(image, size, layout, ep.sections, damaged);
  // Each entry takes two bytes of the directory, a block header eight.
  if (relocs.size() > layout.relocSize / 2) std::abort();
  for (const TBaseRelocation& r : relocs)
    if (r.width != 2 && r.width != 4 && r.width != 8) std::abort();
}

bool Asked(MaskWhy why, TMaskKinds kinds) {
  switch (why) {
    case MaskWhy::Kept: return true;
    case MaskWhy::Address: return kinds.addresses;
    case MaskWhy::Branch: return kinds.branches;
    case MaskWhy::Relocation: return kinds.relocs;
  }
  return false;
}

// The masked bytes of one file, checked against the image; false when the
// file cannot be masked.
bool Masked(const unsigned char* image, uint64_t size, uint64_t count, TMaskKinds kinds, TEpBytes& out) {
  std::string problem;
  out.path = "f" + std::to_string(kinds.relocs) + std::to_string(kinds.branches) + std::to_string(kinds.addresses);
  if (!EpBytesOfImage(image, size, count, kinds, out, problem)) {
    if (problem.empty() || !kinds.Any()) std::abort();
    return false;
  }
  if (out.bytes.size() > count || out.masks.size() != out.bytes.size()) std::abort();
  PeEntryPoint ep;
  if (!out.bytes.empty() && (!LocateEntryPoint(image, size, ep) || ep.fileOffset + out.bytes.size() > size ||
                             !std::equal(out.bytes.begin(), out.bytes.end(), image + ep.fileOffset)))
    std::abort();
  for (const TByteMask& m : out.masks)
    if (!Asked(m.why, kinds)) std::abort();
  const std::string text = MaskedSigText(out);
  if (text.size() != (out.bytes.empty() ? 0 : out.bytes.size() * 3 - 1)) std::abort();
  return true;
}

// "offset N, L byte(s): reason" for every run; the runs tile the masks.
void CheckExplanation(const std::string& sig, const std::vector<TEpBytes>& files) {
  std::vector<bool> covered((sig.size() + 1) / 3, false);
  size_t next = 0;
  for (const std::string& line : ExplainMasks(sig, files)) {
    size_t offset = 0, length = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "offset %zu, %zu byte%n", &offset, &length, &used) != 2 || used == 0) std::abort();
    const std::string after = line.substr(static_cast<size_t>(used));
    const std::string colon = length == 1 ? ": " : "s: ";
    if (after.compare(0, colon.size(), colon) != 0 || after.size() == colon.size() || offset < next || length == 0 ||
        offset + length > covered.size())
      std::abort();
    for (size_t at = offset; at < offset + length; ++at) covered[at] = true;
    next = offset + length;
  }
  for (size_t at = 0; at < covered.size(); ++at)
    if (covered[at] != (sig.compare(at * 3, 2, "??") == 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte picks two maskings and the window's length; the rest is the file.
  const uint8_t pick = data[0];
  const uint64_t count = 1 + ((pick >> 6) * 40);
  const TMaskKinds first{(pick & 1) != 0, (pick & 2) != 0, (pick & 4) != 0};
  const TMaskKinds second{(pick & 8) != 0, (pick & 16) != 0, (pick & 32) != 0};
  // The file image as ReadFileData gives it: the bytes, then zeros.
  std::vector<unsigned char> image(data + 1, data + size);
  const uint64_t fileSize = size - 1;
  image.resize(fileSize + ZeroTailBytes);

  CheckRelocations(image.data(), fileSize);
  std::vector<TEpBytes> files(2);
  const bool a = Masked(image.data(), fileSize, count, first, files[0]);
  const bool b = Masked(image.data(), fileSize, count, second, files[1]);
  if (!a || !b) return 0;
  const std::string sig = MergeSigs(MergeSigs("", MaskedSigText(files[0]), true), MaskedSigText(files[1]), true);
  CheckExplanation(sig, files);
  return 0;
}
