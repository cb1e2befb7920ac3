// Why each masked byte of an entry-point signature is masked, as the lines
// `quillo epsig --explain` prints after the signature.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "masks/ep_masks.h"

namespace quillo {

// One line per run of masked bytes of `sig` (the merged signature of the
// files, in normal form): "offset 9, 4 bytes: " and the reason:
//   "relocated address: base relocation at RVA 00001005h (a.exe)"
//   "call/jmp target of E8 (a.exe)"
//   "absolute address in an operand: 00405000h (a.exe)"
//   "differs: a.exe 8B, b.exe 89" (every file's bytes in the run; "--" where
//                                  a file has no byte)
// A byte masked in some file for a reason of its own takes the reason of the
// first such file; a run is the bytes of one field of one file, or
// neighbouring bytes that differ. Files without bytes take no part.
std::vector<std::string> ExplainMasks(std::string_view sig, const std::vector<TEpBytes>& files);

}  // namespace quillo
