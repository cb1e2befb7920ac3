// The entry-point signature window: lists PE files, merges the bytes at
// their entry points into one signature, and hands it back to the editor.
#pragma once

#include <windows.h>

#include <string>

namespace quillo {

// The window's class: the editor finds an open one by it.
inline constexpr char EpSigWindowClass[] = "GetEPSigWindowClass";

// Opens the entry-point signature window; returns the signature it ends
// with, or the empty text.
std::string ShowGetEpSig(HWND owner, const std::string& examinedFile);

// Clears the strings kept between openings (library unload).
void ResetEpSigWindow();

}  // namespace quillo
