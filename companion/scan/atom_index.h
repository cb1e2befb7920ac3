// An Aho–Corasick automaton over short byte strings (atoms), kept as a full
// transition table so that scanning costs one table lookup per byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillo::scan {

class AtomIndex {
 public:
  // A table entry is the next state's row offset (state * 256); this bit is
  // set on entries whose state ends at least one atom.
  static constexpr uint32_t HitBit = 0x80000000u;
  static constexpr size_t MaxStates = HitBit / 256;

  static constexpr uint32_t Full = 0xFFFFFFFFu;
  // Adds an atom (1 byte or more) and returns its id; equal atoms share one.
  // Full when the table would outgrow MaxStates (the atom is not added).
  uint32_t Add(const uint8_t* bytes, size_t length);
  // Makes the transition table; call once, after the last Add.
  void Build();

  // The entry to start from (the root, with no hit).
  static constexpr uint32_t Start = 0;
  const uint32_t* Table() const { return table_.data(); }
  // The atoms that end where `entry` leads (its own and its suffixes').
  const uint32_t* AtomsBegin(uint32_t entry) const { return atoms_.data() + atomsAt_[Row(entry)]; }
  const uint32_t* AtomsEnd(uint32_t entry) const { return atoms_.data() + atomsAt_[Row(entry) + 1]; }
  size_t AtomLength(uint32_t atom) const { return atomLengths_[atom]; }

  size_t AtomCount() const { return atomLengths_.size(); }
  size_t StateCount() const { return table_.size() / 256; }
  size_t MemoryBytes() const;

 private:
  static uint32_t Row(uint32_t entry) { return (entry & ~HitBit) / 256; }
  uint32_t NewState();

  std::vector<uint32_t> table_;        // StateCount() rows of 256 entries
  std::vector<uint32_t> ownAtom_;      // per state: the atom spelled by it, or NoAtom
  std::vector<uint32_t> atomsAt_;      // per state: where its atoms start in atoms_ (+1 end)
  std::vector<uint32_t> atoms_;        // atom ids, grouped by state
  std::vector<uint32_t> atomLengths_;  // per atom id
};

}  // namespace quillo::scan
