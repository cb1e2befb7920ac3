#include "database/userdb.h"

#include "database/store.h"
#include "database/ui_hooks.h"
#include "database/userdb_reader.h"
#include "database/userdb_writer.h"
#include "support/files.h"
#include "support/text.h"

namespace quillo {

namespace {

// Creates a missing UserDB.TXT with the example content; false (and the user
// told) when it cannot be written.
bool CreateDefaultUserDb(const std::string& path) {
  const std::string text = DefaultUserDbText();
  if (WriteFileData(text.data(), text.size(), path)) return true;
  Ui.Notify(NoticeKind::Error, "Error",
            std::string("The signature database does not exist and could not be created:") + Crlf + path + Crlf +
                Crlf + "The folder may be missing or write-protected. The editor starts with an empty list.");
  return false;
}

}  // namespace

bool UserDbIsUtf16 = false;

void ReportReadFailure(ReadResult result, const std::string& path, int32_t entriesRead, const std::string& more) {
  std::string text;
  if (result == ReadResult::Utf16) {
    text = std::string("The signature file is saved as UTF-16 (Unicode) and must be saved as ANSI to be read:") +
           Crlf + path + Crlf + Crlf + "Nothing was read from it.";
  } else if (result == ReadResult::ReadFailed) {
    text = std::string("Reading the signature file failed part way:") + Crlf + path + Crlf + Crlf + "Only the " +
           Int64ToStr(entriesRead) + " signatures read before the failure were taken." + Crlf +
           "Saving now would leave only what is in the list.";
  } else {
    text = std::string("The signature file could not be opened:") + Crlf + path + Crlf + Crlf +
           "It may be locked by another program, or you may not be allowed to read it. Nothing was read from it.";
  }
  if (!more.empty()) text += Crlf + std::string(Crlf) + more;
  Ui.Notify(NoticeKind::Error, "Error", text);
}

namespace {

// Copies UserDB.TXT over UserDB.TXT.BAK through a temporary file, so that a
// copy that fails leaves the previous backup as it was. True when there was
// nothing to back up or the copy is in place.
bool BackUpUserDb(const std::string& path) {
  if (!IsFile(path)) return true;
  const std::string backup = UserDbBackupPath();
  const std::string temporary = backup + ".new~";
  if (CopyFileOver(path, temporary) && ReplaceFileWith(temporary, backup)) return true;
  RemoveFile(temporary);
  return false;
}

// The failed save's status and "Error" box; the changes stay in the editor.
SaveResult RefuseSave(const std::string& path, const std::string& why) {
  Ui.ShowStatus("UserDB.TXT not saved !");
  Ui.Notify(NoticeKind::Error, "Error",
            std::string("The signature database could not be saved:") + Crlf + path + Crlf + Crlf + "Reason: " +
                why + "." + Crlf + Crlf +
                "The file keeps its previous content, and your changes are still in the editor, not saved.");
  return SaveResult::Failed;
}

}  // namespace

std::string UserDbPath() { return HostFolder + "UserDB.TXT"; }

std::string UserDbBackupPath() { return UserDbPath() + ".BAK"; }

bool LoadDatabase(const std::string& importPath) {
  const bool importing = !importPath.empty();
  Ui.ShowStatus(importing ? "Importing UserDB.TXT .." : "Loading UserDB.TXT ..");
  if (!importing) {
    ClearDatabase();
    UserDbIsUtf16 = false;
  }
  const std::string path = importing ? importPath : UserDbPath();

  bool complete = false;
  if (importing || IsFile(path) || CreateDefaultUserDb(path)) {
    const int32_t before = ItemCount;
    const ReadResult result = ReadUserDbFile(path);
    complete = result == ReadResult::Complete;
    if (!importing && result == ReadResult::Utf16) {
      UserDbIsUtf16 = true;
      ReportReadFailure(result, path, 0,
                        "The editor starts with an empty list and will not save over this file. Open it in a text "
                        "editor, save it as ANSI, and open the signature editor again.");
    } else if (!complete) {
      ReportReadFailure(result, path, ItemCount - before);
    }
  }
  SigTotal = ItemCount;
  RecountNeeded = true;
  Ui.ShowStatus("");
  return complete;
}

SaveResult SaveDatabase() {
  const std::string path = UserDbPath();
  // Checked first: even an empty store must not replace the entries the
  // editor could not read.
  if (UserDbIsUtf16)
    return RefuseSave(path, "it is saved as UTF-16 (Unicode), which the editor cannot read, so its entries are not "
                            "in the list; save it as ANSI and open the editor again");
  Ui.ShowStatus("Saving UserDB.TXT ..");
  // Without a backup a save that goes wrong half way would leave the user
  // nothing to go back to, so no backup means no save.
  if (!BackUpUserDb(path)) return RefuseSave(path, "its backup " + UserDbBackupPath() + " could not be written");
  std::string why;
  if (!WriteDatabaseFile(path, why)) return RefuseSave(path, why);
  NotSaved = false;
  Ui.ShowStatus("Saved UserDB.TXT !");
  return SaveResult::Saved;
}

}  // namespace quillo
