/*
 * CorpusWalk::Add visits a path through Visit and Walk. Each call keeps chain, the stack of
 * folders on the current descent, which catches links that lead back into it. The shared seen_ set
 * makes a file or folder that is reached again by any way be taken only once across every Add.
 */
#include "scan/corpus_walk.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quillo::scan {

namespace fs = std::filesystem;

bool CorpusWalk::Add(const std::string& path, int set) {
  // Each Add starts with an empty chain, so loops are judged only within this descent.
  std::vector<FileId> chain;
  return Visit(path, set, chain);
}

bool CorpusWalk::Visit(const std::string& path, int set, std::vector<FileId>& chain) {
  PathStatus status;
  std::string why;
  if (!StatusOfPath(path, status, why)) {
    notes_.push_back({path, "cannot be read: " + why});
    return false;
  }
  const FileId id{status.device, status.node};
  // Folders skip the seen_ test here; Walk makes it after its own loop check.
  if (status.kind == PathKind::Folder) {
    Walk(path, id, set, chain);
    return true;
  }
  // A non-folder already met is passed over quietly. Only the first visit adds it to files_ or
  // writes a note.
  if (!seen_.insert(id).second) return true;
  if (status.kind != PathKind::File)
    notes_.push_back({path, "skipped: not a regular file"});
  else
    files_.push_back({path, status.size, set});
  return true;
}

void CorpusWalk::Walk(const std::string& folder, FileId id, int set, std::vector<FileId>& chain) {
  // The chain check comes before seen_, so a loop is noted rather than silently skipped as already
  // seen.
  if (std::find(chain.begin(), chain.end(), id) != chain.end()) {
    notes_.push_back({folder, "skipped: a symbolic link back into its own folder (a loop)"});
    return;
  }
  if (!seen_.insert(id).second) return;  // reached before by another way
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  if (ec) {
    notes_.push_back({folder, "cannot be opened: " + ec.message()});
    return;
  }
  std::vector<std::string> entries;
  // A failed increment stops the listing, but the entries gathered so far are still visited.
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    entries.push_back(it->path().string());
  }
  if (ec) notes_.push_back({folder, "listing stopped part way: " + ec.message()});
  // Sorting gives the name order.
  std::sort(entries.begin(), entries.end());
  chain.push_back(id);
  for (const std::string& entry : entries) Visit(entry, set, chain);
  chain.pop_back();
}

}  // namespace quillo::scan
