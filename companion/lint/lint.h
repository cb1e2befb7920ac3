// Database hygiene over the store: entries a maintainer would want gone, and
// those that look alike but must stay.
//   duplicate   the same signature (normal form) with the same ep_only flag
//               and exactly the same name as an earlier entry (the one kept);
//   same-bytes  the same signature and flag as an earlier entry, under
//               another name: a file it matches gets both names, so it stays;
//   dodgy       a signature the rating calls dodgy, with its reason;
//   subsumed    a signature that another one with exactly the same name
//               covers (subsumption.h): every file it matches, the cover
//               matches too, and gives it the same name;
//   refines     a signature covered by one of another name: the files it
//               matches get its name besides the cover's, so it stays;
//   spelling    a copy or a covered entry whose partner's name differs only
//               in case or blanks: the maintainer merges them by hand;
//   generic     a signature that matches files known to be clean: too
//               generic. Found by scanning those files (quillo lint
//               --clean), not by LintStore.
// Dodgy signatures take no part in the others. The same signature once
// ep_only and once deep is no duplicate: the deep one covers the other.
//
// Only duplicate, dodgy and subsumed entries are removable, and removing
// duplicate and subsumed ones never changes the names any file gets. Each
// points to an entry of its own name that matches at least what it matches:
// its earlier copy, or a copy of its cover (the cover's first copy or a
// later one with the name). That entry may be removed too, but then for the
// same reason, and the chain ends: a copy points to an earlier slot, and a
// cover lies strictly higher in the cover order (it is never covered back),
// so no chain comes round. Its last entry stays and gives the name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillo {

// Findings of one slot are listed in this order.
enum class LintKind : uint8_t { Duplicate, SameBytes, Dodgy, Subsumed, Refines, Spelling, Generic };
constexpr size_t LintKindCount = 7;

struct TLintFinding {
  LintKind kind = LintKind::Dodgy;
  int32_t slot = -1;    // the entry reported
  int32_t other = -1;   // the copy or the cover it is compared with
  uint32_t offset = 0;  // covered: where the cover's first byte lies in the entry's signature
  int dodgyCode = 0;    // dodgy: the entry's DodgyCode
  bool copy = false;    // spelling: `other` has the entry's signature (else it covers it)
};

// "duplicate", "same-bytes", "dodgy", "subsumed", "refines", "spelling",
// "generic".
const char* LintKindName(LintKind kind);
// The kind named by `name` ("duplicates" too), false for any other text.
bool LintKindFromName(std::string_view name, LintKind& kind);

constexpr uint32_t LintKindBit(LintKind kind) { return 1u << static_cast<unsigned>(kind); }
// The kinds RemoveFindings removes; the others are reported only.
constexpr uint32_t RemovableKinds =
    LintKindBit(LintKind::Duplicate) | LintKindBit(LintKind::Dodgy) | LintKindBit(LintKind::Subsumed);
constexpr bool IsRemovable(LintKind kind) { return (RemovableKinds & LintKindBit(kind)) != 0; }

// Every finding over the named slots of the store, by slot, then kind.
std::vector<TLintFinding> LintStore();
// Puts findings in that order (findings of one slot and kind keep theirs).
void SortFindings(std::vector<TLintFinding>& findings);

// Empties the slot of every finding whose kind is in `kinds` (bit 1 << kind)
// and is removable; returns the number of slots emptied.
int32_t RemoveFindings(const std::vector<TLintFinding>& findings, uint32_t kinds);

}  // namespace quillo
