#pragma once

#include <windows.h>

#include <string>

namespace quillo {

// Opens the disassembly window: with a signature text (and its name as
// `second`), or with an empty text and the path of a file whose entry point
// is shown. Returns the signature text it holds when it closes.
std::string ShowDisAsm(HWND owner, const std::string& sigText, const std::string& second);

}  // namespace quillo
