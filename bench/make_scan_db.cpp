// Writes the benchmarks' scanning database: make_scan_db COUNT OUT.TXT
#include <cstdio>
#include <cstdlib>

#include "database_fixture.h"

// Writes ScanDatabaseText(COUNT) to OUT.TXT in binary mode, so its CR LF line ends stay as they
// are. A wrong argument count, or a failure to open, write or close the file, exits with 2.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_scan_db COUNT OUT.TXT\n");
    return 2;
  }
  const std::string text = quillo::benchdata::ScanDatabaseText(std::atoi(argv[1]));
  FILE* out = std::fopen(argv[2], "wb");
  if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "make_scan_db: cannot write %s\n", argv[2]);
    return 2;
  }
  return 0;
}
