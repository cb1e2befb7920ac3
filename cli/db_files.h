// Reading and writing signature files for the companion's commands, with the
// editor's own readers and writer; failures come back as one-line messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/userdb_reader.h"

namespace quillo::cli {

// Exit status of a command that could not read or write a file, or was
// called wrongly.
constexpr int ExitTrouble = 2;

// The command being run ("lint"), for the messages of these helpers; set
// once by main.
inline const char* RunningCommand = "";

// True when the file at `path` may be read by the editor's reader (see
// CheckSigFile); its notes go to standard error. False with `error` set.
bool ReadableSigFile(const std::string& path, std::string& error);

// Appends the entries of a user database file to the store, read by the
// editor's load rules whatever the file holds. False with `error` set when
// the file is missing or cannot be read. With `headerLines`, the line of
// each entry's header, in slot order.
bool ReadUserDbInto(const std::string& path, std::string& error, std::vector<int32_t>* headerLines = nullptr);
// True for a complete read; otherwise false with `error` set to the
// message for `result` on `path`.
bool CheckedRead(ReadResult result, const std::string& path, std::string& error);
// Appends a user database or a PETools list, recognised by content the way a
// dropped file is. False with `error` set for a file of neither format too.
bool ReadAnySigFileInto(const std::string& path, std::string& error);

// Writes the store in the save format to `path` as OutputFile does, whole
// or not at all, or to standard output when `path` is empty.
bool WriteStore(const std::string& path, std::string& error);

// "quillo CMD: " + message, on standard error, escaped as names in text
// output are (text_escape.h).
void PrintError(const char* command, const std::string& message);

}  // namespace quillo::cli
