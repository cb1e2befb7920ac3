// Writes the two databases of bench/diff_compare.sh: make_diff_dbs COUNT OLD.TXT NEW.TXT
// OLD is the scanning database of the benchmarks; NEW differs from it in one
// entry of every 100, by turns removed, renamed, made more specific, with
// ep_only flipped, or followed by a new entry.
#include <cstdio>
#include <cstdlib>
#include <random>

#include "database_fixture.h"

using quillo::benchdata::ScanEntry;

namespace {

std::vector<ScanEntry> NextRelease(const std::vector<ScanEntry>& old) {
  std::mt19937 random(41);
  std::vector<ScanEntry> next;
  for (size_t i = 0; i < old.size(); ++i) {
    ScanEntry e = old[i];
    if (i % 100 != 50) {
      next.push_back(e);
      continue;
    }
    switch (i / 100 % 5) {
      case 0: continue;  // removed
      case 1: e.name += " (renamed)"; break;
      case 2: e.sig += " C3"; break;
      case 3: e.epOnly = !e.epOnly; break;
      case 4:
        next.push_back(e);
        e = {"Added " + std::to_string(i), quillo::benchdata::CodeLikeSig(random), true};
        break;
    }
    next.push_back(e);
  }
  return next;
}

bool Write(const char* path, const std::string& text) {
  FILE* out = std::fopen(path, "wb");
  bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (out && std::fclose(out) != 0) written = false;
  if (!written) std::fprintf(stderr, "make_diff_dbs: cannot write %s\n", path);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_diff_dbs COUNT OLD.TXT NEW.TXT\n");
    return 2;
  }
  const std::vector<ScanEntry> old = quillo::benchdata::ScanDatabaseEntries(std::atoi(argv[1]));
  const bool written = Write(argv[2], quillo::benchdata::ScanDatabaseFile(old)) &&
                       Write(argv[3], quillo::benchdata::ScanDatabaseFile(NextRelease(old)));
  return written ? 0 : 2;
}
