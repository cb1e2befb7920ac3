// Reading a PETools signature list: every line "[Name=60E8::::5DC3]" is one
// signature, ":" standing for one masked hexadecimal digit; the list has no
// entry-point flags.
#pragma once

#include <string>
#include <string_view>

#include "database/userdb_reader.h"

namespace quillo {

// For a line trimmed of spaces: true when it is an entry (it begins with "["
// and holds "="), with its name and its normal-form signature.
bool PEToolsEntry(std::string_view trimmed, std::string& name, std::string& sig);

// Appends every entry of the list at `path` to the store, EpOnly false, rated.
ReadResult ReadPEToolsFile(const std::string& path);

}  // namespace quillo
