/*
 * Reads a path list from a file or standard input with getdelim, splitting at NUL bytes or
 * newlines, and appends the entries that are not empty. An opened file is closed by its unique_ptr
 * on every return.
 */
#include "path_lists.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quillo::cli {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

bool ReadPathList(const std::string& source, bool nul, std::vector<std::string>& out, std::string& error) {
  std::unique_ptr<FILE, FileCloser> owned;
  FILE* from = stdin;
  if (source != "-") {
    owned.reset(std::fopen(source.c_str(), "rb"));
    if (!owned) {
      error = "cannot read the list '" + source + "': " + std::strerror(errno);
      return false;
    }
    from = owned.get();
  }
  char* line = nullptr;
  size_t capacity = 0;
  ssize_t length;
  // A last entry without a delimiter still counts. End of input and a read error both stop the
  // loop; ferror below tells them apart.
  while ((length = getdelim(&line, &capacity, nul ? '\0' : '\n', from)) > 0) {
    const bool ended = line[length - 1] == (nul ? '\0' : '\n');
    // An entry that is only a delimiter is skipped: for a blank line, length 1 and ended 1.
    if (length > ended) out.emplace_back(line, static_cast<size_t>(length - ended));
  }
  std::free(line);
  if (std::ferror(from)) {
    error = "reading the list '" + source + "' failed";
    return false;
  }
  return true;
}

}  // namespace quillo::cli
