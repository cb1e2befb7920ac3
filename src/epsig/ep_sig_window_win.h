#pragma once

#include <windows.h>

#include <string>

namespace quillo {

// Opens the entry-point signature window; returns the signature it ends
// with, or the empty text.
std::string ShowGetEpSig(HWND owner, const std::string& examinedFile);

}  // namespace quillo
