// The settings as the registry may hold them: each value's bytes of any
// length and content (embedded zeros, no zero at all, more than the buffer
// holds) read as text, loaded into the options record, then saved and loaded
// again. The input holds the values in table order, separated by line ends.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "fuzz_support.h"
#include "options/options.h"
#include "options/value_text.h"

using namespace quillo;

namespace {

const char* const kNames[] = {"FontName", "FontSize", "FontHeight", "OnTop", "DownloadUrl"};

// The registry's answer for a value of these bytes: refused when they do not
// fit the caller's room, as RegQueryValueEx does.
std::string TextOfValue(std::string_view bytes, bool missing) {
  return ReadValueText([&](unsigned char* buffer, uint32_t* size) {
    if (missing || bytes.size() > *size) return false;
    if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
    *size = static_cast<uint32_t>(bytes.size());
    return true;
  });
}

bool SameSaved(const TOptions& a, const TOptions& b) {
  return a.FontName == b.FontName && a.FontSize == b.FontSize && a.FontHeight == b.FontHeight && a.OnTop == b.OnTop;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t missingBits = data[0];
  std::string_view rest = fuzz::AsText(data + 1, size - 1);
  std::map<std::string, std::string> registry;
  for (int k = 0; k < 5; ++k) {
    const std::string text = TextOfValue(fuzz::TakePart(rest, '\n'), missingBits & (1 << k));
    if (text.size() >= ValueBufferSize || text.find('\0') != std::string::npos) std::abort();
    registry[kNames[k]] = text;
  }
  TSettingsStore store;
  store.Read = [&](const char* name) { return registry[name]; };
  TOptions loaded;
  LoadOptions(store, loaded);

  // What a save writes loads back as the same settings.
  std::map<std::string, std::string> written;
  TSettingsStore out;
  out.Write = [&](const char* name, const std::string& text) { return written[name] = text, true; };
  out.Read = [&](const char* name) { return written[name]; };
  if (!SaveOptions(out, loaded)) std::abort();
  TOptions again;
  LoadOptions(out, again);
  if (!SameSaved(loaded, again)) std::abort();
  return 0;
}
