// The entry-point signature window: lists PE files, merges the bytes at
// their entry points into one signature, and hands it back to the editor.
#pragma once

#include <windows.h>

#include <string>

namespace quillo {

// The window and its controls; null while it is closed.
extern HWND EpSigWnd;
extern HWND FileList;
extern HWND EpSigEdit;
extern HWND LenEdit;
extern HWND PickButton;
extern HWND ScanButton;
extern HWND CloseButton;

// The examined file the window was last opened with, and the signature it
// ends with (cleared when it opens, so closing it without a Scan or Close
// hands back nothing).
extern std::string StartFile;
extern std::string MergedSig;

// Opens the entry-point signature window; returns the signature it ends
// with, or the empty text.
std::string ShowGetEpSig(HWND owner, const std::string& examinedFile);

LRESULT CALLBACK GetEpSigWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The entry-point signature of the file listed at `index`, with the byte
// count of the Len field; empty when the file gives none. Warns (once per
// call) when the Len field asks for more than the maximum.
std::string EpSigOfListedFile(int32_t index);

// Clears the strings kept between openings (library unload).
void ResetEpSigWindow();

}  // namespace quillo
