#pragma once

#include <string>

namespace quillo {

// Puts the text on the clipboard as plain text; does nothing when the
// clipboard cannot be opened. A zero byte inside the text ends it there.
void CopyTextToClipboard(const std::string& text);

}  // namespace quillo
