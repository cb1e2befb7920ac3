// A database's entries as the editor reads them, for comparing two
// databases: each named entry's name, its signature in normal form, its
// ep_only flag and the line of its header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/userdb_reader.h"

namespace quillo::diff {

struct DbEntry {
  std::string name;  // trimmed, as the editor stores it; compared byte for byte
  std::string sig;   // normal form
  bool epOnly = false;
  int32_t line = 0;  // the header line, from 1
};

// Appends the entries of the database file at `path`, in file order, by the
// editor's load rules. Entries without a name are left out: the editor
// drops them and never saves them.
ReadResult ReadDbEntries(const std::string& path, std::vector<DbEntry>& out);

}  // namespace quillo::diff
