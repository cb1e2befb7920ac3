// The file-system calls of a scan, one system call each where the portable
// helpers take several: a scan makes them for every file of a corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillo::scan {

enum class PathKind { File, Folder, Other };

// What a path leads to, symbolic links followed.
struct PathStatus {
  PathKind kind = PathKind::Other;
  uint64_t size = 0;  // of a file
  // Together they tell a file or folder from every other, whatever the path
  // (links, "..", a second name).
  uint64_t device = 0, node = 0;
};

// False with `why` set for the user ("a dangling symbolic link", or the
// system's reason) when the path leads nowhere readable.
bool StatusOfPath(const std::string& path, PathStatus& out, std::string& why);

// A regular file opened for reading at any offset.
class ReadOnlyFile {
 public:
  // Opens `path` when it is a regular file; otherwise ok() is false and
  // Problem() says why. Never waits (a pipe put where a file was).
  explicit ReadOnlyFile(const std::string& path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool Ok() const { return fd_ >= 0; }
  const std::string& Problem() const { return problem_; }
  uint64_t Size() const { return size_; }
  // Up to `count` bytes from `offset` (fewer only at the end of the file),
  // or -1 when reading fails.
  long long ReadAt(uint64_t offset, uint8_t* to, size_t count);

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
  std::string problem_;
};

}  // namespace quillo::scan
