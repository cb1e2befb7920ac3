// Which entries of one database became which entries of another.
//
// Entries pair up in four rounds, each among the entries the earlier rounds
// left unpaired, earliest entry first on both sides:
//   1. identical (name, signature, ep_only): unchanged; as a multiset, so
//      two copies on one side and one on the other leave one copy over;
//   2. the same signature and ep_only under another name: renamed;
//   3. the same name with another signature or ep_only: changed;
//   4. the rest: removed (old side) or added (new side).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "diff/db_entries.h"

namespace quillo::diff {

enum class ChangeKind { Removed, Renamed, Changed, Added };

// What a changed entry changed (bits).
enum ChangedPart : uint8_t { SignaturePart = 1, EpOnlyPart = 2 };

constexpr uint32_t NoEntry = UINT32_MAX;

struct EntryChange {
  ChangeKind kind = ChangeKind::Removed;
  uint32_t oldEntry = NoEntry;  // index into the old list, or NoEntry (added)
  uint32_t newEntry = NoEntry;  // index into the new list, or NoEntry (removed)
  uint8_t parts = 0;            // ChangedPart bits, for Changed
};

struct EntryDiff {
  // By old entry, then new entry: every change with an old entry in the
  // old list's order, then the added ones in the new list's order.
  std::vector<EntryChange> changes;
  size_t unchanged = 0;
  size_t Count(ChangeKind kind) const;
};

EntryDiff DiffEntries(const std::vector<DbEntry>& oldEntries, const std::vector<DbEntry>& newEntries);

// "signature", "ep_only" or "signature and ep_only".
const char* ChangedPartsText(uint8_t parts);

}  // namespace quillo::diff
