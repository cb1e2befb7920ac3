// Listing the files under the paths given to a scan: folders are walked
// recursively in name order, symbolic links are followed, and each file and
// folder is taken once whatever the way to it, so a link that leads back
// into its own walk ends there.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "scan/file_access.h"

namespace quillo::scan {

struct CorpusFile {
  std::string path;
  uint64_t size = 0;
  int set = 0;  // the number given to Add
};

// A path that was passed over, and why (for the user).
struct WalkNote {
  std::string path;
  std::string what;
};

class CorpusWalk {
 public:
  // Adds the files at or under `path` that no earlier Add listed, marked
  // with `set`. False when `path` itself cannot be read.
  bool Add(const std::string& path, int set);
  const std::vector<CorpusFile>& Files() const { return files_; }
  const std::vector<WalkNote>& Notes() const { return notes_; }

 private:
  struct FileId {
    uint64_t device = 0, node = 0;
    bool operator==(const FileId&) const = default;
    auto operator<=>(const FileId&) const = default;
  };
  bool Visit(const std::string& path, int set, std::vector<FileId>& chain);
  void Walk(const std::string& folder, FileId id, int set, std::vector<FileId>& chain);

  std::vector<CorpusFile> files_;
  std::vector<WalkNote> notes_;
  std::set<FileId> seen_;  // every file and folder met
};

}  // namespace quillo::scan
