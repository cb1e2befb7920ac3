/*
 * The POSIX side of the scan's file access. StatusOfPath reports what a path leads to, following
 * links. ReadOnlyFile opens a path without waiting, checks the opened descriptor, and reads at
 * offsets with pread.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "scan/file_access.h"

namespace quillo::scan {

namespace {

std::string SystemReason(int error) { return std::generic_category().message(error); }

}  // namespace

bool StatusOfPath(const std::string& path, PathStatus& out, std::string& why) {
  struct stat st;
  // stat follows symbolic links, so a link is reported as what it leads to.
  if (::stat(path.c_str(), &st) != 0) {
    const int error = errno;
    struct stat link;
    // ENOENT from stat, together with lstat finding a link, means the link itself exists but its
    // target does not.
    if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      why = "a dangling symbolic link";
    else
      why = SystemReason(error);
    return false;
  }
  // Anything that is neither a regular file nor a folder, such as a device or a pipe, is Other.
  out.kind = S_ISREG(st.st_mode) ? PathKind::File : S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::Other;
  out.size = out.kind == PathKind::File ? static_cast<uint64_t>(st.st_size) : 0;
  out.device = static_cast<uint64_t>(st.st_dev);
  out.node = static_cast<uint64_t>(st.st_ino);
  return true;
}

ReadOnlyFile::ReadOnlyFile(const std::string& path) {
  // Not blocking: opening a pipe for reading would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    problem_ = errno == ENOENT ? "cannot be read: no such file" : "cannot be opened for reading";
    return;
  }
  struct stat st;
  // The descriptor itself is checked, so what is read is what was checked, even if the path was
  // swapped after StatusOfPath.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem_ = "cannot be read: not a regular file";
    ::close(fd);
    return;
  }
  fd_ = fd;
  size_ = static_cast<uint64_t>(st.st_size);
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) ::close(fd_);
}

long long ReadOnlyFile::ReadAt(uint64_t offset, uint8_t* to, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd_, to + done, count - done, static_cast<off_t>(offset + done));
    // An interrupted call is retried rather than reported as a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // Zero bytes means the end of the file, so fewer than count come back only there.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<long long>(done);
}

}  // namespace quillo::scan
