/*
 * Reads a text file line by line with getline, reusing one growing buffer across calls, and counts
 * the lines it gives.
 */
#include "line_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quillo::cli {

LineFile::LineFile(const std::string& path) {
  file_ = std::fopen(path.c_str(), "rb");
  // An open failure is kept as text; ok() reports the null handle and Next then returns false.
  if (!file_) problem_ = std::strerror(errno);
}

LineFile::~LineFile() {
  if (file_) std::fclose(file_);
  std::free(buffer_);
}

bool LineFile::Next(std::string& line) {
  if (!file_) return false;
  const ssize_t length = getline(&buffer_, &capacity_, file_);
  if (length < 0) {
    if (std::ferror(file_)) problem_ = "reading failed";
    return false;
  }
  ++lineNumber_;
  const bool ended = length > 0 && buffer_[length - 1] == '\n';
  // Subtracting `ended` drops only a final '\n'; a last line without one keeps every byte.
  line.assign(buffer_, static_cast<size_t>(length - ended));
  return true;
}

}  // namespace quillo::cli
