// Importing a signature file dropped on the editor: a user database or a
// PETools list, recognised by the words in its first kilobyte. The imported
// signatures are appended, the duplicate scan runs over the whole store, and
// the user is told how many signatures the store gained.
#pragma once

#include <string>

namespace quillo {

// The first 1024 bytes (all of a shorter file), upper-cased, hold "SIGNATURE"
// or "EP_ONLY"; for a file saved as UTF-16, its characters do. False when
// there is no file.
bool IsUserDbFile(const std::string& path);
// The same with "<<BEGIN>>" or "<<END>>".
bool IsPEToolsFile(const std::string& path);

// Appends the entries of a PETools list, with status texts.
void ImportPEToolsFile(const std::string& path);

// Imports one file and reports "Imported N Sigs!" when the store grew by N > 0
// signatures. A path that is no file, or a file in neither format, is passed
// over in silence (false); a signature file saved as UTF-16 is refused with
// an "Error" box and adds nothing (false). Bringing the editor to the front
// before the import is the caller's job.
bool ImportSigFile(const std::string& path);

}  // namespace quillo
