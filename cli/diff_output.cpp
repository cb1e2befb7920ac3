/*
 * Writes the diff result either as text lines or as one JSON object, straight to the FILE as each
 * call arrives. Calls must come in order: Begin, Change for each change, Totals, then optionally
 * BeginCorpus with FileName for each name and CorpusSummary, and finally End; in JSON a bracket
 * opened by one call is closed by a later one. firstItem_ is the shared state: it decides whether
 * the next array object needs a comma and how the array closes, and BeginCorpus resets it for the
 * second array.
 */
#include "diff_output.h"

#include "json_text.h"
#include "text_escape.h"

namespace quillo::cli {

namespace {

using diff::ChangeKind;
using diff::DbEntry;

std::string Bracketed(const std::string& name) { return "[" + Escaped(name) + "]"; }

// Plural(1, "file", "files") gives "1 file"; Plural(3, "file", "files") gives "3 files".
std::string Plural(uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// " (OLD line L, NEW line M)", with the lines the change has.
std::string LinesText(const DbEntry* o, const DbEntry* n) {
  std::string text = o ? "OLD line " + std::to_string(o->line) : "";
  if (n) text += (o ? ", NEW line " : "NEW line ") + std::to_string(n->line);
  return " (" + text + ")";
}

// Each kind reads only the entries it uses: o for removed, renamed and changed, n for added and
// renamed; those must not be null.
std::string ChangeText(const diff::EntryChange& c, const DbEntry* o, const DbEntry* n) {
  switch (c.kind) {
    case ChangeKind::Removed: return "removed: " + Bracketed(o->name) + LinesText(o, n);
    case ChangeKind::Added: return "added: " + Bracketed(n->name) + LinesText(o, n);
    case ChangeKind::Renamed: return "renamed: " + Bracketed(o->name) + " -> " + Bracketed(n->name) + LinesText(o, n);
    case ChangeKind::Changed:
      return "changed: " + Bracketed(o->name) + ": " + diff::ChangedPartsText(c.parts) + LinesText(o, n);
  }
  return "";
}

std::string ChangeJson(const diff::EntryChange& c, const DbEntry* o, const DbEntry* n) {
  // Indexed by the enum's integer value, so this order must match the declaration order of
  // ChangeKind.
  static const char* const kinds[] = {"removed", "renamed", "changed", "added"};
  std::string json = std::string("{\"change\": \"") + kinds[static_cast<int>(c.kind)] + "\", " +
                     JsonNameMember("name", (o ? o : n)->name);
  if (c.kind == ChangeKind::Renamed) json += ", " + JsonNameMember("new_name", n->name);
  if (c.kind == ChangeKind::Changed) json += std::string(", \"what\": \"") + diff::ChangedPartsText(c.parts) + "\"";
  if (o) json += ", \"old_line\": " + std::to_string(o->line);
  if (n) json += ", \"new_line\": " + std::to_string(n->line);
  return json + "}";
}

}  // namespace

void DiffWriter::Begin() {
  if (format_ == ScanFormat::Json) Line("{\n  \"changes\": [");
}

// The indent begins with a newline, so the first object comes out as "\n    {...}" and each later
// one as ",\n    {...}".
void DiffWriter::JsonItem(const std::string& object, const char* indent) {
  if (!firstItem_) Line(",");
  Line(indent);
  Line(object);
  firstItem_ = false;
}

void DiffWriter::Change(const diff::EntryChange& change, const std::vector<DbEntry>& oldEntries,
                        const std::vector<DbEntry>& newEntries) {
  // NoEntry marks the side a change lacks; it becomes a null pointer for the formatters.
  const DbEntry* o = change.oldEntry == diff::NoEntry ? nullptr : &oldEntries[change.oldEntry];
  const DbEntry* n = change.newEntry == diff::NoEntry ? nullptr : &newEntries[change.newEntry];
  if (format_ == ScanFormat::Json) return JsonItem(ChangeJson(change, o, n), "\n    ");
  Line(ChangeText(change, o, n) + "\n");
}

void DiffWriter::Totals(const diff::EntryDiff& diff) {
  const size_t added = diff.Count(ChangeKind::Added), removed = diff.Count(ChangeKind::Removed);
  const size_t renamed = diff.Count(ChangeKind::Renamed), changed = diff.Count(ChangeKind::Changed);
  if (format_ == ScanFormat::Json) {
    // With no items the array closes on the same line, giving "[]"; otherwise the bracket goes on
    // a new line after the last object.
    Line(std::string(firstItem_ ? "]" : "\n  ]") + ",\n  \"totals\": {\"added\": " + std::to_string(added) +
         ", \"removed\": " + std::to_string(removed) + ", \"renamed\": " + std::to_string(renamed) +
         ", \"changed\": " + std::to_string(changed) + ", \"unchanged\": " + std::to_string(diff.unchanged) + "}");
    return;
  }
  Line("totals: " + std::to_string(added) + " added, " + std::to_string(removed) + " removed, " +
       std::to_string(renamed) + " renamed, " + std::to_string(changed) + " changed, " +
       std::to_string(diff.unchanged) + " unchanged\n");
}

void DiffWriter::BeginCorpus() {
  if (format_ == ScanFormat::Json) Line(",\n  \"corpus\": {\n    \"files\": [");
  // Reset in every format so the first corpus file gets no leading comma.
  firstItem_ = true;
}

void DiffWriter::FileName(std::string_view file, bool lost, std::string_view name) {
  const char* what = lost ? "lost" : "gained";
  if (format_ == ScanFormat::Tsv) {
    Line(Escaped(file) + "\t" + what + "\t" + Escaped(name) + "\n");
    return;
  }
  JsonItem("{" + JsonNameMember("file", file) + ", \"change\": \"" + what + "\", " + JsonNameMember("name", name) + "}",
           "\n      ");
}

void DiffWriter::CorpusSummary(const CorpusTotals& t) {
  // Each file is PE, not PE or could not be scanned; those named on standard
  // error are counted apart (a truncated PE file is scanned and named).
  const uint64_t unscanned = t.files - t.pe - t.notPe;
  if (format_ == ScanFormat::Json) {
    Line(std::string(firstItem_ ? "]" : "\n    ]") + ",\n    \"files_scanned\": " + std::to_string(t.files) +
         ", \"pe_files\": " + std::to_string(t.pe) + ", \"not_pe_files\": " + std::to_string(t.notPe) +
         ", \"files_not_scanned\": " + std::to_string(unscanned) +
         ", \"files_named_on_stderr\": " + std::to_string(t.problems) + ",\n    \"files_changed\": " +
         std::to_string(t.changedFiles) + ", \"names_lost\": " + std::to_string(t.lost) +
         ", \"names_gained\": " + std::to_string(t.gained) + ",\n    " +
         JsonNameListMember("unidentified_in_new", t.unidentified) + "\n  }");
    return;
  }
  Line("corpus: " + Plural(t.files, "file", "files") + " scanned (" + std::to_string(t.pe) + " PE, " +
       std::to_string(t.notPe) + " not PE, " + std::to_string(unscanned) + " could not be scanned); " +
       std::to_string(t.problems) + " named on standard error; " +
       Plural(t.changedFiles, "file", "files") + " with names changed: " + std::to_string(t.lost) + " lost, " +
       std::to_string(t.gained) + " gained\n");
  // The colon appears only when file names follow on the next lines.
  Line("corpus: " + Plural(t.unidentified.size(), "file", "files") +
       " identified by OLD and by nothing in NEW" + (t.unidentified.empty() ? "\n" : ":\n"));
  for (const std::string& file : t.unidentified) Line("  " + Escaped(file) + "\n");
}

void DiffWriter::End() {
  if (format_ == ScanFormat::Json) Line("\n}\n");
  // Flushing here lets Failed see write errors still held in the buffer.
  std::fflush(to_);
}

}  // namespace quillo::cli
