// The editor's secondary windows are not modal, so their commands can be
// given again while one is open: each window is opened once at a time.
#pragma once

#include <functional>

namespace quillo {

enum SecondaryWindow { kAboutWindow, kOptionsWindow, kEpSigWindow, kDisAsmWindow, kSecondaryWindowCount };

// Runs `open` (which returns when its window has closed) unless that window
// is already open; then its window is brought to the front instead, so that
// no second one runs on the same globals.
void OpenSecondary(SecondaryWindow which, const std::function<void()>& open);

}  // namespace quillo
