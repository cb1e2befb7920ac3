// UserDB.TXT in the host's folder: the editor's fresh load (creating the file
// with an example when it is missing), the import of another file of the same
// format, and the save with a backup of the previous file. Progress goes to
// the status line, failures to a message box ("Error"); nothing here throws
// or stops the editor.
#pragma once

#include <cstdint>
#include <string>

#include "database/userdb_reader.h"

namespace quillo {

// HostFolder + "UserDB.TXT", and the same with ".BAK" appended.
std::string UserDbPath();
std::string UserDbBackupPath();

// An empty path: a fresh load of UserDB.TXT (created first when missing).
// Otherwise: the entries of that file are appended to the store. Either way
// the store keeps whatever was read. True when the file was read to its end.
bool LoadDatabase(const std::string& importPath);

// Set by a fresh load that found UserDB.TXT saved as UTF-16: the store holds
// none of its entries, so SaveDatabase refuses to write over it.
extern bool UserDbIsUtf16;

// Tells the user that a signature file could not be opened, is saved as
// UTF-16, or failed part way after `entriesRead` entries; `more` is added as
// a paragraph of its own. Used by every reader facing the editor.
void ReportReadFailure(ReadResult result, const std::string& path, int32_t entriesRead,
                       const std::string& more = std::string());

enum class SaveResult { Saved, Failed };

// Writes the store to UserDB.TXT after copying the previous file to
// UserDB.TXT.BAK; an empty store gives the two header lines and no entries.
// When the backup or the file cannot be written, or the loaded file was saved
// as UTF-16, the previous UserDB.TXT stays as it was, NotSaved stays set and
// the user is told why.
SaveResult SaveDatabase();

}  // namespace quillo
