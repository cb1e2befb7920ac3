// Listing the files under the paths given to a scan: folders are walked
// recursively in name order, symbolic links are followed, and each folder is
// entered once, so a link that leads back into its own walk ends there.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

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
  bool Visit(const std::string& path, int set, std::vector<std::string>& chain);
  void AddFile(const std::string& path, const std::string& canonical, int set);
  void Walk(const std::string& folder, const std::string& canonical, int set, std::vector<std::string>& chain);

  std::vector<CorpusFile> files_;
  std::vector<WalkNote> notes_;
  std::set<std::string> seen_;  // canonical paths of every folder and file met
};

}  // namespace quillo::scan
