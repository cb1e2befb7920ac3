// The file list of a scan: made by walking the PATHs (the clean ones
// first, so that a clean folder inside a scanned one counts as clean; the
// clean files then come last), cut down to one shard, or read back from a
// slice of a listing that `quillo scan list` wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/corpus_walk.h"
#include "scan_jsonl.h"
#include "scan_parts.h"

namespace quillo::cli {

struct ScanListing {
  std::vector<scan::CorpusFile> files;  // the files to scan here, in list order
  std::vector<uint64_t> positions;      // each one's position in the whole list
  std::vector<scan::WalkNote> notes;    // paths passed over while listing
  bool rootsReadable = true;            // some PATH could be read
  bool cleanGiven = false;
  uint64_t listed = 0;  // files in the whole list
  uint64_t print = 0;   // fingerprint of `files` (the whole list until a shard is kept)
};

// The files at or under `paths` and `clean`, in the order a scan takes them.
ScanListing ListCorpus(const std::vector<std::string>& paths, const std::vector<std::string>& clean);

// The head of a listing's or a part's JSON lines: what the list is.
PartHeader ListHeader(const ScanListing& listing);

// Keeps the files of one shard; the fingerprint stays the whole list's.
void KeepShard(ScanListing& listing, const ShardSpec& shard);

// The files of a slice of a listing: its "list" line, then "file" lines of
// consecutive positions (note lines are passed over). False with `error`
// set when the file cannot be read or is not such a slice. `first` is the
// position of its first file.
bool ReadSlice(const std::string& path, ScanListing& out, uint64_t& first, std::string& error);

}  // namespace quillo::cli
