// The two registry helpers the settings rest on.
#pragma once

#include <windows.h>

#include <string>

namespace quillo {

// The value's text (up to its first zero byte, whatever its type), or the
// empty string when the key or value is missing, unreadable or too long.
std::string ReadRegString(HKEY root, const std::string& keyPath, const std::string& name);
// Writes `text` as a REG_SZ value, creating the missing keys of the path one
// level at a time. True when the value was written.
bool WriteRegString(HKEY root, const std::string& keyPath, const std::string& name, const std::string& text);

}  // namespace quillo
