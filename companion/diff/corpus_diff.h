// The names two databases give the same files, compared in one pass: one
// matcher holds every distinct signature of both (a signature the two share
// is matched once), and each hit is read as the names it stands for on
// either side.
//
//   CorpusDiff corpus(oldEntries, newEntries);
//   scan each file with corpus.Matcher() (scan/file_scan.h), then
//   corpus.Compare(result.hits, change);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diff/db_entries.h"
#include "scan/sig_matcher.h"

namespace quillo::diff {

enum class Side { Old, New };

// The names of one file under each database, compared.
struct FileNameChange {
  std::vector<uint32_t> lost, gained;  // name ids, in the names' byte order
  bool oldNamed = false;               // some old entry matches the file
  bool newNamed = false;               // some new entry matches the file
};

class CorpusDiff {
 public:
  CorpusDiff(const std::vector<DbEntry>& oldEntries, const std::vector<DbEntry>& newEntries);
  CorpusDiff(const CorpusDiff&) = delete;
  CorpusDiff& operator=(const CorpusDiff&) = delete;

  // The matcher to scan files with; its hits go to Compare.
  const scan::SigMatcher& Matcher() const { return matcher_; }
  void Compare(const std::vector<scan::SigHit>& hits, FileNameChange& out) const;
  const std::string& Name(uint32_t id) const { return names_[id]; }
  // The entries of a side whose signature can match nothing (malformed):
  // like `quillo scan`, the matcher leaves them out, so they name no file.
  size_t LeftOutEntries(Side side) const { return side == Side::Old ? leftOutOld_ : leftOutNew_; }

 private:
  // Per signature of the matcher, the name ids it gives on one side.
  struct NamesBySig {
    std::vector<uint32_t> at;  // sig s: ids[at[s]] .. ids[at[s + 1]]
    std::vector<uint32_t> ids;
    void Fill(std::vector<std::pair<uint32_t, uint32_t>>& sigNames, size_t sigCount);
    void AppendNames(uint32_t sig, std::vector<uint32_t>& out) const {
      out.insert(out.end(), ids.begin() + at[sig], ids.begin() + at[sig + 1]);
    }
  };

  scan::SigMatcher matcher_{scan::SigMatcher::Streamed{}, scan::DefaultAtomLength};
  std::vector<std::string> names_;  // by id, in byte order
  NamesBySig oldNames_, newNames_;
  size_t leftOutOld_ = 0, leftOutNew_ = 0;
};

}  // namespace quillo::diff
