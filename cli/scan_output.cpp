/*
 * Formats what a scan prints. MatchWriter writes match records as TSV lines, a JSON array or JSON
 * lines, and the free functions format sizes, durations and the progress line. For JSON output,
 * Begin, then the Match calls, then End must come in that order: first_ decides whether a comma
 * comes before a record and how the array closes.
 */
#include "scan_output.h"

#include <algorithm>
#include <cinttypes>

#include "json_text.h"
#include "text_escape.h"

namespace quillo::cli {

namespace {

std::string Fixed1(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

void MatchWriter::Begin() {
  if (format_ == ScanFormat::Json) std::fputs("[", to_);
}

void MatchWriter::Match(std::string_view file, std::string_view name, uint32_t index, uint64_t offset, bool epOnly,
                        bool clean, uint64_t position) {
  // In TSV only the escaped file, name and offset are written, plus a trailing clean column for
  // clean matches; index, epOnly and position are left out.
  if (format_ == ScanFormat::Tsv) {
    std::fprintf(to_, "%s\t%s\t%" PRIu64 "%s\n", Escaped(file).c_str(), Escaped(name).c_str(), offset,
                 clean ? "\tclean" : "");
    return;
  }
  // JSON lines start each object with its type and n and end it with a newline. The JSON array
  // puts each object on its own indented line, with a comma before all but the first.
  const std::string head = format_ == ScanFormat::Jsonl
                               ? "{\"type\": \"match\", \"n\": " + std::to_string(position) + ", "
                               : std::string(first_ ? "\n  {" : ",\n  {");
  std::fprintf(to_, "%s%s, %s, \"index\": %" PRIu32 ", \"offset\": %" PRIu64 ", \"ep_only\": %s, \"clean\": %s}%s",
               head.c_str(), JsonNameMember("file", file).c_str(), JsonNameMember("signature", name).c_str(), index,
               offset, epOnly ? "true" : "false", clean ? "true" : "false", format_ == ScanFormat::Jsonl ? "\n" : "");
  first_ = false;
}

void MatchWriter::End() {
  // An array with no matches closes as "[]"; otherwise the closing bracket goes on its own line.
  if (format_ == ScanFormat::Json) std::fputs(first_ ? "]\n" : "\n]\n", to_);
  std::fflush(to_);
}

// Decimal megabytes with one decimal: 2500000 bytes become "2.5 MB".
std::string Megabytes(uint64_t bytes) { return Fixed1(static_cast<double>(bytes) / 1e6) + " MB"; }

std::string Clock(double seconds) {
  // Rounded to the nearest second: 3725.4 becomes 3725, shown as "1:02:05"; under an hour the form
  // is "m:ss", so 65 becomes "1:05".
  const auto s = static_cast<uint64_t>(seconds + 0.5);
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%" PRIu64 ":%02u:%02u", s / 3600, static_cast<unsigned>(s / 60 % 60),
                  static_cast<unsigned>(s % 60));
  else
    std::snprintf(text, sizeof text, "%u:%02u", static_cast<unsigned>(s / 60), static_cast<unsigned>(s % 60));
  return text;
}

std::string ProgressLine(uint64_t filesDone, uint64_t filesTotal, uint64_t bytesDone, uint64_t bytesTotal,
                         double seconds) {
  // Both rates are 0 when no time has passed, which avoids a division by zero.
  const double rate = seconds > 0 ? static_cast<double>(bytesDone) / seconds : 0;
  const double filesRate = seconds > 0 ? static_cast<double>(filesDone) / seconds : 0;
  std::string eta = "-:--";
  // Remaining bytes are clamped at zero when done exceeds total; the ETA stays "-:--" until some
  // bytes are done.
  if (bytesDone > 0 && rate > 0) eta = Clock(static_cast<double>(bytesTotal - std::min(bytesDone, bytesTotal)) / rate);
  return "files " + std::to_string(filesDone) + "/" + std::to_string(filesTotal) + ", " +
         Fixed1(static_cast<double>(bytesDone) / 1e6) + "/" + Megabytes(bytesTotal) + ", " + Fixed1(filesRate) +
         " files/s, " + Fixed1(rate / 1e6) + " MB/s, ETA " + eta;
}

}  // namespace quillo::cli
