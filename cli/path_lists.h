// Lists of paths given in a file or on standard input (--files-from), as
// `find` writes them: one path a line, or NUL-separated (`find -print0`).
#pragma once

#include <string>
#include <vector>

namespace quillo::cli {

// Appends the paths listed in `source` ("-" for standard input) to `out`,
// split at NUL bytes when `nul` is set and at line ends otherwise; empty
// entries are skipped. False with `error` set when the list cannot be read.
bool ReadPathList(const std::string& source, bool nul, std::vector<std::string>& out, std::string& error);

}  // namespace quillo::cli
