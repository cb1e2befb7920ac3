/*
 * Scans the files under the given paths against every named signature of the in-memory store, on
 * one thread per processor. For each signature it gathers how many PE files it matched and the
 * first file and offset seen. Signatures that match nothing are left out.
 */
#include "lint_clean.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "db_files.h"
#include "scan/corpus_walk.h"
#include "scan_db.h"
#include "scan_pool.h"

namespace quillo::cli {

bool ScanCleanFiles(const std::vector<std::string>& paths, CleanScan& out) {
  ScanDatabase db;
  db.LoadStore();
  scan::CorpusWalk walk;
  size_t readable = 0;
  for (const std::string& path : paths) readable += walk.Add(path, 0);
  for (const scan::WalkNote& note : walk.Notes()) PrintError("lint", "'" + note.path + "': " + note.what);
  // Paths that could not be read are already reported above; the scan fails only when none of them
  // was readable.
  if (readable == 0) return false;

  const std::vector<scan::CorpusFile>& files = walk.Files();
  // Indexed by matcher index, so hit.sig addresses it directly; files that are not PE add nothing.
  std::vector<CleanMatch> bySig(db.Size());
  ScanFiles(
      db.Matcher(), files, std::max(1u, std::thread::hardware_concurrency()),
      [&](size_t index, const scan::FileScan& result) {
        if (!result.problem.empty()) PrintError("lint", "'" + files[index].path + "': " + result.problem);
        if (result.kind != scan::FileKind::Pe) return;
        ++out.peFiles;
        for (const scan::SigHit& hit : result.hits) {
          CleanMatch& match = bySig[hit.sig];
          // Only the first hit recorded for a signature sets firstFile and offset; later ones only
          // raise the count.
          if (match.files++ == 0) {
            match.firstFile = files[index].path;
            match.offset = hit.offset;
          }
        }
      },
      [](uint64_t) {}, std::chrono::seconds(1));
  for (uint32_t s = 0; s < bySig.size(); ++s) {
    if (bySig[s].files == 0) continue;
    // The matcher index is turned back into the store slot. LoadStore adds slots in ascending
    // order, so matches come out in slot order.
    bySig[s].slot = static_cast<int32_t>(db.Entry(s));
    out.matches.push_back(std::move(bySig[s]));
  }
  return true;
}

}  // namespace quillo::cli
