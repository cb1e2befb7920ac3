/*
 * Holds the signature store as globals, with a private change counter that each function changing
 * the slots' number, order or names bumps first, so anything derived from the store can compare
 * StoreVersion() with the value it last saw. EmptyItem empties a slot in place and CompactDatabase
 * removes such slots later. CompactedIndex and NamedSlotCount predict that compaction without
 * doing it, and RecountTotals derives the status totals from the same named slots.
 */
#include "database/store.h"

#include "database/rating.h"

namespace quillo {

std::vector<TItem> Database;
int32_t ItemCount = 0;
int32_t SigTotal = 0;
int32_t DodgyTotal = 0;
bool RecountNeeded = true;
bool NotSaved = false;

namespace {
uint64_t Version = 0;
}  // namespace

uint64_t StoreVersion() { return Version; }
void NoteStoreChange() { ++Version; }

void ClearDatabase() {
  NoteStoreChange();
  ItemCount = 0;
  // SigTotal and RecountNeeded are left alone here; LoadDatabase sets both once it has read.
  Database.clear();
  DodgyTotal = 0;
}

int32_t AppendItem() {
  // The vector may hold more slots than ItemCount (ItemCount is set to 0 before
  // a load without emptying it); the new slot is always zeroed.
  NoteStoreChange();
  if (Database.size() > static_cast<size_t>(ItemCount)) Database.resize(static_cast<size_t>(ItemCount));
  Database.emplace_back();
  return ItemCount++;
}

void EmptyItem(int32_t index) {
  if (index < 0 || index >= ItemCount) return;
  NoteStoreChange();
  TItem& item = Database[static_cast<size_t>(index)];
  item.Name.clear();
  item.Sig.clear();
  item.EpOnly = true;
  item.Rating = 0;
}

void CompactDatabase() {
  NoteStoreChange();
  size_t kept = 0;
  for (size_t i = 0; i < static_cast<size_t>(ItemCount); ++i) {
    if (Database[i].Name.empty()) continue;
    // A slot is moved only after an emptied one: names A, "", B give A, B and ItemCount 2.
    if (kept != i) Database[kept] = std::move(Database[i]);
    ++kept;
  }
  Database.resize(kept);
  ItemCount = static_cast<int32_t>(kept);
}

int32_t CompactedIndex(int32_t slot) {
  if (slot < 0 || slot >= ItemCount || Database[static_cast<size_t>(slot)].Name.empty()) return -1;
  int32_t before = 0;
  // Counts the named slots in front of it, so names A, "", B give slot 2 the index 1, as
  // CompactDatabase places it.
  for (int32_t i = 0; i < slot; ++i) before += !Database[static_cast<size_t>(i)].Name.empty();
  return before;
}

int32_t NamedSlotCount() {
  int32_t named = 0;
  for (int32_t i = 0; i < ItemCount; ++i) named += !Database[static_cast<size_t>(i)].Name.empty();
  return named;
}

void RecountTotals() {
  int32_t sigs = 0;
  int32_t dodgy = 0;
  for (int32_t i = 0; i < ItemCount; ++i) {
    const TItem& item = Database[static_cast<size_t>(i)];
    if (item.Name.empty()) continue;
    ++sigs;
    if (IsDodgy(item.Sig)) ++dodgy;
  }
  SigTotal = sigs;
  DodgyTotal = dodgy;
  RecountNeeded = false;
}

void ResetStore() {
  NoteStoreChange();
  Database.clear();
  // clear keeps the capacity; shrink_to_fit lets it go, as at library load.
  Database.shrink_to_fit();
  ItemCount = 0;
  SigTotal = 0;
  DodgyTotal = 0;
  RecountNeeded = true;
  NotSaved = false;
}

}  // namespace quillo
