// What `quillo scan` writes: match lines (TSV or JSON) on standard output;
// the summary, the false-positive report and the progress line on standard
// error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace quillo::cli {

enum class ScanFormat { Tsv, Json, Jsonl };

// Writes match lines: TSV "file TAB name TAB offset", with a fourth field
// "clean" when the file is a clean one (fields escaped as text_escape.h
// says), or one JSON array of objects {"file", "signature", "index",
// "offset", "ep_only", "clean"} (with "file_hex", "signature_hex" for names
// that are not UTF-8, see json_text.h), or (jsonl, a part of a scan to
// merge) one such object a line, with "type": "match" and the file's
// position in the whole list, "n".
class MatchWriter {
 public:
  MatchWriter(FILE* to, ScanFormat format) : to_(to), format_(format) {}
  void Begin();
  void Match(std::string_view file, std::string_view name, uint32_t index, uint64_t offset, bool epOnly,
             bool clean, uint64_t position = 0);
  void End();
  bool Failed() const { return std::ferror(to_) != 0; }

 private:
  FILE* to_;
  ScanFormat format_;
  bool first_ = true;
};

// "12.3 MB" style byte counts (MB = 10^6 bytes) and "1:02:03" durations.
std::string Megabytes(uint64_t bytes);
std::string Clock(double seconds);

// The one-line progress report: files and MB done of the total, the rates
// so far and the time left at that rate.
std::string ProgressLine(uint64_t filesDone, uint64_t filesTotal, uint64_t bytesDone, uint64_t bytesTotal,
                         double seconds);

}  // namespace quillo::cli
