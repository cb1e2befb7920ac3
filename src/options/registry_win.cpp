#include "options/registry_win.h"

#include <vector>

#include "options/value_text.h"

namespace quillo {

std::string ReadRegString(HKEY root, const std::string& keyPath, const std::string& name) {
  HKEY key;
  if (RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::string();
  const std::string text = ReadValueText([&](unsigned char* buffer, uint32_t* size) {
    DWORD bytes = *size;
    if (RegQueryValueExA(key, name.c_str(), nullptr, nullptr, buffer, &bytes) != ERROR_SUCCESS) return false;
    *size = bytes;
    return true;
  });
  RegCloseKey(key);
  return text;
}

namespace {

// Opens or creates each key of `keyPath` below `root` in turn, from the root
// down; the caller closes the returned key. Null when any level fails.
HKEY CreateKeyPath(HKEY root, const std::string& keyPath) {
  std::vector<std::string> parts;
  for (size_t start = 0; start <= keyPath.size();) {
    size_t end = keyPath.find('\\', start);
    if (end == std::string::npos) end = keyPath.size();
    if (end > start) parts.push_back(keyPath.substr(start, end - start));
    start = end + 1;
  }
  HKEY current = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    // The levels above the last are only opened further; the last is written.
    const REGSAM access = i + 1 == parts.size() ? KEY_WRITE : KEY_CREATE_SUB_KEY;
    HKEY next = nullptr;
    const LONG status = RegCreateKeyExA(current, parts[i].c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                        nullptr, &next, nullptr);
    if (current != root) RegCloseKey(current);
    if (status != ERROR_SUCCESS) return nullptr;
    current = next;
  }
  return current == root ? nullptr : current;
}

}  // namespace

bool WriteRegString(HKEY root, const std::string& keyPath, const std::string& name, const std::string& text) {
  HKEY key = CreateKeyPath(root, keyPath);
  if (!key) return false;
  const LONG status = RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                     static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

}  // namespace quillo
