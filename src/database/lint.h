// Database hygiene over the store: entries a maintainer would want gone.
//   duplicate  the same signature (normal form) with the same ep_only flag as
//              an earlier entry, which is the one kept;
//   dodgy      a signature the rating calls dodgy, with its reason;
//   subsumed   a signature that another one covers (subsumption.h): every
//              file it matches, the cover matches too;
//   generic    a signature that matches files known to be clean: too
//              generic. Found by scanning those files (quillo lint
//              --clean), not by LintStore.
// Dodgy signatures take no part in the other two. The same signature once
// ep_only and once deep is no duplicate: the deep one covers the other, so
// it is reported as subsumed. An entry may be both a duplicate and subsumed.
// Covers are first copies, and covering is a strict order, so removing the
// reported entries always keeps, for each one removed, an entry that matches
// at least what it matched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillo {

enum class LintKind : uint8_t { Duplicate, Dodgy, Subsumed, Generic };
constexpr size_t LintKindCount = 4;

struct TLintFinding {
  LintKind kind = LintKind::Dodgy;
  int32_t slot = -1;    // the entry reported
  int32_t other = -1;   // duplicate: the first copy; subsumed: the most specific cover
  uint32_t offset = 0;  // subsumed: where the cover's first byte lies in the entry's signature
  int dodgyCode = 0;    // dodgy: the entry's DodgyCode
};

// "duplicate", "dodgy", "subsumed", "generic".
const char* LintKindName(LintKind kind);
// The kind named by `name` ("duplicates" too), false for any other text.
bool LintKindFromName(std::string_view name, LintKind& kind);

// Every finding over the named slots of the store, by slot, then kind.
std::vector<TLintFinding> LintStore();
// Puts findings in that order (findings of one slot and kind keep theirs).
void SortFindings(std::vector<TLintFinding>& findings);

// Empties the slot of every finding whose kind is in `kinds` (bit 1 << kind);
// returns the number of slots emptied.
int32_t RemoveFindings(const std::vector<TLintFinding>& findings, uint32_t kinds);

constexpr uint32_t LintKindBit(LintKind kind) { return 1u << static_cast<unsigned>(kind); }

}  // namespace quillo
