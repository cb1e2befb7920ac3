/*
 * Cuts a version text while it holds exactly two dots, and puts the name before the cut version.
 */
#include "support/version.h"

#include "support/text.h"

namespace quillo {

std::string CutVersion(std::string_view version) {
  std::string cut(version);
  while (CountChar('.', cut) == 2) cut.pop_back();
  return cut;
}

std::string DisplayName() { return "Quillo " + VersionText(); }

}  // namespace quillo
