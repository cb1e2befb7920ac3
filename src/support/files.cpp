/*
 * Implements the file helpers on top of the platform primitives. ReadFileData reads a capped span
 * into one tracked block sized with ReadBlockSize. AtomicFileWriter buffers bytes into a temporary
 * file beside the target and moves it into place only on Commit; the destructor removes it
 * otherwise. LineReader refills a 64 KiB buffer and splits lines with a sixteen-byte scan for LF,
 * CR and 0x1A, so lines may span refills.
 */
#include "support/files.h"

#include <cstddef>
#include <cstring>

#include "support/byte_lanes.h"

namespace quillo {

bool ReadBlockSize(uint64_t dataSize, unsigned addressBits, uint64_t& blockSize) {
  // Example: 32 bits give 4294967295; 64 or more give UINT64_MAX.
  const uint64_t largest = addressBits >= 64 ? UINT64_MAX : (uint64_t{1} << addressBits) - 1;
  // Written as a subtraction so that dataSize + ZeroTailBytes cannot overflow in the test.
  if (largest < ZeroTailBytes || dataSize > largest - ZeroTailBytes) return false;
  blockSize = dataSize + ZeroTailBytes;
  return true;
}

FileData ReadFileData(const std::string& path, uint64_t offset, uint64_t limit, unsigned addressBits) {
  FileData result;
  if (!IsFile(path)) return result;
  const int64_t fileSize = GetFileSize64(path);
  uint64_t size = fileSize < 0 ? 0 : static_cast<uint64_t>(fileSize);
  // Example: file 1000, offset 100, limit 500 reads 500 bytes; with limit 950 (1050 > 1000) size
  // stays 1000 and reading stops at the file's end.
  if (limit > 0 && size >= limit + offset) size = limit;
  uint64_t blockSize = 0;
  if (!ReadBlockSize(size, addressBits, blockSize)) {
    result.tooLarge = true;
    return result;
  }
  // Opened for reading only, so a read-only file needs no attribute change.
  void* file = OpenForRead(path);
  if (!file) return result;
  result.block.reset(static_cast<char*>(TrackedAlloc(static_cast<size_t>(blockSize))));
  if (result.block && (offset == 0 || SeekTo(file, offset))) {
    while (result.count < size) {
      const uint64_t left = size - result.count;
      const long long got = ReadSome(file, result.block.get() + result.count,
                                     static_cast<size_t>(left > 0x40000000 ? 0x40000000 : left));
      // A failed or empty read ends the loop; count keeps what had arrived.
      if (got <= 0) break;
      result.count += static_cast<uint64_t>(got);
    }
  }
  CloseHandleOf(file);
  return result;
}

std::string ReadFileText(const std::string& path, uint64_t limit) {
  if (!IsFile(path)) return std::string();
  FileData data = ReadFileData(path, 0, limit);
  if (!data.block) return std::string();
  return std::string(data.block.get(), static_cast<size_t>(data.count));
}

bool WriteFileData(const void* data, size_t size, const std::string& path) {
  // Empty data is refused, leaving any existing file untouched.
  if (!data || size == 0) return false;
  AtomicFileWriter writer(path);
  writer.Write(std::string_view(static_cast<const char*>(data), size));
  return writer.Commit();
}

// The temporary file sits beside the target, named with ".new~" appended.
AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)), tempPath_(path_ + ".new~") {
  handle_ = OpenForWrite(tempPath_);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (handle_) {
    CloseHandleOf(handle_);
    // A handle still open here means Commit never ran.
    RemoveFile(tempPath_);
  }
}

void AtomicFileWriter::Write(std::string_view bytes) {
  if (!ok()) return;
  buffer_.append(bytes);
  // Bytes are written out in batches of at least 64 KiB.
  if (buffer_.size() >= 65536) Flush();
}

void AtomicFileWriter::Flush() {
  // A failed write sets failed_; ok() then turns later Writes into no-ops and Commit reports
  // false.
  if (!buffer_.empty() && !WriteAll(handle_, buffer_.data(), buffer_.size())) failed_ = true;
  buffer_.clear();
}

bool AtomicFileWriter::Commit() {
  if (!handle_) return false;
  Flush();
  const bool closed = FlushAndClose(handle_);
  // Cleared so the destructor neither closes the handle again nor removes a file that replaced the
  // target.
  handle_ = nullptr;
  if (failed_ || !closed || !ReplaceFileWith(tempPath_, path_)) {
    RemoveFile(tempPath_);
    return false;
  }
  return true;
}

LineReader::LineReader(const std::string& path) {
  if (IsFile(path)) handle_ = OpenForRead(path);
  if (handle_ && Fill()) {
    // The mark is detected in the first buffer only, and pos_ skips past it.
    mark_ = TextMarkOf(std::string_view(buffer_, len_));
    pos_ = SkippedMarkLength(mark_);
  }
}

LineReader::~LineReader() {
  if (handle_) CloseHandleOf(handle_);
}

bool LineReader::Fill() {
  if (eof_ || !handle_) return false;
  const long long got = ReadSome(handle_, buffer_, sizeof buffer_);
  if (got <= 0) {
    if (got < 0) failed_ = true;
    eof_ = true;
    return false;
  }
  pos_ = 0;
  len_ = static_cast<size_t>(got);
  return true;
}

namespace {

// The first line feed, carriage return or 0x1A byte from `from` on (`end`
// when there is none): one pass, sixteen bytes at a time, where three
// searches for one byte each would read the text three times (and some C
// libraries search a byte at a time).
const char* NextLineByte(const char* from, const char* end) {
  using namespace lanes;
  for (; end - from >= static_cast<std::ptrdiff_t>(Width); from += Width) {
    const Bytes v = Load(from);
    // The three comparison masks are OR-ed, so one test finds any of the three bytes in the block.
    if (Any(Where(v == Splat('\n')) | Where(v == Splat('\r')) | Where(v == Splat(0x1A)))) break;
  }
  while (from < end && *from != '\n' && *from != '\r' && *from != 0x1A) ++from;
  return from;
}

}  // namespace

// A line is taken in pieces between CR bytes, which are dropped; a 0x1A
// byte ends the text there.
bool LineReader::Next(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    // At the end of input, a final line without a line feed is still returned once (true), and the
    // next call returns false.
    if (pos_ >= len_ && !Fill()) return any;
    any = true;
    const char* from = buffer_ + pos_;
    const char* end = buffer_ + len_;
    const char* hit = NextLineByte(from, end);
    // Each CR splits the line: the piece before it is kept, the CR dropped, and the search goes on
    // after it.
    for (; hit < end && *hit == '\r'; hit = NextLineByte(from, end)) {
      line.append(from, hit);
      from = hit + 1;
    }
    line.append(from, hit);
    if (hit < end && *hit == 0x1A) {
      eof_ = true;
      // Emptying the buffer with eof_ set makes every later call return false.
      len_ = pos_ = 0;
      return true;
    }
    // With no terminator in this buffer, pos_ reaches len_ and the loop refills, appending to the
    // same line.
    pos_ = static_cast<size_t>(hit - buffer_);
    if (hit < end) {  // the line feed
      ++pos_;
      return true;
    }
  }
}

}  // namespace quillo
