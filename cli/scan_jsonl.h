// The parts of a scan in JSON lines (`quillo scan --format jsonl`, `quillo
// scan list`), written for `quillo scan merge` to put together. Every line
// is one object with a "type":
//   part     first line of a scan's part: the database's facts and
//            fingerprint, the file list's fingerprint and length, which
//            shard or slice of the list this part scans
//   list     first line of a listing (`quillo scan list`)
//   note     a path passed over while listing
//   file     a listed file (listings only): position n, size, clean, path
//   match    a match, as --format json gives it, with the file's position n
//   problem  a file that could not be scanned, with its position n
//   summary  last line of a part: the counts, per-signature files matched
// Positions count from 0 in the whole list, so parts merge in list order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "parts/json_value.h"
#include "scan_parts.h"
#include "scan_report.h"

namespace quillo::cli {

// Version 2 writes names that are not UTF-8 with a "_hex" member beside
// them; parts of another version are refused.
constexpr uint64_t PartFormatVersion = 2;

struct PartHeader {
  bool listing = false;  // a "list" line, not a "part" one
  DatabaseFacts db;      // parts only
  uint64_t list = 0;     // the list's fingerprint (of the slice's files for a slice)
  uint64_t listed = 0;   // files in the whole list
  bool cleanGiven = false;
  bool rootsReadable = true;  // some PATH could be listed
  bool sliced = false;        // a slice [first, end) of the list, not a shard
  ShardSpec shard;
  uint64_t first = 0, end = 0;
};

struct PartSummary {
  ScanTotals totals;  // its `problems` counts the files named, not the paths passed over
  double seconds = 0;
  std::vector<SigTally> matched;  // in database order
};

void WritePartHeader(FILE* to, const PartHeader& header);
void WriteNote(FILE* to, const std::string& path, const std::string& what);
void WriteListedFile(FILE* to, uint64_t position, uint64_t size, bool clean, const std::string& path);
void WriteProblem(FILE* to, uint64_t position, const std::string& path, const std::string& what);
void WritePartSummary(FILE* to, const PartSummary& summary);

// The line's type, or empty when it has none.
std::string LineType(const parts::JsonValue& line);
// Each false with `error` set when a member is missing or malformed.
bool ReadPartHeader(const parts::JsonValue& line, PartHeader& out, std::string& error);
bool ReadPartSummary(const parts::JsonValue& line, PartSummary& out, std::string& error);

}  // namespace quillo::cli
