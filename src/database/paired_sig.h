// The load's quick road to a signature's normal form: files hold signatures
// already laid out as pairs separated by single spaces, often only in the
// wrong case, so such a text is upper-cased and measured for its rating in
// one pass, sixteen bytes at a time, instead of being taken apart and rated
// character by character.
#pragma once

#include <string>
#include <string_view>

#include "database/rating.h"

namespace quillo {

// When `text` (after the ends FormatSig drops: spaces, masks and zero bytes
// at the end) is laid out as the normal form lays it out, `sig` becomes
// FormatSig(text), `shape` becomes its ShapeOf, and the result is true.
// Otherwise false, and `sig` and `shape` are unspecified.
bool ReadPairedSig(std::string_view text, std::string& sig, SigShape& shape);
// ShapeOf(text) into `shape` when the whole of `text` is laid out that way
// (as every stored signature is), else false.
bool PairedShape(std::string_view text, SigShape& shape);

}  // namespace quillo
