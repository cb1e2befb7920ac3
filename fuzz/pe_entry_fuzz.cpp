// A PE file image of any bytes: locating the entry point, its bytes as
// signature text for the editor and the multi-file window, and the entry
// point listing of the disassembly window.
#include <cstdlib>
#include <string>
#include <vector>

#include "disasm/ep_listing.h"
#include "disasm/listing.h"
#include "epsig/pe_reader.h"
#include "fuzz_support.h"
#include "support/files.h"

using namespace quillo;

namespace {

// "XX XX .. XX": upper-case hexadecimal pairs separated by single spaces.
size_t CheckPairs(const std::string& text) {
  if (text.empty()) return 0;
  if (text.size() % 3 != 2) std::abort();
  for (size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (k % 3 == 2 ? c != ' ' : !hex) std::abort();
  }
  return (text.size() + 1) / 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The file image as ReadFileData gives it: the bytes, then exactly 512
  // zero bytes, so that a read past those is caught.
  std::vector<unsigned char> image(data, data + size);
  image.resize(size + ZeroTailBytes);
  const unsigned char* bytes = image.data();

  PeEntryPoint ep;
  const bool located = LocateEntryPoint(bytes, size, ep);
  // An entry point exactly at the end is found; it just has no bytes.
  if (located && ep.fileOffset > size) std::abort();

  for (const uint64_t count : {uint64_t{1}, DefaultEpSigBytes, MaxEpSigBytes}) {
    const std::string text = EntryPointBytesText(bytes, size, count);
    if (CheckPairs(text) > count) std::abort();
    if (!text.empty() && !located) std::abort();
  }

  uint32_t start = 0;
  const std::string listed = EpBytesText(bytes, size, start);
  if (CheckPairs(listed) > 512) std::abort();
  ListSigText(listed, start);
  return 0;
}
