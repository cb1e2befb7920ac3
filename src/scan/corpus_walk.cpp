/*
 * Builds a list of files from the paths handed to Add, and records in notes each path it passes
 * over and why. Add starts Visit with an empty chain. Visit resolves the path's status and its
 * canonical form, then hands folders to Walk and everything else to AddFile. Walk calls Visit
 * again for each entry. The seen set lasts across Add calls, so a file or folder already reached
 * by an earlier route or an earlier Add is skipped without a note.
 */
#include "scan/corpus_walk.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quillo::scan {

namespace fs = std::filesystem;

namespace {

std::string CanonicalOf(const fs::path& path, std::error_code& ec) { return fs::canonical(path, ec).string(); }

// The status of what `path` leads to, or why it cannot be had.
bool StatusOf(const fs::path& path, fs::file_status& status, std::string& why) {
  std::error_code ec;
  status = fs::status(path, ec);
  if (!ec && fs::exists(status)) return true;
  // fs::status follows links, so a failure here may only mean that a link's target is gone; the
  // link's own status tells these two cases apart.
  std::error_code linkEc;
  if (fs::is_symlink(fs::symlink_status(path, linkEc)) && (!ec || ec == std::errc::no_such_file_or_directory))
    why = "cannot be read: a dangling symbolic link";
  else
    why = "cannot be read: " + (ec ? ec.message() : std::string("no such file or folder"));
  return false;
}

}  // namespace

bool CorpusWalk::Add(const std::string& path, int set) {
  // The chain holds the canonical paths of the folders being walked right now, so each Add starts
  // with none.
  std::vector<std::string> chain;
  return Visit(path, set, chain);
}

bool CorpusWalk::Visit(const std::string& path, int set, std::vector<std::string>& chain) {
  fs::file_status status;
  std::string why;
  if (!StatusOf(path, status, why)) {
    notes_.push_back({path, why});
    return false;
  }
  std::error_code ec;
  const std::string canonical = CanonicalOf(path, ec);
  if (ec) {
    notes_.push_back({path, "cannot be read: " + ec.message()});
    return false;
  }
  if (fs::is_directory(status))
    Walk(path, canonical, set, chain);
  else
    AddFile(path, canonical, set);
  return true;
}

void CorpusWalk::AddFile(const std::string& path, const std::string& canonical, int set) {
  if (!seen_.insert(canonical).second) return;
  std::error_code ec;
  if (!fs::is_regular_file(fs::status(path, ec))) {
    notes_.push_back({path, "skipped: not a regular file"});
    return;
  }
  const uintmax_t size = fs::file_size(path, ec);
  files_.push_back({path, ec ? 0 : static_cast<uint64_t>(size), set});
}

void CorpusWalk::Walk(const std::string& folder, const std::string& canonical, int set,
                      std::vector<std::string>& chain) {
  // This check must come before the seen_ check, because every folder in the chain is already in
  // seen_ and the loop note would otherwise never be written.
  if (std::find(chain.begin(), chain.end(), canonical) != chain.end()) {
    notes_.push_back({folder, "skipped: a symbolic link back into its own folder (a loop)"});
    return;
  }
  if (!seen_.insert(canonical).second) return;  // reached before by another way
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  if (ec) {
    notes_.push_back({folder, "cannot be opened: " + ec.message()});
    return;
  }
  std::vector<fs::path> entries;
  for (; it != end; it.increment(ec)) {
    if (ec) break;
    entries.push_back(it->path());
  }
  if (ec) notes_.push_back({folder, "listing stopped part way: " + ec.message()});
  // Sorting makes the walk follow name order rather than the order in which the file system lists
  // entries.
  std::sort(entries.begin(), entries.end());
  chain.push_back(canonical);
  for (const fs::path& entry : entries) Visit(entry.string(), set, chain);
  chain.pop_back();
}

}  // namespace quillo::scan
