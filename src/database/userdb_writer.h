// Writing the store in the user database format: two comment lines, then an
// empty line before every named entry and one after the last. Used by the
// editor's save and by the command-line companion.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quillo {

// ";  Made with Quillo v2.00 by Kel / Tervane .." (no line end).
std::string MadeWithLine();
// The 19 lines, each ended by CR LF, of a newly created UserDB.TXT; lines 4
// to 6 are an example entry.
std::string DefaultUserDbText();

// Hands the save form of the store to `out` piece by piece, in array order.
using TextSink = std::function<void(std::string_view)>;
void FormatDatabase(const TextSink& out);

// Writes the save form to `path`, whole or not at all: a read-only file is
// refused, and on any failure the file keeps its previous content. On failure
// `why` says what went wrong, in words for the user.
bool WriteDatabaseFile(const std::string& path, std::string& why);

}  // namespace quillo
