#include "support/clipboard.h"

namespace quillo {

// Native builds have no clipboard; the last text is kept for tests.
std::string NativeClipboardText;

void CopyTextToClipboard(const std::string& text) { NativeClipboardText = text.substr(0, text.find('\0')); }

}  // namespace quillo
