/*
 * Reads each part or listing given to merge in full and checks them against each other before
 * anything is printed. SurveyPart reads the header, then passes each line to SurveyLine, which
 * collects notes and the summary and requires records in nondecreasing position that belong to the
 * part. CheckParts then moves out a listing if there is one, checks the database and list facts
 * that all parts share, and hands off to CheckShards or CheckSlices. Both of those sort the parts
 * into merge order. ReadPartRecord parses match and problem lines, both here and again while
 * merging.
 */
#include "scan_merge_parts.h"

#include <algorithm>

#include "line_file.h"

namespace quillo::cli {

namespace {

using parts::JsonValue;

// Where each record of a part may lie: its shard's files or its slice.
bool RecordBelongs(const PartHeader& header, const PartRecord& record) {
  // A position past the list is refused in either mode.
  if (record.position >= header.listed) return false;
  // The slice range is half-open: [10, 20) holds positions 10 to 19.
  if (header.sliced) return record.position >= header.first && record.position < header.end;
  // Shard membership is recomputed from the path with ShardOf, the same test KeepShard used.
  return ShardOf(record.file, header.shard.count) == header.shard.index;
}

// One line after the header: a note, a record in order, or the summary.
bool SurveyLine(const JsonValue& line, PartFile& out, bool& summaryRead, uint64_t& lastPosition, std::string& error) {
  const std::string type = LineType(line);
  // Checked before the type, so any line after the summary fails, even a note.
  if (summaryRead) return error = "a line after the summary", false;
  if (type == "note") {
    scan::WalkNote note;
    if (!parts::NameMember(line, "path", note.path) || !parts::TextMember(line, "what", note.what))
      return error = "a malformed note line", false;
    out.notes.push_back(std::move(note));
    return true;
  }
  if (type == "summary") {
    summaryRead = true;
    return ReadPartSummary(line, out.summary, error);
  }
  PartRecord record;
  if (!ReadPartRecord(line, record, error)) return false;
  if (record.kind == PartRecord::Kind::Other) return true;
  // Equal positions pass, since lastPosition is only compared with <. It starts at 0, so the first
  // record may sit anywhere. Membership is skipped for listings.
  if (record.position < lastPosition || (!out.header.listing && !RecordBelongs(out.header, record)))
    return error = "file " + std::to_string(record.position) + " out of order or not of this part", false;
  lastPosition = record.position;
  return true;
}

std::string Missing(const std::vector<std::string>& names, const char* what) {
  std::string text;
  // The names are joined with ", " after the `what` prefix, for example "shards missing: 1/4, 2/4"
  // (the shard form here is an illustration, since ShardText's output is defined elsewhere).
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return std::string(what) + text;
}

// Every shard of one list, each once, in shard order.
bool CheckShards(std::vector<PartFile>& parts, std::string& error) {
  // This is a reference into the vector, so after the sort it names the header of the lowest-index
  // shard.
  const PartHeader& first = parts.front().header;
  std::sort(parts.begin(), parts.end(),
            [](const PartFile& a, const PartFile& b) { return a.header.shard.index < b.header.shard.index; });
  std::vector<std::string> missing;
  uint64_t expected = 0;
  for (const PartFile& part : parts) {
    const PartHeader& h = part.header;
    if (h.sliced || h.shard.count != first.shard.count || h.list != first.list)
      return error = "'" + part.path + "' is a part of another file list or shard count than the others", false;
    // After sorting, an index below `expected` can only be a repeat.
    if (h.shard.index < expected)
      return error = "shard " + ShardText(h.shard.index, h.shard.count) + " is given twice", false;
    // Gaps are named as they are passed: shards 0 and 3 of 4 report 1 and 2 missing.
    for (; expected < h.shard.index; ++expected) missing.push_back(ShardText(expected, h.shard.count));
    ++expected;
  }
  // Trailing shards are named here: given 0 and 1 of 4, shards 2 and 3 are missing.
  for (; expected < first.shard.count; ++expected) missing.push_back(ShardText(expected, first.shard.count));
  if (!missing.empty()) error = Missing(missing, "shards missing: ");
  return missing.empty();
}

// Slices of `listing` that hold each of its files once, in list order.
bool CheckSlices(std::vector<PartFile>& parts, const PartFile& listing, std::string& error) {
  std::sort(parts.begin(), parts.end(),
            [](const PartFile& a, const PartFile& b) { return a.header.first < b.header.first; });
  std::vector<std::string> missing;
  uint64_t expected = 0, print = 0;
  for (const PartFile& part : parts) {
    const PartHeader& h = part.header;
    if (!h.sliced) return error = "'" + part.path + "' is a shard, not a slice of the listing", false;
    // Overlap, for example [0, 10) followed by [5, 15).
    if (h.first < expected) return error = "'" + part.path + "' holds files that another slice holds too", false;
    // A gap is shown as an inclusive range: expected 10 and first 15 give "10..14".
    if (h.first > expected) missing.push_back(std::to_string(expected) + ".." + std::to_string(h.first - 1));
    expected = h.end;
    // Because list prints are sums over entries, slices that cover the listing exactly must add up
    // to its print.
    print += h.list;
  }
  // Files after the last slice's end are reported the same way.
  if (expected < listing.header.listed)
    missing.push_back(std::to_string(expected) + ".." + std::to_string(listing.header.listed - 1));
  // For the check to reach the prints, the slices must first cover 0..listed-1 with no gap or
  // overlap.
  if (!missing.empty()) return error = Missing(missing, "no slice holds the listing's files ") + " (from 0)", false;
  if (print != listing.header.list) return error = "the slices are not of the listing '" + listing.path + "'", false;
  return true;
}

// What every part must share: the database and the list's shape.
bool CheckShared(const std::vector<PartFile>& parts, std::string& error) {
  const PartHeader& first = parts.front().header;
  for (const PartFile& part : parts) {
    const PartHeader& h = part.header;
    // Comparing database prints keeps matches from different databases out of one merge.
    if (h.db.print != first.db.print)
      return error = "'" + part.path + "' was scanned with another database than '" + parts.front().path + "'", false;
    if (h.listed != first.listed || h.cleanGiven != first.cleanGiven || h.rootsReadable != first.rootsReadable)
      return error = "'" + part.path + "' is a part of another file list than '" + parts.front().path + "'", false;
  }
  return true;
}

}  // namespace

bool ReadPartRecord(const JsonValue& line, PartRecord& out, std::string& error) {
  const std::string type = LineType(line);
  // Any type other than "match" or "problem" is Other and returns true with nothing else read.
  out.kind = type == "match" ? PartRecord::Kind::Match : type == "problem" ? PartRecord::Kind::Problem
                                                                           : PartRecord::Kind::Other;
  if (out.kind == PartRecord::Kind::Other) return true;
  bool ok = parts::CountMember(line, "n", out.position) && parts::NameMember(line, "file", out.file);
  if (out.kind == PartRecord::Kind::Problem) {
    ok = ok && parts::TextMember(line, "what", out.text);
  } else {
    // The index must fit in 32 bits, since merge casts it to uint32_t when passing it to the
    // writer.
    ok = ok && parts::NameMember(line, "signature", out.text) && parts::CountMember(line, "index", out.index) &&
         out.index <= UINT32_MAX && parts::CountMember(line, "offset", out.offset) &&
         parts::BoolMember(line, "ep_only", out.epOnly) && parts::BoolMember(line, "clean", out.clean);
  }
  if (!ok) error = "a malformed " + type + " line";
  return ok;
}

bool SurveyPart(const std::string& path, PartFile& out, std::string& error) {
  out.path = path;
  LineFile in(path);
  std::string text, why;
  JsonValue line;
  if (!in.ok()) return error = "cannot read '" + path + "': " + in.Problem(), false;
  // When the file has no first line, why is still empty, so the message says "it is empty".
  if (!in.Next(text) || !parts::ParseJson(text, line, why) || !ReadPartHeader(line, out.header, why))
    return error = "'" + path + "' is no part of a scan: " + (why.empty() ? "it is empty" : why), false;
  bool summaryRead = false;
  uint64_t lastPosition = 0;
  while (in.Next(text)) {
    line = {};
    if (!parts::ParseJson(text, line, why) || !SurveyLine(line, out, summaryRead, lastPosition, why))
      return error = "'" + path + "' line " + std::to_string(in.LineNumber()) + ": " + why, false;
  }
  if (!in.Problem().empty()) return error = "'" + path + "': " + in.Problem(), false;
  // A listing has no summary line, so only a scan part needs one to count as finished.
  if (!summaryRead && !out.header.listing)
    return error = "'" + path + "' is incomplete (no summary line): its scan did not finish", false;
  return true;
}

bool CheckParts(std::vector<PartFile>& parts, PartFile& listing, std::string& error) {
  const auto isListing = [](const PartFile& p) { return p.header.listing; };
  // More than one listing is refused, because slices are checked against a single listing.
  const auto listings = std::count_if(parts.begin(), parts.end(), isListing);
  if (listings > 1) return error = "more than one listing given", false;
  if (listings == 1) {
    const auto it = std::find_if(parts.begin(), parts.end(), isListing);
    // The listing is moved out, so the remaining parts are only scans.
    listing = std::move(*it);
    parts.erase(it);
  }
  if (parts.empty()) return error = "no part of a scan given", false;
  if (!CheckShared(parts, error)) return false;
  if (listings == 0) {
    // Without a listing, slices cannot be checked for coverage, so only shards are merged.
    if (parts.front().header.sliced) return error = "slices merge with their listing ('quillo scan list'): none given", false;
    return CheckShards(parts, error);
  }
  // The listing must agree with the parts on length and clean flag; CheckSlices then compares
  // prints.
  if (listing.header.listed != parts.front().header.listed || listing.header.cleanGiven != parts.front().header.cleanGiven)
    return error = "the slices are not of the listing '" + listing.path + "'", false;
  return CheckSlices(parts, listing, error);
}

}  // namespace quillo::cli
