/*
 * Reads the user database through one line-by-line state machine, ReadEntries, which tracks the
 * line the current entry expects next and reports each entry's events to a sink. StoreSink appends
 * each entry to the store and rates it when it closes. VisitorSink keeps the texts and hands each
 * finished entry to a callback, so scans see the same entries in the same order as the store. The
 * small line parsers sort lines into kinds and take apart header, signature and ep_only lines for
 * both paths.
 */
#include "database/userdb_reader.h"

#include "database/paired_sig.h"
#include "database/rating.h"
#include "database/sigtext.h"
#include "database/store.h"
#include "support/files.h"
#include "support/text.h"

namespace quillo {

namespace {

// The entry being read: which line it waits for next.
enum class Wanted { Header, Signature, EpOnly };

// The load rules over the lines of a file: `sink` hears of each entry's
// header line (Open), signature line, ep_only flag and end (Close).
template <class Sink>
ReadResult ReadEntries(const std::string& path, Sink& sink) {
  if (!IsFile(path)) return ReadResult::NotFound;
  LineReader reader(path);
  if (!reader.ok()) return ReadResult::CannotOpen;
  // Checked before any line is read, so a UTF-16 file yields no entries at all.
  if (IsUtf16(reader.mark())) return ReadResult::Utf16;

  Wanted wanted = Wanted::Header;
  std::string line;
  int32_t lineNumber = 0;
  while (reader.Next(line)) {
    ++lineNumber;
    const std::string_view trimmed = TrimSpaces(line);
    const DbLineKind kind = KindOfDbLine(trimmed);
    if (kind == DbLineKind::Header) {
      // A header while an entry is still open closes that entry first: "[A]" then "[B]" gives A
      // with an empty signature, then B.
      if (wanted != Wanted::Header) sink.Close();
      sink.Open(trimmed, lineNumber);
      wanted = Wanted::Signature;
    } else if (kind == DbLineKind::Signature && wanted == Wanted::Signature) {
      sink.Signature(trimmed);
      wanted = Wanted::EpOnly;
    } else if (kind == DbLineKind::EpOnly && wanted == Wanted::EpOnly) {
      sink.EpOnly(EpOnlyLineFlag(trimmed));
      sink.Close();
      wanted = Wanted::Header;
    }
  }
  // An entry cut off by the end of the file is closed here, so it still reaches the sink.
  if (wanted != Wanted::Header) sink.Close();
  return reader.failed() ? ReadResult::ReadFailed : ReadResult::Complete;
}

// Entries into the store, each rated when it closes. The signature's shape
// is taken while it is put in normal form, so rating it reads it no more.
class StoreSink {
 public:
  explicit StoreSink(std::vector<int32_t>* headerLines) : headerLines_(headerLines) {}
  void Open(std::string_view header, int32_t lineNumber) {
    // Each header takes a slot at once, so a header without "]" still gives a slot, with an empty
    // Name.
    slot_ = AppendItem();
    if (headerLines_) headerLines_->push_back(lineNumber);
    Item().Name = HeaderName(header);
    shape_ = SigShape();
  }
  void Signature(std::string_view line) {
    const std::string_view text = SignatureLineText(line);
    // When ReadPairedSig accepts the text, the plain FormatSig path and its ShapeOf pass are
    // skipped.
    if (ReadPairedSig(text, Item().Sig, shape_)) return;
    Item().Sig = FormatSig(text);
    shape_ = ShapeOf(Item().Sig);
  }
  void EpOnly(bool flag) { Item().EpOnly = flag; }
  // An entry with no signature line is rated on the empty shape set in Open.
  void Close() { Item().Rating = RateShape(shape_, !Item().Name.empty(), Item().EpOnly); }

 private:
  TItem& Item() { return Database[static_cast<size_t>(slot_)]; }
  std::vector<int32_t>* headerLines_;
  int32_t slot_ = -1;
  SigShape shape_;
};

// Each entry whole to a visitor; its texts are kept until it closes.
class VisitorSink {
 public:
  explicit VisitorSink(const DbEntryLineVisitor& onEntry) : onEntry_(onEntry) {}
  void Open(std::string_view header, int32_t lineNumber) {
    // Copied because the views point into the line buffer, which the next line overwrites before
    // Close may run. The resets give a missing signature line an empty text and false.
    name_.assign(HeaderNameView(header));
    sig_.clear();
    epOnly_ = false;
    headerLine_ = lineNumber;
  }
  void Signature(std::string_view line) { sig_.assign(SignatureLineText(line)); }
  void EpOnly(bool flag) { epOnly_ = flag; }
  void Close() { onEntry_(name_, sig_, epOnly_, headerLine_); }

 private:
  const DbEntryLineVisitor& onEntry_;
  std::string name_, sig_;
  bool epOnly_ = false;
  int32_t headerLine_ = 0;
};

}  // namespace

DbLineKind KindOfDbLine(std::string_view trimmed) {
  if (!trimmed.empty() && trimmed.front() == '[') return DbLineKind::Header;
  if (StartsWithUpper(trimmed, "SIGNATURE")) return DbLineKind::Signature;
  if (StartsWithUpper(trimmed, "EP_ONLY")) return DbLineKind::EpOnly;
  return DbLineKind::Other;
}

std::string_view HeaderNameView(std::string_view trimmed) {
  if (!trimmed.empty() && trimmed.front() == '[') trimmed.remove_prefix(1);
  const size_t close = trimmed.rfind(']');
  if (close == std::string_view::npos) return std::string_view();
  return TrimSpaces(trimmed.substr(0, close));
}

std::string HeaderName(std::string_view trimmed) { return std::string(HeaderNameView(trimmed)); }

std::string_view SignatureLineText(std::string_view trimmed) {
  // Skips the nine letters of the keyword, then spaces and "=": "signature = 50 E8" gives "50 E8".
  std::string_view rest = trimmed.substr(trimmed.size() < 9 ? trimmed.size() : 9);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '=')) rest.remove_prefix(1);
  return rest;
}

bool EpOnlyLineFlag(std::string_view trimmed) {
  // Any "1" sets the flag, as in "ep_only = 1". Failing that, "TRUE" in any case at any position
  // does.
  if (trimmed.find('1') != std::string_view::npos) return true;
  for (size_t i = 0; i + 4 <= trimmed.size(); ++i)
    if (StartsWithUpper(trimmed.substr(i), "TRUE")) return true;
  return false;
}

ReadResult ReadUserDbFile(const std::string& path, std::vector<int32_t>* headerLines) {
  StoreSink sink(headerLines);
  return ReadEntries(path, sink);
}

ReadResult ReadUserDbEntries(const std::string& path, const DbEntryVisitor& onEntry) {
  // Drops the header line number, so both readers share one reading path.
  return ReadUserDbEntryLines(path, [&onEntry](std::string_view name, std::string_view sig, bool epOnly, int32_t) {
    onEntry(name, sig, epOnly);
  });
}

ReadResult ReadUserDbEntryLines(const std::string& path, const DbEntryLineVisitor& onEntry) {
  VisitorSink sink(onEntry);
  return ReadEntries(path, sink);
}

}  // namespace quillo
