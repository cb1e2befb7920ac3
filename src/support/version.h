// The library's version: one constant, and the cut form that the display
// name, the editor's title and the database header show.
#pragma once

#include <string>
#include <string_view>

namespace quillo {

// The full version; its last four digits are the build (the about window
// shows a build other than 0000).
inline constexpr std::string_view AboutVersion = "v2.00.0000";

// `version` with its last character removed while it holds exactly two dots:
// "v2.00.0000" gives "v2.00"; a text with one dot, or three or more, stays.
std::string CutVersion(std::string_view version);
// "v2.00": the cut AboutVersion.
inline std::string VersionText() { return CutVersion(AboutVersion); }
// "Quillo " + VersionText().
std::string DisplayName();

}  // namespace quillo
