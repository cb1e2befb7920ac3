/*
 * Puts text on the clipboard as CF_TEXT in a movable global block.
 */
#include <windows.h>

#include <cstring>

#include "support/clipboard.h"

namespace quillo {

void CopyTextToClipboard(const std::string& text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  // One byte more than the text, for its terminating zero.
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    if (void* p = GlobalLock(block)) {
      std::memcpy(p, text.c_str(), text.size() + 1);
      GlobalUnlock(block);
      if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);  // refused: still ours
    } else {
      GlobalFree(block);
    }
  }
  // Reached on every path once the clipboard was opened.
  CloseClipboard();
}

}  // namespace quillo
