#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <random>
#include <system_error>

namespace quillo::cli {

namespace {

// As many links as the system itself follows before it gives up.
constexpr int MaxLinkHops = 40;
constexpr size_t FlushBytes = 65536;
// Tries at a free temporary name before giving up; each name has 36^8 choices.
constexpr int MaxNameTries = 100;

std::string Reason(int error) { return std::generic_category().message(error); }

// The file OUT names after its symbolic links, and what is there.
struct Target {
  std::string path;
  bool exists = false;
  struct stat st {};
};

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// False with `error` on a loop of links or a path that cannot be looked at.
// A link that leads to no file yet gives that file's path.
bool ResolveTarget(const std::string& out, Target& target, std::string& error) {
  std::string path = out;
  for (int hop = 0; hop <= MaxLinkHops; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        error = "'" + out + "' not written: " + Reason(errno);
        return false;
      }
      target.path = path;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = {path, true, st};
      return true;
    }
    char link[4096];
    const ssize_t n = ::readlink(path.c_str(), link, sizeof link);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof link) {
      error = "'" + out + "' not written: its symbolic link cannot be read";
      return false;
    }
    const std::string next(link, static_cast<size_t>(n));
    path = next[0] == '/' ? next : FolderOf(path) + "/" + next;
  }
  error = "'" + out + "' not written: too many levels of symbolic links";
  return false;
}

std::string TargetProblem(const std::string& out, const Target& target) {
  if (!target.exists) return std::string();
  const mode_t mode = target.st.st_mode;
  if (S_ISDIR(mode)) return "'" + out + "' is a folder: not written";
  if (!S_ISREG(mode)) return "'" + out + "' is not a regular file (a device, pipe or socket): not written";
  // The owner's write bit, as the editor judges read-only; and, for another
  // user's file, whether this user may write it at all.
  if ((mode & S_IWUSR) == 0 || ::access(target.path.c_str(), W_OK) != 0)
    return "'" + out + "' is read-only: not written";
  return std::string();
}

std::string RandomSuffix(std::random_device& random) {
  static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix += Letters[random() % 36];
  return suffix;
}

// Made only where no file or link is: a planted one is never followed,
// truncated or removed.
int CreateUniqueBeside(const std::string& target, std::string& temp, std::string& error) {
  std::random_device random;
  for (int attempt = 0; attempt < MaxNameTries; ++attempt) {
    const std::string name = target + ".new~" + RandomSuffix(random);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temp = name;
      return fd;
    }
    if (errno != EEXIST) {
      error = "no file can be created in its folder '" + FolderOf(target) + "': " + Reason(errno);
      return -1;
    }
  }
  error = "no free temporary name in its folder '" + FolderOf(target) + "'";
  return -1;
}

// The replaced file's owner where the system allows it, and its mode.
bool KeepOwnerAndMode(int fd, const struct stat& st) {
  if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
    [[maybe_unused]] const int ignored = ::fchown(fd, st.st_uid, st.st_gid);
  }
  return ::fchmod(fd, st.st_mode & 07777) == 0;
}

bool WriteWhole(int fd, const char* data, size_t size, int& failure) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure = n < 0 ? errno : EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string OutputProblem(const std::string& out, const std::vector<std::string>& inputs) {
  struct stat outSt;
  if (::stat(out.c_str(), &outSt) == 0)
    for (const std::string& input : inputs) {
      struct stat inSt;
      if (::stat(input.c_str(), &inSt) == 0 && inSt.st_dev == outSt.st_dev && inSt.st_ino == outSt.st_ino)
        return "OUT is the input '" + input + "' (the same file): the input is never overwritten";
    }
  Target target;
  std::string error;
  if (!ResolveTarget(out, target, error)) return error;
  return TargetProblem(out, target);
}

OutputFile::~OutputFile() {
  if (out_.empty()) return;
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool OutputFile::Open(const std::string& out, std::string& error) {
  out_ = out;
  if (out.empty()) return true;
  Target target;
  if (!ResolveTarget(out, target, error)) return false;
  if (std::string why = TargetProblem(out, target); !why.empty()) {
    error = why;
    return false;
  }
  // Past a file size limit a write then fails with EFBIG instead of ending
  // the process, so the temporary file is removed and OUT stays whole.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string why;
  fd_ = CreateUniqueBeside(target.path, temp_, why);
  if (fd_ < 0) return Fail(why, error);
  if (target.exists && !KeepOwnerAndMode(fd_, target.st))
    return Fail("its mode cannot be kept: " + Reason(errno), error);
  target_ = target.path;
  return true;
}

void OutputFile::Write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= FlushBytes) Flush();
}

void OutputFile::Flush() {
  if (buffer_.empty() || writeErrno_ != 0) {
    buffer_.clear();
    return;
  }
  if (out_.empty()) {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size()) writeErrno_ = errno ? errno : EIO;
  } else if (fd_ >= 0) {
    WriteWhole(fd_, buffer_.data(), buffer_.size(), writeErrno_);
  }
  buffer_.clear();
}

bool OutputFile::Commit(std::string& error) {
  Flush();
  if (out_.empty()) {
    if (std::fflush(stdout) != 0 && writeErrno_ == 0) writeErrno_ = errno;
    if (writeErrno_ != 0) error = "writing to standard output failed: " + Reason(writeErrno_);
    return writeErrno_ == 0;
  }
  if (fd_ < 0) return Fail("it was not opened", error);
  if (writeErrno_ == 0 && ::fsync(fd_) != 0) writeErrno_ = errno;
  if (::close(fd_) != 0 && writeErrno_ == 0) writeErrno_ = errno;
  fd_ = -1;
  if (writeErrno_ != 0) return Fail("writing failed: " + Reason(writeErrno_) + " (the disk may be full)", error);
  if (::rename(temp_.c_str(), target_.c_str()) != 0)
    return Fail("it cannot take the old file's place: " + Reason(errno), error);
  temp_.clear();
  return true;
}

bool OutputFile::Fail(const std::string& why, std::string& error) {
  error = "'" + out_ + "' not written: " + why + "; nothing was changed";
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  return false;
}

}  // namespace quillo::cli
