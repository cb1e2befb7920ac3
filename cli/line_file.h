// A text file read one line at a time, for the JSON lines of scan parts.
#pragma once

#include <cstdio>
#include <string>

namespace quillo::cli {

class LineFile {
 public:
  // Opens `path`; ok() is false and Problem() says why when it cannot.
  explicit LineFile(const std::string& path);
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  bool ok() const { return file_ != nullptr; }
  const std::string& Problem() const { return problem_; }
  // The next line without its line end; false at the end of the file or
  // when reading fails (then Problem() says so).
  bool Next(std::string& line);
  // The number of the line Next gave last, from 1.
  uint64_t LineNumber() const { return lineNumber_; }

 private:
  FILE* file_ = nullptr;
  char* buffer_ = nullptr;
  size_t capacity_ = 0;
  uint64_t lineNumber_ = 0;
  std::string problem_;
};

}  // namespace quillo::cli
