// Sixteen bytes handled side by side, for the passes over whole files and
// signatures: SSE2 where the target has it, plain code where it has not. A
// comparison gives 0xFF in each byte where it holds.
#pragma once

#include <cstdint>
#include <cstring>

// Vectors are passed only to and from these inline helpers, never across a
// library's edge, so how a target without SSE would pass them between files
// concerns no includer: the note about it is turned off for each.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace quillo::lanes {

typedef unsigned char Bytes __attribute__((vector_size(16)));
constexpr size_t Width = sizeof(Bytes);

inline Bytes Splat(unsigned char c) { return Bytes{} + c; }

// A comparison's answer (a vector of signed bytes) as bytes.
template <typename Answer>
inline Bytes Where(Answer answer) {
  Bytes v;
  static_assert(sizeof answer == sizeof v);
  std::memcpy(&v, &answer, sizeof v);
  return v;
}

inline bool Any(Bytes v) {
  uint64_t halves[2];
  std::memcpy(halves, &v, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

inline Bytes Load(const char* at) {
  Bytes v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

}  // namespace quillo::lanes
