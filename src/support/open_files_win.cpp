/*
 * Runs the common open dialog with multi-select over a zero-filled buffer, and fills a
 * TMultiResult from what the dialog leaves there.
 */
#include "support/open_files_win.h"

#include <cderr.h>
#include <commdlg.h>

#include "support/module_win.h"

namespace quillo {

void OpenFilesDialog(HWND owner, const std::string& initialFolder, const std::string& filter,
                     const std::string& title, TMultiResult& result) {
  // Zero-filled: after a single selection the path is followed by zeros only,
  // which ends the list of names.
  result.Names.assign(OpenFilesBufferSize, '\0');
  result.NameOffset = -1;
  result.TooLong = false;
  // filterText must outlive the call, since the dialog reads through its pointer.
  const std::string filterText = FilterOrDefault(filter);

  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.hInstance = ModuleInstance;
  ofn.lpstrFilter = filterText.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = result.Names.data();
  ofn.nMaxFile = OpenFilesBufferSize;
  ofn.lpstrInitialDir = initialFolder.c_str();
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
  const bool chosen = GetOpenFileNameA(&ofn) != 0;
  // A success whose text reaches the buffer's end is treated as too long as well.
  if (chosen && !SelectionWasCut(result.Names)) {
    result.NameOffset = ofn.nFileOffset;
  } else {
    // Cancel leaves the extended error at zero, so TooLong stays false; only a cut selection or a
    // too-small buffer sets it.
    result.TooLong = chosen || CommDlgExtendedError() == FNERR_BUFFERTOOSMALL;
    result.Names.clear();
  }
}

}  // namespace quillo
