#include "database/import.h"

#include <string_view>

#include "database/cleanup.h"
#include "database/petools_reader.h"
#include "database/store.h"
#include "database/ui_hooks.h"
#include "database/userdb.h"
#include "support/files.h"
#include "support/text.h"
#include "support/text_mark.h"

namespace quillo {

namespace {

// The first kilobyte of the file; of a file saved as UTF-16, its characters
// below 256 (the zero bytes dropped), so that the format words are found and
// the reader can tell the user why it does not read the file.
std::string FileStart(const std::string& path) {
  const std::string start = ReadFileText(path, 1024);
  return IsUtf16(TextMarkOf(start)) ? RemoveChar(start, '\0') : start;
}

bool StartHoldsEither(const std::string& path, std::string_view first, std::string_view second) {
  if (!IsFile(path)) return false;
  const std::string start = UpperStr(FileStart(path));
  return start.find(first) != std::string::npos || start.find(second) != std::string::npos;
}

bool IsUtf16File(const std::string& path) { return IsUtf16(TextMarkOf(ReadFileText(path, 2))); }

}  // namespace

bool IsUserDbFile(const std::string& path) { return StartHoldsEither(path, "SIGNATURE", "EP_ONLY"); }

bool IsPEToolsFile(const std::string& path) { return StartHoldsEither(path, "<<BEGIN>>", "<<END>>"); }

void ImportPEToolsFile(const std::string& path) {
  Ui.ShowStatus("Importing PETools Signs.TXT ..");
  const int32_t before = ItemCount;
  const ReadResult result = ReadPEToolsFile(path);
  if (result != ReadResult::Complete) ReportReadFailure(result, path, ItemCount - before);
  SigTotal = ItemCount;
  RecountNeeded = true;
  Ui.ShowStatus("");
}

bool ImportSigFile(const std::string& path) {
  if (!IsFile(path)) return false;
  // Counted rather than taken from SigTotal, which can lag behind the store.
  const int32_t before = NamedSlotCount();
  const bool userDb = IsUserDbFile(path);
  if (!userDb && !IsPEToolsFile(path)) return false;
  if (IsUtf16File(path)) {
    ReportReadFailure(ReadResult::Utf16, path, 0);
    return false;
  }
  if (userDb) {
    LoadDatabase(path);
  } else {
    ImportPEToolsFile(path);
  }
  RemoveDuplicates();
  // Marked before the refresh, whose status line shows "(Not saved)".
  NotSaved = true;
  Ui.RefreshList();
  const int32_t imported = NamedSlotCount() - before;
  if (imported > 0) Ui.Notify(NoticeKind::Info, "Import", "Imported " + Int64ToStr(imported) + " Sigs!");
  return true;
}

}  // namespace quillo
