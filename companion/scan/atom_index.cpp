/*
 * AtomIndex is filled in two phases. Add threads each atom into a trie whose rows start as Absent;
 * Build then turns that trie into a complete automaton. It gives every state a failure state,
 * fills each missing edge from that failure state's row, and flattens each state's matching atom
 * ids into atoms_ through the offsets in atomsAt_. All Add calls must come before the one Build.
 * Build also rewrites every table entry from a state number into a row offset flagged with HitBit,
 * which is the form Table() and AtomsBegin read.
 */
#include "scan/atom_index.h"

namespace quillo::scan {

namespace {
// Absent and NoAtom share a value but mark different things: a missing trie edge, and a state that
// spells no atom.
constexpr uint32_t Absent = 0xFFFFFFFFu;  // no trie edge yet (only while adding)
constexpr uint32_t NoAtom = 0xFFFFFFFFu;
}  // namespace

// Appends one row of 256 Absent entries, which may reallocate table_, and returns the new state's
// number.
uint32_t AtomIndex::NewState() {
  table_.resize(table_.size() + 256, Absent);
  ownAtom_.push_back(NoAtom);
  return static_cast<uint32_t>(StateCount() - 1);
}

uint32_t AtomIndex::Add(const uint8_t* bytes, size_t length) {
  // The root is state 0, made on the first Add.
  if (table_.empty()) NewState();
  // The length is the most new states this atom can need, so the check comes before any edge is
  // added and a refused atom leaves no partial path.
  if (StateCount() + length >= MaxStates) return Full;
  uint32_t state = 0;
  for (size_t i = 0; i < length; ++i) {
    uint32_t& edge = table_[size_t{state} * 256 + bytes[i]];
    if (edge == Absent) {
      const uint32_t child = NewState();
      table_[size_t{state} * 256 + bytes[i]] = child;  // NewState may have moved the table
      state = child;
    } else {
      state = edge;
    }
  }
  // An atom equal to an earlier one ends at the same state and gets back the earlier id.
  if (ownAtom_[state] == NoAtom) {
    ownAtom_[state] = static_cast<uint32_t>(atomLengths_.size());
    atomLengths_.push_back(static_cast<uint32_t>(length));
  }
  return ownAtom_[state];
}

void AtomIndex::Build() {
  // Even with no atoms, the root row is made so that Table() has a row to start from.
  if (table_.empty()) NewState();
  const size_t states = StateCount();
  // Breadth first: a state's failure state is shallower, so its row is
  // complete (every byte leads somewhere) before the state needs it.
  std::vector<uint32_t> fail(states, 0), order;
  order.reserve(states);
  std::vector<std::vector<uint32_t>> ends(states);
  for (size_t s = 0; s < states; ++s)
    if (ownAtom_[s] != NoAtom) ends[s].push_back(ownAtom_[s]);
  // Root bytes with no edge loop back to the root, and every depth-one state fails to the root.
  for (int c = 0; c < 256; ++c) {
    uint32_t& edge = table_[static_cast<size_t>(c)];
    if (edge == Absent) {
      edge = 0;
    } else {
      fail[edge] = 0;
      order.push_back(edge);
    }
  }
  for (size_t k = 0; k < order.size(); ++k) {
    const uint32_t s = order[k];
    const uint32_t f = fail[s];
    // The failure state was dequeued earlier, so its list is already complete. Taking it over
    // reports atoms that end as suffixes of this state's path.
    for (const uint32_t a : ends[f]) ends[s].push_back(a);
    for (int c = 0; c < 256; ++c) {
      uint32_t& edge = table_[size_t{s} * 256 + static_cast<size_t>(c)];
      const uint32_t viaFail = table_[size_t{f} * 256 + static_cast<size_t>(c)];
      // A missing edge takes the failure state's transition. An existing child fails to wherever
      // the failure state goes on the same byte.
      if (edge == Absent) {
        edge = viaFail;
      } else {
        fail[edge] = viaFail;
        order.push_back(edge);
      }
    }
  }
  // Prefix sums: state s owns atoms_[atomsAt_[s]] up to atoms_[atomsAt_[s + 1]].
  atomsAt_.assign(states + 1, 0);
  for (size_t s = 0; s < states; ++s) atomsAt_[s + 1] = atomsAt_[s] + static_cast<uint32_t>(ends[s].size());
  atoms_.clear();
  atoms_.reserve(atomsAt_[states]);
  for (auto& e : ends) atoms_.insert(atoms_.end(), e.begin(), e.end());
  // State numbers become row offsets, flagged where atoms end.
  for (uint32_t& entry : table_) entry = entry * 256 | (ends[entry].empty() ? 0 : HitBit);
  // ownAtom_ is needed only while adding, so it is released.
  ownAtom_.clear();
  ownAtom_.shrink_to_fit();
}

size_t AtomIndex::MemoryBytes() const {
  return (table_.capacity() + atomsAt_.capacity() + atoms_.capacity() + atomLengths_.capacity()) * sizeof(uint32_t);
}

}  // namespace quillo::scan
