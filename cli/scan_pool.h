// Scanning a list of files on several threads, with the results handed back
// in list order on the calling thread.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "scan/corpus_walk.h"
#include "scan/file_scan.h"

namespace quillo::cli {

// `onResult` gets each file's result in the order of `files`; `onTick` is
// called about every `tick` while the scan runs (for a progress line) with
// the bytes scanned so far, pieces of files still being scanned included,
// by the sizes listed in `files`. Both run on the calling thread.
void ScanFiles(const scan::SigMatcher& matcher, const std::vector<scan::CorpusFile>& files, unsigned threads,
               const std::function<void(size_t index, const scan::FileScan& result)>& onResult,
               const std::function<void(uint64_t bytesDone)>& onTick, std::chrono::milliseconds tick);

}  // namespace quillo::cli
