/*
 * Writes the JSON lines that the reader parses back: a header, then note, file and problem lines,
 * then a summary, each one object ending in a newline. Member names and number forms mirror the
 * reader: fingerprints as quoted text, counts in decimal, seconds with six decimals, and names
 * through JsonNameMember. The header line has to be written first, because readers take it from
 * the first line.
 */
#include <cinttypes>

#include "json_text.h"
#include "scan_jsonl.h"

namespace quillo::cli {

namespace {

std::string Count(uint64_t n) { return std::to_string(n); }
const char* Bool(bool b) { return b ? "true" : "false"; }
std::string Real(double x) {
  char text[32];
  // Always six decimals, so 2.5 becomes "2.500000", which the reader takes back as a JSON number.
  std::snprintf(text, sizeof text, "%.6f", x);
  return text;
}

std::string DatabaseObject(const DatabaseFacts& db) {
  std::string leftOut;
  // Entries are joined with ", " in the map's iteration order; an empty map gives "left_out": {}.
  for (const auto& [why, count] : db.leftOut) leftOut += (leftOut.empty() ? "" : ", ") + JsonString(why) + ": " + Count(count);
  // The print goes inside quotes because the reader parses it from text with ParsePrint.
  return "{\"print\": \"" + PrintText(db.print) + "\", " + JsonNameMember("path", db.path) +
         ", \"signatures\": " + Count(db.signatures) + ", \"ep_only\": " + Count(db.epOnly) +
         ", \"anywhere\": " + Count(db.anywhere) + ", \"left_out\": {" + leftOut + "}, \"seconds\": " + Real(db.seconds) +
         "}";
}

}  // namespace

void WritePartHeader(FILE* to, const PartHeader& header) {
  // The type "list" or "part" tells readers whether database and range members follow.
  std::string line = "{\"type\": \"" + std::string(header.listing ? "list" : "part") +
                     "\", \"version\": " + Count(PartFormatVersion);
  if (!header.listing) line += ", \"database\": " + DatabaseObject(header.db);
  line += ", \"list\": \"" + PrintText(header.list) + "\", \"listed\": " + Count(header.listed) +
          ", \"clean_given\": " + Bool(header.cleanGiven) + ", \"roots_readable\": " + Bool(header.rootsReadable);
  // A listing gets no range. A part gets either the slice [first, end] or the shard [index,
  // count], depending on header.sliced, which matches the reader's choice by the presence of
  // "slice".
  if (header.listing) {
  } else if (header.sliced) {
    line += ", \"slice\": [" + Count(header.first) + ", " + Count(header.end) + "]";
  } else {
    line += ", \"shard\": [" + Count(header.shard.index) + ", " + Count(header.shard.count) + "]";
  }
  // The closing brace and newline are added here, so every branch above ends the object the same
  // way.
  std::fprintf(to, "%s}\n", line.c_str());
}

void WriteNote(FILE* to, const std::string& path, const std::string& what) {
  std::fprintf(to, "{\"type\": \"note\", %s, \"what\": %s}\n", JsonNameMember("path", path).c_str(),
               JsonString(what).c_str());
}

// n is the file's position in the whole list, counted from 0; readers of slices require these to
// be consecutive.
void WriteListedFile(FILE* to, uint64_t position, uint64_t size, bool clean, const std::string& path) {
  std::fprintf(to, "{\"type\": \"file\", \"n\": %" PRIu64 ", \"size\": %" PRIu64 ", \"clean\": %s, %s}\n",
               position, size, Bool(clean), JsonNameMember("path", path).c_str());
}

void WriteProblem(FILE* to, uint64_t position, const std::string& path, const std::string& what) {
  std::fprintf(to, "{\"type\": \"problem\", \"n\": %" PRIu64 ", %s, \"what\": %s}\n", position,
               JsonNameMember("file", path).c_str(), JsonString(what).c_str());
}

void WritePartSummary(FILE* to, const PartSummary& summary) {
  const ScanTotals& t = summary.totals;
  std::string sigs;
  // Tallies are written in summary.matched order, each with its 32-bit entry as "index", which the
  // reader bounds back to 32 bits.
  for (const SigTally& s : summary.matched)
    sigs += std::string(sigs.empty() ? "" : ", ") + "{\"index\": " + Count(s.entry) + ", " + JsonNameMember("name", s.name) +
            ", \"scanned\": " + Count(s.scanned) + ", \"clean\": " + Count(s.clean) + "}";
  std::fprintf(to,
               "{\"type\": \"summary\", \"files\": %" PRIu64 ", \"pe\": %" PRIu64 ", \"not_pe\": %" PRIu64
               ", \"problems\": %" PRIu64 ", \"bytes\": %" PRIu64 ", \"matches\": %" PRIu64 ", \"scanned_read\": %" PRIu64
               ", \"clean_pe\": %" PRIu64 ", \"seconds\": %s, \"signatures\": [%s]}\n",
               t.files, t.pe, t.notPe, t.problems, t.bytes, t.matches, t.scannedRead, t.cleanPe,
               Real(summary.seconds).c_str(), sigs.c_str());
}

}  // namespace quillo::cli
