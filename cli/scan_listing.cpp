/*
 * Builds the ordered file list a scan works through, along with the fingerprint that identifies
 * it. ListCorpus walks the paths, KeepShard narrows the result to one shard, and ReadSlice
 * rebuilds a run of the list from a listing file. The fingerprint is a sum of per-entry prints
 * over position, clean flag and path, which lets the prints of slices add up to the whole list's.
 * files and positions are parallel vectors, and every function here keeps them the same length.
 */
#include "scan_listing.h"

#include <algorithm>

#include "line_file.h"
#include "parts/json_value.h"
#include "scan_jsonl.h"

namespace quillo::cli {

namespace {

uint64_t ListPrint(const ScanListing& listing) {
  uint64_t print = 0;
  // The sum wraps modulo 2^64 and does not depend on order, so a list cut into consecutive runs
  // has a print equal to the sum of the runs' prints.
  for (size_t i = 0; i < listing.files.size(); ++i)
    print += ListEntryPrint(listing.positions[i], listing.files[i].set == 1, listing.files[i].path);
  return print;
}

// One "file" line of a slice, which must come at position `expected`.
bool ReadSliceFile(const parts::JsonValue& line, uint64_t expected, ScanListing& out, std::string& error) {
  scan::CorpusFile file;
  uint64_t position = 0;
  bool clean = false;
  if (!parts::CountMember(line, "n", position) || !parts::CountMember(line, "size", file.size) ||
      !parts::BoolMember(line, "clean", clean) || !parts::NameMember(line, "path", file.path)) {
    error = "a malformed file line";
    return false;
  }
  // A file must sit at expected = first plus the files read so far, and inside the listed count.
  // For example, a slice starting at 10 with two files read needs n 12.
  if (position != expected || position >= out.listed) {
    error = "file " + std::to_string(position) + " out of place (a slice holds consecutive files of its listing)";
    return false;
  }
  // Turns the clean flag back into set 1, the value ListCorpus gives to clean roots.
  file.set = clean ? 1 : 0;
  out.files.push_back(std::move(file));
  out.positions.push_back(position);
  return true;
}

}  // namespace

ScanListing ListCorpus(const std::vector<std::string>& paths, const std::vector<std::string>& clean) {
  scan::CorpusWalk walk;
  size_t readableRoots = 0;
  // Clean roots are added first, with set 1. Add's result is summed, so one readable root out of
  // many is enough.
  for (const std::string& path : clean) readableRoots += walk.Add(path, 1);
  for (const std::string& path : paths) readableRoots += walk.Add(path, 0);
  ScanListing listing;
  listing.files = walk.Files();
  // Moves the set-0 files ahead while keeping walk order within each group, so clean files come
  // last.
  std::stable_partition(listing.files.begin(), listing.files.end(), [](const scan::CorpusFile& f) { return f.set == 0; });
  listing.notes = walk.Notes();
  listing.rootsReadable = readableRoots > 0;
  listing.cleanGiven = !clean.empty();
  listing.listed = listing.files.size();
  // Positions here are simply 0..listed-1; only KeepShard and ReadSlice leave gaps or offsets.
  for (uint64_t i = 0; i < listing.listed; ++i) listing.positions.push_back(i);
  listing.print = ListPrint(listing);
  return listing;
}

PartHeader ListHeader(const ScanListing& listing) {
  PartHeader header;
  header.list = listing.print;
  header.listed = listing.listed;
  header.cleanGiven = listing.cleanGiven;
  header.rootsReadable = listing.rootsReadable;
  return header;
}

void KeepShard(ScanListing& listing, const ShardSpec& shard) {
  size_t kept = 0;
  for (size_t i = 0; i < listing.files.size(); ++i) {
    // Membership depends only on ShardOf of the path, the same test merge uses to check a shard's
    // records.
    if (ShardOf(listing.files[i].path, shard.count) != shard.index) continue;
    if (kept != i) {  // a string moved onto itself is left empty
      listing.files[kept] = std::move(listing.files[i]);
      listing.positions[kept] = listing.positions[i];
    }
    ++kept;
  }
  // The kept entries were packed to the front, so both vectors are cut to the same length.
  listing.files.resize(kept);
  listing.positions.resize(kept);
}

bool ReadSlice(const std::string& path, ScanListing& out, uint64_t& first, std::string& error) {
  LineFile in(path);
  std::string text, why;
  parts::JsonValue line;
  PartHeader header;
  if (!in.ok()) {
    error = "cannot read the slice '" + path + "': " + in.Problem();
    return false;
  }
  // A part header parses successfully but is refused by !header.listing; why is then empty, so the
  // message falls back to "no list line".
  if (!in.Next(text) || !parts::ParseJson(text, line, why) || !ReadPartHeader(line, header, why) || !header.listing) {
    error = "'" + path + "' is not a slice of a listing ('quillo scan list'): " + (why.empty() ? "no list line" : why);
    return false;
  }
  out.listed = header.listed;
  out.cleanGiven = header.cleanGiven;
  out.rootsReadable = header.rootsReadable;
  auto lineFault = [&] {
    error = "'" + path + "' line " + std::to_string(in.LineNumber()) + ": " + why;
    return false;
  };
  while (in.Next(text)) {
    // Each line is parsed starting from an empty value.
    line = {};
    if (!parts::ParseJson(text, line, why)) return lineFault();
    if (LineType(line) != "file") continue;
    // The first file sets where the slice starts; ReadSliceFile names a fault.
    if (out.positions.empty() && !parts::CountMember(line, "n", first)) first = 0;
    if (!ReadSliceFile(line, first + out.positions.size(), out, why)) return lineFault();
  }
  // A read error, or a slice with no file lines, fails; an empty slice is reported before any read
  // problem.
  if (!in.Problem().empty() || out.files.empty()) {
    error = "'" + path + "': " + (out.files.empty() ? "the slice lists no file" : in.Problem());
    return false;
  }
  // The print covers only this slice's files at their list positions, which is what merge adds up
  // and compares with the listing's.
  out.print = ListPrint(out);
  return true;
}

}  // namespace quillo::cli
