// Shared by the fuzz targets: a private scratch folder per process, the
// fuzzer's bytes written to a file there, and a store reset between runs.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "database/store.h"
#include "database/ui_hooks.h"
#include "support/text.h"

namespace quillo::fuzz {

// "/tmp/quillo-fuzz-PID/" (under $TMPDIR when set), created on first use and
// taken as the host's folder, so that a load finds UserDB.TXT there.
inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillo-fuzz-" + std::to_string(getpid()) + "/";
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) std::abort();
    HostFolder = path;
    return path;
  }();
  return folder;
}

// Writes the bytes to `name` in the scratch folder and returns its path.
inline std::string WriteScratchFile(const char* name, const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  return path;
}

// An empty store with the hooks' silent defaults, as at library load.
inline void FreshStore() {
  ResetStore();
  ResetUiHooks();
}

// Cuts the input at the first byte `separator`: the part before and the rest.
inline std::string_view TakePart(std::string_view& rest, char separator) {
  const size_t at = rest.find(separator);
  std::string_view part = rest.substr(0, at);
  rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
  return part;
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// A store entry by value, to compare stores before and after.
struct Entry {
  std::string name, sig;
  bool epOnly;
  int32_t rating;
  bool operator==(const Entry&) const = default;
};

// Slots from .. to-1 of the store (only the named ones when asked).
inline std::vector<Entry> StoreEntries(int32_t from, int32_t to, bool namedOnly) {
  std::vector<Entry> entries;
  for (int32_t i = from; i < to; ++i) {
    const TItem& item = Database[static_cast<size_t>(i)];
    if (namedOnly && item.Name.empty()) continue;
    entries.push_back({item.Name, item.Sig, item.EpOnly, item.Rating});
  }
  return entries;
}

}  // namespace quillo::fuzz
