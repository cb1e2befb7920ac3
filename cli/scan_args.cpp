/*
 * Parses the scan arguments in one pass. A bare --clean sends the plain arguments after it to the
 * clean list, and other options go to ReadOption. Facts that matter only in combination go into
 * Pending. CheckTogether then refuses conflicting combinations, and only after that are the
 * --files-from lists read, so their paths follow the command-line ones.
 */
#include "scan_args.h"

#include <algorithm>

#include "option_args.h"
#include "path_lists.h"
#include "support/text.h"

namespace quillo::cli {

namespace {

// Option facts checked together after the loop that have no place in ScanArgs.
struct Pending {
  std::vector<std::string> lists;  // --files-from
  bool null = false;
  bool cleanAsked = false;  // --clean given, with PATHs or not
};

// One option that takes a value or none; false with `error` set when it
// is known but wrong, or unknown.
bool ReadOption(const Args& args, size_t& i, ScanArgs& out, Pending& pending, std::string& error) {
  std::string value;
  if (args[i] == "--progress") {
    out.progress = true;
  } else if (args[i] == "--null") {
    pending.null = true;
  } else if (OptionValue(args, i, "--files-from", value)) {
    pending.lists.push_back(value);
  } else if (OptionValue(args, i, "--threads", value)) {
    const int64_t n = StrToInt64Or(value, -1);
    // A repeated option overrides: the last --threads, --format, --shard or --slice wins, while
    // --files-from adds up.
    if (n < 1 || n > 256) return error = "--threads needs a number from 1 to 256, not '" + value + "'", false;
    out.threads = static_cast<unsigned>(n);
  } else if (OptionValue(args, i, "--format", value)) {
    if (value != "tsv" && value != "json" && value != "jsonl")
      return error = "--format is tsv, json or jsonl, not '" + value + "'", false;
    out.format = value == "json" ? ScanFormat::Json : value == "jsonl" ? ScanFormat::Jsonl : ScanFormat::Tsv;
  } else if (OptionValue(args, i, "--shard", value)) {
    ShardSpec shard;
    if (!ParseShard(value, shard, error)) return false;
    out.shard = shard;
  } else if (OptionValue(args, i, "--slice", value)) {
    out.slice = value;
  } else {
    return error = "unexpected argument '" + args[i] + "'", false;
  }
  return true;
}

// What the options say together.
bool CheckTogether(const ScanArgs& out, const Pending& pending, bool withDb, std::string& error) {
  const bool listed = !out.paths.empty() || !pending.lists.empty();
  // Only the first failing rule is reported, in this order. With DBFILE given, '--slice S p' fails
  // on the slice rule before the others.
  if (withDb && out.db.empty()) error = "no DBFILE given";
  else if (!out.slice.empty() && (listed || pending.cleanAsked || out.shard))
    error = "--slice takes its files from the slice: no PATH, --files-from, --clean or --shard";
  else if (out.slice.empty() && !listed) error = "no PATH to scan given";
  else if (pending.cleanAsked && out.clean.empty()) error = "--clean needs a PATH";
  else if (pending.null && pending.lists.empty()) error = "--null goes with --files-from";
  else if (pending.lists.size() > 1 && std::count(pending.lists.begin(), pending.lists.end(), "-") > 0)
    error = "standard input ('-') can be the only list of --files-from";
  return error.empty();
}

}  // namespace

bool ParseScanArgs(const Args& args, bool withDb, ScanArgs& out, std::string& error) {
  Pending pending;
  bool inClean = false;
  std::string value;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Plain arguments after a bare --clean go to the clean list until an option or the database
    // name ends the run. '--clean=P' adds only P and leaves that run as it was.
    if (arg == "--clean") {
      inClean = pending.cleanAsked = true;
      continue;
    }
    if (OptionValue(args, i, "--clean", value)) {
      pending.cleanAsked = true;
      // '--clean=' with nothing after it still counts as --clean asked but adds no path, so
      // CheckTogether refuses it unless another clean path is given.
      if (!value.empty()) out.clean.push_back(value);
      continue;
    }
    if (LooksLikeOption(arg)) {
      if (!ReadOption(args, i, out, pending, error)) return false;
      // Any option ends a --clean run: in '--clean a --progress b', a is clean and b is a PATH.
      inClean = false;
    } else if (withDb && out.db.empty()) {
      // When a database is expected, the first plain argument is the DBFILE even right after
      // --clean, and it ends that run: in '--clean db c', db is the database and c is a PATH.
      out.db = arg;
      inClean = false;
    } else {
      (inClean ? out.clean : out.paths).push_back(arg);
    }
  }
  if (!CheckTogether(out, pending, withDb, error)) return false;
  // Lists are read only once the arguments are consistent, so a wrong combination never consumes
  // standard input.
  for (const std::string& list : pending.lists)
    if (!ReadPathList(list, pending.null, out.paths, error)) return false;
  return true;
}

}  // namespace quillo::cli
