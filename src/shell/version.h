#pragma once

#include <string>

namespace quillo {

// "v2.00.0000" at load, cut to "v2.00" by CutVersionText at library start.
extern std::string VersionText;
// Removes the last character while the text holds exactly two dots.
void CutVersionText();
// "Quillo " + VersionText.
std::string DisplayName();

}  // namespace quillo
