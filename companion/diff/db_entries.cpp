/*
 * Reads a database file's entry lines, keeping each named entry with its signature put in normal
 * form.
 */
#include "diff/db_entries.h"

#include "database/sigtext.h"

namespace quillo::diff {

ReadResult ReadDbEntries(const std::string& path, std::vector<DbEntry>& out) {
  return ReadUserDbEntryLines(path, [&out](std::string_view name, std::string_view sig, bool epOnly, int32_t line) {
    if (!name.empty()) out.push_back({std::string(name), FormatSig(sig), epOnly, line});
  });
}

}  // namespace quillo::diff
