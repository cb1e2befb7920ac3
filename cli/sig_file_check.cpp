#include "sig_file_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "scan/file_access.h"
#include "support/text_mark.h"

namespace quillo::cli {

namespace {

constexpr char EndOfText = 0x1A;
constexpr size_t PieceBytes = 65536;

// How a file's text splits into the reader's lines, from one pass over it.
struct TextShape {
  uint64_t line = 1;            // the line being read (from 1)
  uint64_t longLine = 0;        // the first line longer than MaxSigFileLine
  uint64_t stopLine = 0;        // the line of the first 0x1A byte, 0 for none
  uint64_t bytesAfterStop = 0;
  uint64_t headersAfterStop = 0;
  bool textAfterStop = false;   // more than blanks and 0x1A bytes after it
  uint64_t loneCrs = 0;         // runs of CR followed by text, not by LF
  uint64_t firstLoneCrLine = 0;
  uint64_t joinedHeaders = 0;   // "[" headers that a lone CR joined to a line
};

// Follows the text as the reader splits it: runs of plain text between the
// CR, LF and 0x1A bytes are taken whole (found with memchr), so a pass
// costs little beside the reader's own.
class TextShapeReader {
 public:
  // False once a line is too long: the rest need not be read.
  bool Feed(const char* bytes, size_t count);
  const TextShape& Shape() const { return shape_; }

 private:
  void Plain(const char* run, size_t count);
  void Special(char c);
  void Tail(char c);

  TextShape shape_;
  uint64_t lineLength_ = 0;
  bool pendingCr_ = false;  // CR bytes read, not yet followed by anything
  bool lineStart_ = true;   // only spaces since the line began
  bool joined_ = false;     // the line began at a lone CR
  bool stopped_ = false;    // past the first 0x1A byte
};

const char* Find(const char* from, const char* end, char c) {
  const void* at = std::memchr(from, c, static_cast<size_t>(end - from));
  return at ? static_cast<const char*>(at) : end;
}

bool TextShapeReader::Feed(const char* bytes, size_t count) {
  const char* at = bytes;
  const char* const end = bytes + count;
  while (at < end && !stopped_) {
    const char* lineEnd = Find(at, end, '\n');
    const char* stop = Find(at, lineEnd, EndOfText);
    while (at < stop) {
      const char* cr = Find(at, stop, '\r');
      Plain(at, static_cast<size_t>(cr - at));
      at = cr;
      if (cr < stop) Special(*at++);
    }
    if (at < end) Special(*at++);
  }
  for (; at < end; ++at) Tail(*at);
  return shape_.longLine == 0;
}

void TextShapeReader::Plain(const char* run, size_t count) {
  if (count == 0) return;
  if (pendingCr_) {
    pendingCr_ = false;
    if (++shape_.loneCrs == 1) shape_.firstLoneCrLine = shape_.line;
    lineStart_ = joined_ = true;
  }
  // A header line is one whose first byte after spaces is "[".
  for (size_t i = 0; lineStart_ && i < count; ++i)
    if (run[i] != ' ') {
      lineStart_ = false;
      if (run[i] == '[' && joined_) ++shape_.joinedHeaders;
    }
  lineLength_ += count;
  if (lineLength_ > MaxSigFileLine && shape_.longLine == 0) shape_.longLine = shape_.line;
}

// A CR, LF or 0x1A byte before the text ends.
void TextShapeReader::Special(char c) {
  if (c == '\r') {
    pendingCr_ = true;
  } else if (c == '\n') {
    ++shape_.line;
    lineLength_ = 0;
    pendingCr_ = joined_ = false;
    lineStart_ = true;
  } else {
    stopped_ = lineStart_ = true;
    shape_.stopLine = shape_.line;
  }
}

// What the reader leaves unread; a CR counts as a line end here, so that
// headers are counted whatever the line ends.
void TextShapeReader::Tail(char c) {
  ++shape_.bytesAfterStop;
  if (c == '\n' || c == '\r') {
    lineStart_ = true;
    return;
  }
  if (c == EndOfText) return;
  if (c != ' ' && c != '\t') shape_.textAfterStop = true;
  if (lineStart_ && c != ' ') {
    lineStart_ = false;
    if (c == '[') ++shape_.headersAfterStop;
  }
}

std::string Count(uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

void AddNotes(const std::string& path, const TextShape& shape, std::vector<std::string>& notes) {
  if (shape.textAfterStop)
    notes.push_back("'" + path + "': the text ends at the 0x1A byte on line " + std::to_string(shape.stopLine) +
                    ", as the editor reads it; not read after it: " + Count(shape.bytesAfterStop, "byte", "bytes") +
                    ", " + Count(shape.headersAfterStop, "entry header", "entry headers"));
  if (shape.loneCrs > 0)
    notes.push_back("'" + path + "': " + Count(shape.loneCrs, "line end is a lone CR", "line ends are a lone CR") +
                    " (the first on line " + std::to_string(shape.firstLoneCrLine) +
                    "), which the editor's reading takes for no line end, so each joins two lines; not read in the "
                    "joined text: " + Count(shape.joinedHeaders, "entry header", "entry headers"));
}

// A program file: "MZ" and, as in every DOS header, zero bytes early on.
bool IsProgramStart(const char* bytes, size_t count) {
  return count >= 64 && bytes[0] == 'M' && bytes[1] == 'Z' && std::memchr(bytes, 0, 64) != nullptr;
}

}  // namespace

bool CheckRegularFile(const std::string& path, std::string& error) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    const int why = errno;
    error = "'" + path + "': " +
            (why == ENOENT ? "no such file" : "cannot be read: " + std::generic_category().message(why));
    return false;
  }
  if (S_ISDIR(st.st_mode)) error = "'" + path + "': a folder, not a signature file";
  else if (!S_ISREG(st.st_mode)) error = "'" + path + "': not a regular file (a device, pipe or socket): not read";
  return S_ISREG(st.st_mode);
}

bool CheckSigFile(const std::string& path, std::vector<std::string>& notes, std::string& error) {
  if (!CheckRegularFile(path, error)) return false;
  scan::ReadOnlyFile file(path);  // never waits, even on a pipe put there since
  if (!file.Ok()) {
    error = "'" + path + "': " + file.Problem();
    return false;
  }
  TextShapeReader reader;
  char piece[PieceBytes];
  for (uint64_t offset = 0;;) {
    const long long got = file.ReadAt(offset, reinterpret_cast<uint8_t*>(piece), sizeof piece);
    if (got < 0) {
      error = "'" + path + "': reading failed part way";
      return false;
    }
    if (offset == 0 && IsProgramStart(piece, static_cast<size_t>(got))) {
      error = "'" + path + "': a program file (it begins with MZ), not a signature database";
      return false;
    }
    // UTF-16 text is refused by the reader itself, whose words say why.
    if (offset == 0 && IsUtf16(TextMarkOf(std::string_view(piece, static_cast<size_t>(got))))) return true;
    if (!reader.Feed(piece, static_cast<size_t>(got))) {
      error = "'" + path + "': line " + std::to_string(reader.Shape().longLine) + " is longer than " +
              std::to_string(MaxSigFileLine) + " bytes: not a signature database";
      return false;
    }
    if (got == 0) break;
    offset += static_cast<uint64_t>(got);
  }
  AddNotes(path, reader.Shape(), notes);
  return true;
}

}  // namespace quillo::cli
