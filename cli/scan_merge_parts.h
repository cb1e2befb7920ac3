// The parts that `quillo scan merge` is given, read through once and
// checked against each other before anything is printed: one database, one
// file list, every shard or every file of the listing once, each part whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/json_value.h"
#include "scan/corpus_walk.h"
#include "scan_jsonl.h"

namespace quillo::cli {

// A match or an unscannable file of a part; other lines are Kind::Other.
struct PartRecord {
  enum class Kind { Match, Problem, Other };
  Kind kind = Kind::Other;
  uint64_t position = 0;
  std::string file;
  std::string text;  // the signature's name, or the problem
  uint64_t index = 0, offset = 0;
  bool epOnly = false, clean = false;
};

// False with `error` set when a match or problem line lacks a member.
bool ReadPartRecord(const parts::JsonValue& line, PartRecord& out, std::string& error);

struct PartFile {
  std::string path;
  PartHeader header;
  std::vector<scan::WalkNote> notes;
  PartSummary summary;
};

// Reads and checks one part or listing. False with `error` set when it
// cannot be read, a line is malformed or out of order, or a part lacks its
// summary (its scan did not finish).
bool SurveyPart(const std::string& path, PartFile& out, std::string& error);

// The parts in merge order, checked against each other: every part of one
// database and one list; either every shard of N once, or one listing and
// slices that hold each of its files once. The listing, if any, is moved
// to `listing`. False with `error` set (naming what is missing or mixed).
bool CheckParts(std::vector<PartFile>& parts, PartFile& listing, std::string& error);

}  // namespace quillo::cli
