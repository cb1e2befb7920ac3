/*
 * Binds the settings table's load and save to string values under SettingsKeyPath in
 * HKEY_CURRENT_USER, and reports a failed save in a message box.
 */
#include "options/options_registry_win.h"

#include "options/options.h"
#include "options/registry_win.h"

namespace quillo {

namespace {

TSettingsStore RegistryStore() {
  TSettingsStore store;
  store.Read = [](const char* name) { return ReadRegString(HKEY_CURRENT_USER, SettingsKeyPath, name); };
  store.Write = [](const char* name, const std::string& text) {
    return WriteRegString(HKEY_CURRENT_USER, SettingsKeyPath, name, text);
  };
  return store;
}

}  // namespace

void LoadOptions() { LoadOptions(RegistryStore(), Options); }

bool SaveOptions(HWND owner) {
  if (SaveOptions(RegistryStore(), Options)) return true;
  // The save stops at the first failed write, so the values before it stay written.
  MessageBoxA(owner, "Error saving options to registry!", "Error!", MB_OK | MB_ICONINFORMATION);
  return false;
}

}  // namespace quillo
