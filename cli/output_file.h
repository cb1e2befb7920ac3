// Where a command's -o OUT goes: a file replaced whole or not at all, or
// standard output. The new text goes to a temporary file made under a
// unique name in OUT's folder (never following or truncating what is
// there), which then takes OUT's place. POSIX only, like the companion.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillo::cli {

// Empty when OUT may be replaced; otherwise why not, for the user. OUT may
// not be any of `inputs` (by path, symbolic link or hard link); after its
// symbolic links it must be a regular file that is not read-only, or no
// file yet.
std::string OutputProblem(const std::string& out, const std::vector<std::string>& inputs = {});

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // discards an unfinished file
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Starts the new text of OUT, or of standard output when `out` is empty.
  // False with `error` set when OUT cannot be replaced (OutputProblem) or
  // no temporary file can be made beside it.
  bool Open(const std::string& out, std::string& error);
  void Write(std::string_view bytes);
  // Puts the text in OUT's place. The file replaced keeps its mode and owner
  // (a new one gets 0666 less the umask); when OUT is a symbolic link, the
  // file it leads to is replaced and the link kept. False with `error` set
  // when anything failed (a full disk too): OUT is then as it was.
  bool Commit(std::string& error);

 private:
  void Flush();
  bool Fail(const std::string& why, std::string& error);

  std::string out_;      // as the user gave it
  std::string target_;   // the file replaced: OUT after its symbolic links
  std::string temp_;     // the temporary file, until it takes OUT's place
  int fd_ = -1;          // the temporary file, or standard output
  int writeErrno_ = 0;   // the first failed write's reason
  std::string buffer_;
};

}  // namespace quillo::cli
