/*
 * Holds the version text, cuts it shorter, and builds the display name from it.
 */
#include "shell/version.h"

#include "support/text.h"

namespace quillo {

std::string VersionText = "v2.00.0000";

// Example: "v2.00.0000" loses characters down to "v2.00.", then its trailing dot, stopping at
// "v2.00".
void CutVersionText() {
  while (CountChar('.', VersionText) == 2) VersionText.pop_back();
}

std::string DisplayName() { return "Quillo " + VersionText; }

}  // namespace quillo
