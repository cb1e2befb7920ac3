// The duplicate prompt window (class "DelDupeWindowClass").
#pragma once

#include <windows.h>

#include <string>

namespace quillo {

// The four-button prompt: returns the 1-based number of the button pressed
// (captions from the "|"-separated list, at most four), or 0 when it was
// closed otherwise, when the list holds no caption, or when a prompt is
// already open. Runs its own loop; `owner` is not disabled here.
int ShowDupePrompt(HWND owner, const std::string& question, const std::string& caption, const std::string& buttons);

}  // namespace quillo
