/*
 * Builds the text of UserDB.TXT: the made-with line, the example file for a first run, and the
 * save form of the store. FormatDatabase streams the save form in pieces to a sink.
 * WriteDatabaseFile feeds those pieces to an AtomicFileWriter and turns each failure into a reason
 * for the user. It refuses a read-only file before writing anything.
 */
#include "database/userdb_writer.h"

#include "database/download_address.h"
#include "database/store.h"
#include "support/files.h"
#include "support/text.h"
#include "support/version.h"

namespace quillo {

std::string MadeWithLine() {
  return ";  Made with Quillo " + VersionText() + " by Kel / Tervane ..";
}

std::string DefaultUserDbText() {
  const std::string lines[] = {
      MadeWithLine(),
      "",
      "; Example Signature:",
      "[Name of the Packer v1.0]",
      "signature = 50 E8 ?? ?? ?? ?? 58 25 ?? F0 FF FF 8B C8 83 C1 60 51 83 C0 40 83 EA 06 52 FF 20 9D C3",
      "ep_only = true",
      "",
      "; Signature should be > 8 bytes, not end in ?? bytes, have even number of ?? bytes,",
      ";  not contain mostly ??, and have even number of bytes ..",
      ";",
      "; A great sig is > 50 bytes, ep only, and have < 9 masked bytes ..",
      "; A perfect sig is > 100 bytes, ep only, and have < 9 masked bytes .. ",
      ";",
      "; If you really cannot make an ep only sig, then use as few masked bytes as possible ",
      ";   or you will get lots of false detections .. ",
      ";",
      std::string("; Download my UserDB.TXT from ") + DefaultDownloadUrl + " ..   ",
      ";  Or download using the button in the options screen of Quillo .. :)",
      "",
  };
  std::string text;
  // Every line ends with CR LF, the last empty one included, so the text ends with a blank line.
  for (const std::string& line : lines) {
    text += line;
    text += Crlf;
  }
  return text;
}

void FormatDatabase(const TextSink& out) {
  // The header states the number of entries that follow; SigTotal may lag
  // behind the store (a lone emptied slot is never compacted).
  std::string chunk = MadeWithLine();
  chunk += Crlf;
  chunk += ";  " + Int64ToStr(NamedSlotCount()) + " Signatures in list ..";
  chunk += Crlf;
  for (int32_t i = 0; i < ItemCount; ++i) {
    const TItem& item = Database[static_cast<size_t>(i)];
    if (item.Name.empty()) continue;
    chunk += Crlf;
    chunk += '[';
    chunk += item.Name;
    chunk += ']';
    chunk += Crlf;
    chunk += "signature = ";
    chunk += item.Sig;
    chunk += Crlf;
    chunk += item.EpOnly ? "ep_only = true" : "ep_only = false";
    chunk += Crlf;
    // Handed on at 64 KiB, so a large store is never built as one string. The check comes after a
    // whole entry, so no entry is split between pieces.
    if (chunk.size() >= 65536) {
      out(chunk);
      chunk.clear();
    }
  }
  // The empty line after the last entry. An empty store gives the two header lines and this one.
  chunk += Crlf;
  out(chunk);
}

bool WriteDatabaseFile(const std::string& path, std::string& why) {
  if (IsFile(path) && IsReadOnly(path)) {
    why = "the file is read-only";
    return false;
  }
  AtomicFileWriter writer(path);
  if (!writer.ok()) {
    why = "no file can be created in its folder (the folder may be missing or write-protected)";
    return false;
  }
  FormatDatabase([&writer](std::string_view piece) { writer.Write(piece); });
  // The sink ignores what Write returns, so this one check after formatting covers every piece.
  if (!writer.ok()) {
    why = "writing the new file failed (the disk may be full)";
    return false;
  }
  // Each earlier return comes before Commit, so the old file keeps its content.
  if (!writer.Commit()) {
    why = "the new file could not be completed or could not take the old one's place "
          "(the disk may be full, or another program may have the file open)";
    return false;
  }
  return true;
}

}  // namespace quillo
