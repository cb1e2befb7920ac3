/*
 * Implements the file helpers with POSIX calls. Queries go through stat, and open files travel as
 * opaque handles that wrap a descriptor. A handle from OpenForRead or OpenForWrite is used by
 * ReadSome, SeekTo and WriteAll, and ends in FlushAndClose or CloseHandleOf.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "support/files.h"

namespace quillo {

namespace {
bool StatOf(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }
// Descriptor 0 becomes handle 1 rather than null, and a failed open (-1) gives null; ToFd
// subtracts the one again.
void* ToHandle(int fd) { return fd < 0 ? nullptr : reinterpret_cast<void*>(static_cast<intptr_t>(fd) + 1); }
int ToFd(void* handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1); }
}  // namespace

bool IsFile(const std::string& path) {
  struct stat st;
  return !path.empty() && StatOf(path, st) && !S_ISDIR(st.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool IsReadOnly(const std::string& path) {
  struct stat st;
  return StatOf(path, st) && (st.st_mode & S_IWUSR) == 0;
}

bool SetReadOnly(const std::string& path, bool readOnly) {
  struct stat st;
  if (!StatOf(path, st)) return false;
  // Setting read-only clears every write bit, and undoing it restores only the owner's, so 0644
  // becomes 0444 and then 0644 again.
  const mode_t mode = readOnly ? (st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
  return ::chmod(path.c_str(), mode) == 0;
}

bool RemoveFile(const std::string& path) {
  // A missing path or a folder counts as already removed.
  if (!IsFile(path)) return true;
  if (IsReadOnly(path)) SetReadOnly(path, false);
  return ::unlink(path.c_str()) == 0;
}

bool CopyFileOver(const std::string& source, const std::string& target) {
  // Equal names are refused, because removing the target would delete the source before it is
  // read.
  if (source == target) return false;
  if (!RemoveFile(target)) return false;
  FileData data = ReadFileData(source, 0, 0);
  if (!IsFile(source) || !data.block) return false;
  void* out = OpenForWrite(target);
  if (!out) return false;
  const bool written = WriteAll(out, data.block.get(), static_cast<size_t>(data.count));
  return FlushAndClose(out) && written;
}

int64_t GetFileSize64(const std::string& path) {
  struct stat st;
  if (path.empty() || !StatOf(path, st)) return -1;
  return static_cast<int64_t>(st.st_size);
}


void* OpenForRead(const std::string& path) { return ToHandle(::open(path.c_str(), O_RDONLY)); }

void* OpenForWrite(const std::string& path) {
  return ToHandle(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
}

long long ReadSome(void* handle, char* buffer, size_t size) { return ::read(ToFd(handle), buffer, size); }

bool SeekTo(void* handle, uint64_t offset) {
  return ::lseek(ToFd(handle), static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool WriteAll(void* handle, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(ToFd(handle), data, size);
    // A zero-byte write counts as failure, so the loop cannot spin forever.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool FlushAndClose(void* handle) {
  const int fd = ToFd(handle);
  // Close runs even when sync fails, and either failure gives false.
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

void CloseHandleOf(void* handle) { ::close(ToFd(handle)); }

bool ReplaceFileWith(const std::string& from, const std::string& to) {
  if (IsFile(to) && IsReadOnly(to)) SetReadOnly(to, false);
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace quillo
