// The disassembly window: a signature's bytes (or the examined file's entry
// point) as one owner-drawn line per instruction.
#pragma once

#include <windows.h>

#include <string>

namespace quillo {

// The window's class: the editor finds an open one by it.
inline constexpr char DisAsmWindowClass[] = "ShowDisAsmWindowClass";

// Opens the window and runs its loop until it is closed. Signature mode when
// `sigText` is not empty (`source` is the signature's name, shown in the
// title; the window holds an editable copy that Save hands back); file mode
// when it is empty (`source` is the path of the PE file whose entry point is
// listed). Returns the signature text the window holds when it closes; the
// empty text when there was nothing to show and no window opened.
std::string ShowDisAsm(HWND owner, const std::string& sigText, const std::string& source);

// Paints one list row: the fill by row number and state, the shared border
// lines and the text. Separate from the window so that it can be drawn into
// any device context.
void DrawDisAsmRow(HDC dc, const RECT& item, UINT index, UINT state, const char* text, int length);

}  // namespace quillo
