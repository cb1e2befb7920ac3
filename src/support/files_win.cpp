/*
 * Implements the same file helpers with Win32 calls. File attributes answer the queries, and the
 * handles passed around are Win32 file handles cast to void*. The read-only attribute is cleared
 * before a file is deleted, copied over or replaced, so those calls are not refused.
 */
#include <windows.h>

#include "support/files.h"

namespace quillo {

namespace {

DWORD AttributesOf(const std::string& path) { return GetFileAttributesA(path.c_str()); }

// Suppresses the system's critical-error boxes for the life of the guard.
struct QuietErrors {
  // The previous mode is saved on construction and put back by the destructor, so the setting
  // never outlives the guard.
  UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  ~QuietErrors() { SetErrorMode(previous); }
};

}  // namespace

bool IsFile(const std::string& path) {
  const DWORD attr = AttributesOf(path);
  return !path.empty() && attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::string& path) {
  const DWORD attr = AttributesOf(path);
  return !path.empty() && attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsReadOnly(const std::string& path) {
  const DWORD attr = AttributesOf(path);
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY);
}

bool SetReadOnly(const std::string& path, bool readOnly) {
  const DWORD attr = AttributesOf(path);
  if (attr == INVALID_FILE_ATTRIBUTES) return false;
  const DWORD next = readOnly ? (attr | FILE_ATTRIBUTE_READONLY) : (attr & ~FILE_ATTRIBUTE_READONLY);
  return SetFileAttributesA(path.c_str(), next) != 0;
}

bool RemoveFile(const std::string& path) {
  if (!IsFile(path)) return true;
  if (IsReadOnly(path)) SetReadOnly(path, false);
  return DeleteFileA(path.c_str()) != 0;
}

bool CopyFileOver(const std::string& source, const std::string& target) {
  // Equal names are refused, because removing the target first would delete the source.
  if (source == target) return false;
  if (!RemoveFile(target)) return false;
  return CopyFileA(source.c_str(), target.c_str(), FALSE) != 0;
}

int64_t GetFileSize64(const std::string& path) {
  QuietErrors quiet;
  WIN32_FIND_DATAA found;
  // The size comes from the directory entry, and the guard keeps a missing drive from raising a
  // system box; a failed search gives -1.
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return -1;
  FindClose(search);
  // The two 32-bit halves are joined: high 1 and low 5 give 4294967301.
  return (static_cast<int64_t>(found.nFileSizeHigh) << 32) + found.nFileSizeLow;
}


void* OpenForRead(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

void* OpenForWrite(const std::string& path) {
  // The old file is deleted first, with its read-only flag cleared, so CREATE_ALWAYS is not
  // refused on a read-only target.
  RemoveFile(path);
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

long long ReadSome(void* handle, char* buffer, size_t size) {
  DWORD n = 0;
  // Gives -1 on failure; otherwise it gives the number of bytes read, which is 0 at end of file.
  if (!ReadFile(static_cast<HANDLE>(handle), buffer, static_cast<DWORD>(size), &n, nullptr)) return -1;
  return n;
}

bool SeekTo(void* handle, uint64_t offset) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(static_cast<HANDLE>(handle), to, nullptr, FILE_BEGIN) != 0;
}

bool WriteAll(void* handle, const char* data, size_t size) {
  while (size > 0) {
    // Each call writes at most 0x40000000 bytes so the count fits a DWORD, so 3 GiB goes in three
    // calls; a zero count ends the loop as failure.
    const DWORD chunk = static_cast<DWORD>(size > 0x40000000 ? 0x40000000 : size);
    DWORD n = 0;
    if (!WriteFile(static_cast<HANDLE>(handle), data, chunk, &n, nullptr) || n == 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

bool FlushAndClose(void* handle) {
  const bool flushed = FlushFileBuffers(static_cast<HANDLE>(handle)) != 0;
  return CloseHandle(static_cast<HANDLE>(handle)) != 0 && flushed;
}

void CloseHandleOf(void* handle) { CloseHandle(static_cast<HANDLE>(handle)); }

bool ReplaceFileWith(const std::string& from, const std::string& to) {
  if (IsFile(to) && IsReadOnly(to)) SetReadOnly(to, false);
  // MOVEFILE_WRITE_THROUGH returns only once the move is on disk.
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace quillo
