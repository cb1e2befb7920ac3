/*
 * Fills the matcher and the parallel name and slot tables from a user database file or the
 * in-memory store, skipping unnamed entries, then builds the matcher once. Each added entry is
 * also folded into a running FNV-1a fingerprint.
 */
#include "scan_db.h"

#include "database/store.h"
#include "database/userdb_reader.h"
#include "db_files.h"

namespace quillo::cli {

bool ScanDatabase::Load(const std::string& path, std::string& error) {
  if (!ReadableSigFile(path, error)) return false;
  // Counts every record read, named or not, so it stays the slot number even though unnamed
  // records are skipped.
  uint32_t entry = 0;
  const ReadResult result = ReadUserDbEntries(path, [&](std::string_view name, std::string_view sig, bool epOnly) {
    if (!name.empty()) Add(entry, name, sig, epOnly);
    ++entry;
  });
  matcher_.Build();
  return CheckedRead(result, path, error);
}

void ScanDatabase::LoadStore() {
  for (int32_t i = 0; i < ItemCount; ++i) {
    const TItem& item = Database[static_cast<size_t>(i)];
    if (!item.Name.empty()) Add(static_cast<uint32_t>(i), item.Name, item.Sig, item.EpOnly);
  }
  matcher_.Build();
}

std::string_view ScanDatabase::Name(uint32_t sig) const {
  return std::string_view(names_).substr(nameStarts_[sig], nameStarts_[sig + 1] - nameStarts_[sig]);
}

void ScanDatabase::Add(uint32_t entry, std::string_view name, std::string_view sig, bool epOnly) {
  // nameStarts_ holds one more value than there are names. The first Add seeds the 0 start, so
  // Name(sig) reads from start sig to start sig+1.
  if (nameStarts_.empty()) nameStarts_.push_back(0);
  names_.append(name);
  nameStarts_.push_back(names_.size());
  entries_.push_back(entry);
  matcher_.Add(sig, epOnly);
  // Slot, ep_only flag and name length come before name and signature, so boundaries cannot shift
  // between entries. For example, slot 3, entry point only, name "abc" gives "3e3:".
  const std::string head = std::to_string(entry) + (epOnly ? "e" : "d") + std::to_string(name.size()) + ":";
  print_ = Fnv1a64(sig, Fnv1a64(name, Fnv1a64(head, print_)));
  print_ = Fnv1a64("\n", print_);
}

}  // namespace quillo::cli
