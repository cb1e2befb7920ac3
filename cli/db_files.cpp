/*
 * Connects the commands to the editor's readers and writer. Every read first passes CheckSigFile,
 * whose notes go to standard error under the running command's name, and the reader's ReadResult
 * is then turned into a one-line message by CheckedRead. ReadAnySigFileInto chooses the reader by
 * the file's content, and WriteStore streams the formatted store into an OutputFile that is
 * committed at the end. PrintError escapes every message before printing it.
 */
#include "db_files.h"

#include <cstdio>

#include "database/import.h"
#include "database/petools_reader.h"
#include "database/userdb_reader.h"
#include "database/userdb_writer.h"
#include "output_file.h"
#include "sig_file_check.h"
#include "support/files.h"
#include "text_escape.h"

namespace quillo::cli {

bool CheckedRead(ReadResult result, const std::string& path, std::string& error) {
  switch (result) {
    case ReadResult::Complete: return true;
    case ReadResult::NotFound: error = "'" + path + "': no such file"; break;
    case ReadResult::CannotOpen: error = "'" + path + "': cannot be opened for reading"; break;
    case ReadResult::ReadFailed: error = "'" + path + "': reading failed part way"; break;
    case ReadResult::Utf16: error = "'" + path + "': saved as UTF-16; save it as ANSI to be read"; break;
  }
  return false;
}

bool ReadableSigFile(const std::string& path, std::string& error) {
  std::vector<std::string> notes;
  // Notes from the check are printed but do not fail the read.
  if (!CheckSigFile(path, notes, error)) return false;
  for (const std::string& note : notes) PrintError(RunningCommand, note);
  return true;
}

bool ReadUserDbInto(const std::string& path, std::string& error, std::vector<int32_t>* headerLines) {
  // The reader runs only after the file check passes, by the short-circuit of &&.
  return ReadableSigFile(path, error) && CheckedRead(ReadUserDbFile(path, headerLines), path, error);
}

bool ReadAnySigFileInto(const std::string& path, std::string& error) {
  if (!ReadableSigFile(path, error)) return false;
  // The user database test comes first, so content that satisfies both tests is read as a user
  // database.
  if (IsUserDbFile(path)) return CheckedRead(ReadUserDbFile(path), path, error);
  if (IsPEToolsFile(path)) return CheckedRead(ReadPEToolsFile(path), path, error);
  // An unreadable file shows no words at its start either.
  if (!LineReader(path).ok()) return CheckedRead(ReadResult::CannotOpen, path, error);
  error = "'" + path + "': not a signature file (neither a user database nor a PETools list)";
  return false;
}

bool WriteStore(const std::string& path, std::string& error) {
  OutputFile file;
  if (!file.Open(path, error)) return false;
  // FormatDatabase hands the text over in pieces; the file is kept whole only if Commit then
  // succeeds.
  FormatDatabase([&file](std::string_view piece) { file.Write(piece); });
  return file.Commit(error);
}

void PrintError(const char* command, const std::string& message) {
  // Messages name files and entries: escaped, so that no name moves the
  // terminal or splits the line.
  std::fprintf(stderr, "quillo %s: %s\n", command, Escaped(message).c_str());
}

}  // namespace quillo::cli
