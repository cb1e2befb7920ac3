#pragma once

#include <windows.h>

#include <string>

namespace quillo {

// The four-button prompt: returns the 1-based number of the button pressed
// (captions from the "|"-separated list), or 0 when closed otherwise.
int ShowDupePrompt(HWND owner, const std::string& question, const std::string& caption, const std::string& buttons);

}  // namespace quillo
