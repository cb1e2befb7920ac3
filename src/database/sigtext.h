// Signature text: the normal form and the masked comparison.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillo {

// The text without spaces at either end (tabs and other bytes stay); a view
// into `text`, nothing copied.
std::string_view TrimSpaces(std::string_view text);
// Upper-case pairs separated by single spaces, no masked byte at the end;
// pairs are cut from the character stream left after removing spaces.
std::string FormatSig(std::string_view text);
// True when one signature agrees with the start of the other over the whole
// length of the shorter one, "??" on either side agreeing with anything.
bool SigsMatchMasked(std::string_view a, std::string_view b);
// The number of slots of the store whose Sig matches `text` (masked),
// leaving out slot `except` (the entry an update is about to overwrite).
int32_t CountSigMatches(std::string_view text, int32_t except = -1);

}  // namespace quillo
