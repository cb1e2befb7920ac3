// A user database made ready for scanning: the matcher of its named entries
// and, by matcher index, each one's name and entry number (its slot when the
// file is loaded).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/sig_matcher.h"
#include "scan_parts.h"

namespace quillo::cli {

class ScanDatabase {
 public:
  // Reads a database file straight into the matcher: no store, no rating.
  // False with `error` set when the file is missing or cannot be read.
  bool Load(const std::string& path, std::string& error);
  // The named slots of the store, as they are.
  void LoadStore();

  const scan::SigMatcher& Matcher() const { return matcher_; }
  size_t Size() const { return entries_.size(); }
  std::string_view Name(uint32_t sig) const;
  uint32_t Entry(uint32_t sig) const { return entries_[sig]; }
  // A fingerprint of every named entry's slot, name, signature and
  // ep_only flag: two parts of a scan merge only when theirs agree.
  uint64_t Print() const { return print_; }

 private:
  void Add(uint32_t entry, std::string_view name, std::string_view sig, bool epOnly);

  scan::SigMatcher matcher_{scan::SigMatcher::Streamed{}, scan::DefaultAtomLength};
  std::vector<uint32_t> entries_;
  std::string names_;              // all names, back to back
  std::vector<size_t> nameStarts_;  // per signature, and the end
  uint64_t print_ = FnvSeed;
};

}  // namespace quillo::cli
