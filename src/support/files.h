// Whole-file helpers. One interface, two implementations with the same
// behaviour: files_win.cpp (the DLL) and files_posix.cpp (native tests).
// Paths go to the system unchanged. No helper shows a message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/text_mark.h"
#include "support/tracked.h"

namespace quillo {

bool IsFile(const std::string& path);  // exists and is not a folder
bool IsFolder(const std::string& path);
bool IsReadOnly(const std::string& path);
// Sets or clears only the read-only attribute; false when it cannot.
bool SetReadOnly(const std::string& path, bool readOnly);
// True when no file is left at the path (a read-only file is made writable first).
bool RemoveFile(const std::string& path);
// False for identical path texts; otherwise removes the target and copies.
bool CopyFileOver(const std::string& source, const std::string& target);
// Size in bytes, or -1 when no file matches.
int64_t GetFileSize64(const std::string& path);

// The zero bytes that always follow the bytes read.
constexpr uint64_t ZeroTailBytes = 512;
// The width of this build's address space.
constexpr unsigned AddressBits = sizeof(size_t) * 8;

// The size of a block holding `dataSize` bytes and the zero tail, in an
// address space of `addressBits` bits (1 to 64); false when no such block can
// exist there.
bool ReadBlockSize(uint64_t dataSize, unsigned addressBits, uint64_t& blockSize);

struct FileData {
  TrackedPtr block;  // the bytes read, then at least 512 zero bytes; null on failure
  uint64_t count = 0;
  bool tooLarge = false;  // refused: the file does not fit the address space
  const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(block.get()); }
};
// Reads up to `limit` bytes (0: the whole file) from `offset`; never more
// than the block holds. `addressBits` is for tests of narrower builds.
FileData ReadFileData(const std::string& path, uint64_t offset, uint64_t limit,
                      unsigned addressBits = AddressBits);
// The first `limit` bytes (0: all) as a string; empty when the path is no file.
std::string ReadFileText(const std::string& path, uint64_t limit);
// Replaces the file with the bytes, whole or not at all: the bytes go to a
// temporary file beside it that then takes the file's place. Nothing happens
// for size 0. True when the file now holds the bytes.
bool WriteFileData(const void* data, size_t size, const std::string& path);

// Streams lines to a file that replaces the target only when complete.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string path);
  ~AtomicFileWriter();  // discards an unfinished file
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
  bool ok() const { return handle_ != nullptr && !failed_; }
  void Write(std::string_view bytes);
  // Flushes, closes and moves the file into place. False when anything failed;
  // the target is then as it was.
  bool Commit();

 private:
  std::string path_;
  std::string tempPath_;
  void* handle_ = nullptr;
  bool failed_ = false;
  std::string buffer_;
  void Flush();
};

// Reads a file line by line without holding it whole. A line ends at LF; CR
// bytes are dropped; a 0x1A byte ends the text. A UTF-8 byte-order mark at
// the very start is skipped; mark() tells which mark the file began with.
class LineReader {
 public:
  explicit LineReader(const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  bool ok() const { return handle_ != nullptr; }
  TextMark mark() const { return mark_; }
  // False at the end of the text (or when a read fails).
  bool Next(std::string& line);
  bool failed() const { return failed_; }

 private:
  void* handle_ = nullptr;
  char buffer_[65536];
  size_t pos_ = 0;
  size_t len_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  TextMark mark_ = TextMark::None;
  bool Fill();
};

// Platform primitives under the classes above.
void* OpenForRead(const std::string& path);
void* OpenForWrite(const std::string& path);  // create/truncate, exclusive write
long long ReadSome(void* handle, char* buffer, size_t size);  // -1 on failure
bool SeekTo(void* handle, uint64_t offset);
bool WriteAll(void* handle, const char* data, size_t size);
bool FlushAndClose(void* handle);
void CloseHandleOf(void* handle);
// Moves `from` over `to`, replacing it (read-only target made writable first).
bool ReplaceFileWith(const std::string& from, const std::string& to);

}  // namespace quillo
