// Reading the user database format into the store: entries of a header line
// "[Name]", a "signature = ..." line and an "ep_only = ..." line; every other
// line is passed over. Used by the editor's load and import and by the
// command-line companion, on any path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillo {

enum class ReadResult {
  Complete,    // read to the end of the text
  NotFound,    // no file at the path
  CannotOpen,  // the file exists but could not be opened
  ReadFailed,  // a read failed part way; the entries before it were kept
  Utf16,       // saved as UTF-16, which is not the byte format: nothing read
};

// What one line is, judged on the line trimmed of spaces.
enum class DbLineKind { Header, Signature, EpOnly, Other };
DbLineKind KindOfDbLine(std::string_view trimmed);

// The name of a header line: between the "[" and the last "]", trimmed;
// empty when the line has no "]".
std::string_view HeaderNameView(std::string_view trimmed);
std::string HeaderName(std::string_view trimmed);
// The signature text of a signature line as written: the text after the
// keyword and any spaces or "=" characters.
std::string_view SignatureLineText(std::string_view trimmed);
// The flag of an ep_only line: "TRUE" (any case) or a "1" anywhere in it.
bool EpOnlyLineFlag(std::string_view trimmed);

// Appends the entries of the file at `path` to the store in file order and
// rates each. A header met while an entry still lacks its signature or
// ep_only line closes that entry (empty signature, ep_only false), so one
// malformed entry never swallows the next. An entry cut off by the end of the
// file is kept the same way. With `headerLines`, the line number (from 1) of
// each appended entry's header is appended to it, in slot order. A UTF-8
// byte-order mark at the very start is passed over; a file saved as UTF-16 is
// not read at all.
ReadResult ReadUserDbFile(const std::string& path, std::vector<int32_t>* headerLines = nullptr);

// A user database read for scanning, without the store: `onEntry` gets each
// entry's name, its signature text as written (not in normal form: a scan
// reads both alike) and its ep_only flag, in file order, by the same rules as
// ReadUserDbFile, so the n-th entry here is slot n there. Nothing is rated.
// The texts last for the call only.
using DbEntryVisitor = std::function<void(std::string_view name, std::string_view sig, bool epOnly)>;
ReadResult ReadUserDbEntries(const std::string& path, const DbEntryVisitor& onEntry);
// The same with the line number (from 1) of each entry's header.
using DbEntryLineVisitor =
    std::function<void(std::string_view name, std::string_view sig, bool epOnly, int32_t headerLine)>;
ReadResult ReadUserDbEntryLines(const std::string& path, const DbEntryLineVisitor& onEntry);

}  // namespace quillo
