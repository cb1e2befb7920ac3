// quillo scan merge PART... [--format tsv|json]: the parts of one scan put
// together into what the whole scan prints.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <queue>

#include "db_files.h"
#include "line_file.h"
#include "option_args.h"
#include "scan_commands.h"
#include "scan_merge_parts.h"
#include "scan_output.h"
#include "scan_report.h"

namespace quillo::cli {

namespace {

constexpr const char* ScanMergeHelp =
    "usage: quillo scan merge PART... [--format tsv|json]\n"
    "\n"
    "Puts together the parts of one scan that 'quillo scan --format jsonl'\n"
    "wrote: every shard of one file list (--shard K/N, N parts), or the\n"
    "listing of 'quillo scan list' with slices (--slice) that hold each of its\n"
    "files once. Prints what one 'quillo scan' of the whole list prints, in\n"
    "TSV (default) or JSON: the same match lines in the same order, the files\n"
    "it could not scan, the same summary (with the longest part's time) and\n"
    "false positives, and ends with the same exit status. Names are escaped\n"
    "or given in hex as 'quillo scan --help' says.\n"
    "\n"
    "Refuses, printing nothing on standard output and exiting with 2: parts\n"
    "of another database or another file list, a shard or files given twice,\n"
    "missing shards or files (named), a part whose scan did not finish.\n";

struct MergeArgs {
  std::vector<std::string> parts;
  ScanFormat format = ScanFormat::Tsv;
};

bool ParseMergeArgs(const Args& args, MergeArgs& out, std::string& error) {
  std::string value;
  for (size_t i = 0; i < args.size(); ++i) {
    if (OptionValue(args, i, "--format", value)) {
      if (value != "tsv" && value != "json") return error = "--format is tsv or json, not '" + value + "'", false;
      out.format = value == "json" ? ScanFormat::Json : ScanFormat::Tsv;
    } else if (LooksLikeOption(args[i])) {
      return error = "unexpected argument '" + args[i] + "'", false;
    } else {
      out.parts.push_back(args[i]);
    }
  }
  if (out.parts.empty()) error = "no PART given";
  return error.empty();
}

// One part read a second time, record by record, for the merge.
struct PartCursor {
  std::unique_ptr<LineFile> in;
  PartRecord record;
  bool Advance() {
    std::string text, error;
    while (in->Next(text)) {
      parts::JsonValue line;
      record = {};
      if (parts::ParseJson(text, line, error) && ReadPartRecord(line, record, error) &&
          record.kind != PartRecord::Kind::Other)
        return true;
    }
    return false;
  }
};

// The parts' records in list order: matches to the writer, the files that
// could not be scanned to standard error. Each part is in list order
// already, so a heap of one record per part is enough.
void MergeShards(const std::vector<PartFile>& parts, MatchWriter& writer) {
  std::vector<PartCursor> cursors(parts.size());
  using Head = std::pair<uint64_t, size_t>;  // position, part
  std::priority_queue<Head, std::vector<Head>, std::greater<Head>> heads;
  for (size_t i = 0; i < parts.size(); ++i) {
    cursors[i].in = std::make_unique<LineFile>(parts[i].path);
    if (cursors[i].Advance()) heads.push({cursors[i].record.position, i});
  }
  while (!heads.empty()) {
    const size_t i = heads.top().second;
    heads.pop();
    const PartRecord& r = cursors[i].record;
    if (r.kind == PartRecord::Kind::Problem)
      ReportPathProblem(r.file, r.text);
    else
      writer.Match(r.file, r.text, static_cast<uint32_t>(r.index), r.offset, r.epOnly, r.clean);
    if (cursors[i].Advance()) heads.push({cursors[i].record.position, i});
  }
}

// Slices hold runs of the list, in order since CheckParts: one after the
// other, so that thousands of them need no more open files than one.
void MergeRecords(const std::vector<PartFile>& parts, MatchWriter& writer) {
  if (!parts.front().header.sliced) return MergeShards(parts, writer);
  for (const PartFile& part : parts) MergeShards({part}, writer);
}

// The parts' summaries added up: totals, the longest part's time, and the
// signatures that matched, in database order.
PartSummary AddSummaries(const std::vector<PartFile>& parts) {
  PartSummary sum;
  std::map<uint32_t, SigTally> byEntry;
  for (const PartFile& part : parts) {
    sum.totals.Add(part.summary.totals);
    sum.seconds = std::max(sum.seconds, part.summary.seconds);
    for (const SigTally& s : part.summary.matched) {
      SigTally& t = byEntry.try_emplace(s.entry, SigTally{s.entry, s.name, 0, 0}).first->second;
      t.scanned += s.scanned;
      t.clean += s.clean;
    }
  }
  for (auto& [entry, tally] : byEntry) sum.matched.push_back(std::move(tally));
  return sum;
}

}  // namespace

int RunScanMerge(const Args& args) {
  for (const std::string& arg : args) {
    if (IsHelp(arg)) {
      std::fputs(ScanMergeHelp, stdout);
      return 0;
    }
  }
  MergeArgs options;
  std::string error;
  std::vector<PartFile> parts;
  PartFile listing;
  bool ok = ParseMergeArgs(args, options, error);
  for (size_t i = 0; ok && i < options.parts.size(); ++i) {
    parts.emplace_back();
    ok = SurveyPart(options.parts[i], parts.back(), error);
  }
  if (!ok || !CheckParts(parts, listing, error)) {
    PrintError("scan", "merge: " + error);
    return ExitTrouble;
  }
  const PartHeader& first = parts.front().header;
  ReportDatabase(first.db);
  const std::vector<scan::WalkNote>& notes = first.sliced ? listing.notes : parts.front().notes;
  for (const scan::WalkNote& note : notes) ReportPathProblem(note.path, note.what);
  if (!first.rootsReadable) {
    ReportNothingToScan();
    return ExitTrouble;
  }
  MatchWriter writer(stdout, options.format);
  writer.Begin();
  MergeRecords(parts, writer);
  writer.End();
  PartSummary sum = AddSummaries(parts);
  sum.totals.problems += notes.size();
  return ConcludeScan(sum.totals, sum.matched, first.cleanGiven, writer.Failed(), sum.seconds);
}

}  // namespace quillo::cli
