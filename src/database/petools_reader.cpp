/*
 * Turns each entry line of a PETools list into a store entry. ReadPEToolsFile checks the file and
 * reads it line by line, handing each space-trimmed line to PEToolsEntry. PEToolsEntry splits the
 * name from the signature, turns each ':' into '?' and normalizes the signature; the entry is then
 * appended and rated.
 */
#include "database/petools_reader.h"

#include "database/rating.h"
#include "database/sigtext.h"
#include "database/store.h"
#include "support/files.h"

namespace quillo {

bool PEToolsEntry(std::string_view trimmed, std::string& name, std::string& sig) {
  if (trimmed.empty() || trimmed.front() != '[') return false;
  const size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return false;
  // The name lies between '[' and the first '='. For "[Name=60E8::::5DC3]", equals is 5, so
  // substr(1, 4) gives "Name".
  name = std::string(TrimSpaces(trimmed.substr(1, equals - 1)));
  std::string_view rest = trimmed.substr(equals + 1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == ']')) rest.remove_suffix(1);
  std::string masked(rest);
  for (char& c : masked)
    if (c == ':') c = '?';
  sig = FormatSig(masked);
  return true;
}

ReadResult ReadPEToolsFile(const std::string& path) {
  if (!IsFile(path)) return ReadResult::NotFound;
  LineReader reader(path);
  if (!reader.ok()) return ReadResult::CannotOpen;
  if (IsUtf16(reader.mark())) return ReadResult::Utf16;
  std::string line;
  std::string name;
  std::string sig;
  while (reader.Next(line)) {
    if (!PEToolsEntry(TrimSpaces(line), name, sig)) continue;
    TItem& item = Database[static_cast<size_t>(AppendItem())];
    item.Name = std::move(name);
    item.Sig = std::move(sig);
    item.EpOnly = false;
    item.Rating = RateSig(item.Name, item.Sig, false);
  }
  return reader.failed() ? ReadResult::ReadFailed : ReadResult::Complete;
}

}  // namespace quillo
