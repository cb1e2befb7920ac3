// Which bytes of each deep signature the scan keys on (its atom), chosen
// knowing the whole database: a window of fixed bytes that few other
// signatures share and that typical code seldom holds. Signatures that all
// start with the same common bytes then get keys of their own, and a
// position of a file wakes few of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillo::scan {

// A signature's bytes: its values, then as many masks (0xFF fixed, 0 "??").
struct PatternPlace {
  const uint8_t* bytes = nullptr;
  size_t size = 0;  // 0 when left out
  const uint8_t* Values() const { return bytes; }
  const uint8_t* Masks() const { return bytes + size; }
};

struct AtomPlace {
  size_t offset = 0;
  size_t length = 0;
};

// For each pattern (each with at least one fixed byte), the window of up to
// `maxLength` fixed bytes to key it on.
std::vector<AtomPlace> ChooseAtoms(const std::vector<PatternPlace>& patterns, size_t maxLength);

}  // namespace quillo::scan
