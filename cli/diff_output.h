// What `quillo diff` writes on standard output: the entry changes and their
// totals, then with a corpus the names each file lost and gained and the
// corpus summary; as text lines or as one JSON object.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "diff/entry_diff.h"
#include "scan_output.h"

namespace quillo::cli {

// What the corpus comparison counted.
struct CorpusTotals {
  uint64_t files = 0, pe = 0, notPe = 0, problems = 0;
  uint64_t changedFiles = 0, lost = 0, gained = 0;
  std::vector<std::string> unidentified;  // named by OLD, by nothing in NEW
};

// Text: the lines of --help. JSON: {"changes": [...], "totals": {...},
// "corpus": {"files": [...], summary fields}}, the corpus only when asked.
class DiffWriter {
 public:
  DiffWriter(FILE* to, ScanFormat format) : to_(to), format_(format) {}
  void Begin();
  void Change(const diff::EntryChange& change, const std::vector<diff::DbEntry>& oldEntries,
              const std::vector<diff::DbEntry>& newEntries);
  void Totals(const diff::EntryDiff& diff);
  void BeginCorpus();
  void FileName(std::string_view file, bool lost, std::string_view name);
  void CorpusSummary(const CorpusTotals& totals);
  void End();
  bool Failed() const { return std::ferror(to_) != 0; }

 private:
  void Line(const std::string& text) { std::fputs(text.c_str(), to_); }
  // One object of the array being written, on a line of its own.
  void JsonItem(const std::string& object, const char* indent);

  FILE* to_;
  ScanFormat format_;
  bool firstItem_ = true;
};

}  // namespace quillo::cli
