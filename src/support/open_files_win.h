// The common open-file dialog, for picking one or several existing files.
#pragma once

#include <windows.h>

#include <string>

#include "support/open_files.h"

namespace quillo {

// Runs the dialog modal to `owner`, starting in `initialFolder`, with
// `filter` (description and pattern pairs; see FilterOrDefault) and `title`.
// `result` gets the dialog's buffer and the offset of the first name, or
// NameOffset -1 and empty Names when nothing was chosen (cancel, an error, or
// a selection too long for the buffer, which also sets TooLong).
void OpenFilesDialog(HWND owner, const std::string& initialFolder, const std::string& filter,
                     const std::string& title, TMultiResult& result);

}  // namespace quillo
