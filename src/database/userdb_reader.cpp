#include "database/userdb_reader.h"

#include "database/rating.h"
#include "database/sigtext.h"
#include "database/store.h"
#include "support/files.h"
#include "support/text.h"

namespace quillo {

namespace {

// The entry being read: its slot, and which line it waits for next.
enum class Wanted { Header, Signature, EpOnly };

void CloseEntry(int32_t slot) {
  TItem& item = Database[static_cast<size_t>(slot)];
  item.Rating = RateSig(item.Name, item.Sig, item.EpOnly);
}

}  // namespace

DbLineKind KindOfDbLine(std::string_view trimmed) {
  if (!trimmed.empty() && trimmed.front() == '[') return DbLineKind::Header;
  if (StartsWithUpper(trimmed, "SIGNATURE")) return DbLineKind::Signature;
  if (StartsWithUpper(trimmed, "EP_ONLY")) return DbLineKind::EpOnly;
  return DbLineKind::Other;
}

std::string HeaderName(std::string_view trimmed) {
  if (!trimmed.empty() && trimmed.front() == '[') trimmed.remove_prefix(1);
  const size_t close = trimmed.rfind(']');
  if (close == std::string_view::npos) return std::string();
  return std::string(TrimSpaces(trimmed.substr(0, close)));
}

std::string SignatureLineSig(std::string_view trimmed) {
  std::string_view rest = trimmed.substr(trimmed.size() < 9 ? trimmed.size() : 9);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '=')) rest.remove_prefix(1);
  return FormatSig(rest);
}

bool EpOnlyLineFlag(std::string_view trimmed) {
  if (trimmed.find('1') != std::string_view::npos) return true;
  for (size_t i = 0; i + 4 <= trimmed.size(); ++i)
    if (StartsWithUpper(trimmed.substr(i), "TRUE")) return true;
  return false;
}

ReadResult ReadUserDbFile(const std::string& path, std::vector<int32_t>* headerLines) {
  if (!IsFile(path)) return ReadResult::NotFound;
  LineReader reader(path);
  if (!reader.ok()) return ReadResult::CannotOpen;

  Wanted wanted = Wanted::Header;
  int32_t slot = -1;
  std::string line;
  int32_t lineNumber = 0;
  while (reader.Next(line)) {
    ++lineNumber;
    const std::string_view trimmed = TrimSpaces(line);
    const DbLineKind kind = KindOfDbLine(trimmed);
    if (kind == DbLineKind::Header) {
      if (wanted != Wanted::Header) CloseEntry(slot);
      slot = AppendItem();
      if (headerLines) headerLines->push_back(lineNumber);
      Database[static_cast<size_t>(slot)].Name = HeaderName(trimmed);
      wanted = Wanted::Signature;
    } else if (kind == DbLineKind::Signature && wanted == Wanted::Signature) {
      Database[static_cast<size_t>(slot)].Sig = SignatureLineSig(trimmed);
      wanted = Wanted::EpOnly;
    } else if (kind == DbLineKind::EpOnly && wanted == Wanted::EpOnly) {
      Database[static_cast<size_t>(slot)].EpOnly = EpOnlyLineFlag(trimmed);
      CloseEntry(slot);
      wanted = Wanted::Header;
    }
  }
  if (wanted != Wanted::Header) CloseEntry(slot);
  return reader.failed() ? ReadResult::ReadFailed : ReadResult::Complete;
}

}  // namespace quillo
