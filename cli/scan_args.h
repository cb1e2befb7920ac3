// The arguments of `quillo scan` and `quillo scan list`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "scan_output.h"
#include "scan_parts.h"

namespace quillo::cli {

struct ScanArgs {
  std::string db;
  std::vector<std::string> paths, clean;  // with the paths of --files-from after the others
  unsigned threads = 0;                   // 0: one per processor
  ScanFormat format = ScanFormat::Tsv;
  bool progress = false;
  std::optional<ShardSpec> shard;
  std::string slice;  // --slice FILE
};

// `withDb`: DBFILE comes first (scan), or there is none (scan list). Reads
// the lists of --files-from. False with `error` set when the arguments
// are wrong or a list cannot be read.
bool ParseScanArgs(const Args& args, bool withDb, ScanArgs& out, std::string& error);

}  // namespace quillo::cli
