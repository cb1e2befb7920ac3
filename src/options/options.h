// The user's settings: the list font and the stay-on-top choice, read from
// the registry when the library loads and written by the options window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "database/download_address.h"

namespace quillo {

struct TOptions {
  std::string FontName = "Tahoma";
  int32_t FontSize = 120;         // point size last chosen in the font dialog (shown only)
  std::string FontHeight = "12";  // the LOGFONT height the list font is made with, as text
  bool OnTop = false;
  // Where "Download UserDB" fetches from. Read from the registry when set
  // there, never written back, so the built-in address stays the default.
  std::string DownloadUrl = DefaultDownloadUrl;
};

extern TOptions Options;

// The list font's height when FontHeight is no number (only a hand-edited
// registry value is not): the rows are measured with a cell height of 12 but
// painted with a character height of 12 (-12), which is a little larger, so
// such rows sit a little tight. A number serves both as it is.
constexpr int64_t MeasuredFontHeightFallback = 12;
constexpr int64_t PaintedFontHeightFallback = -12;

// The settings' key under HKEY_CURRENT_USER.
constexpr const char* SettingsKeyPath = "Tervane\\Vorn Plugins\\Quillo";

// Where settings are kept: one string per value name. Read gives the empty
// string for a value that is missing or cannot be read; Write is true when
// the value was written.
struct TSettingsStore {
  std::function<std::string(const char* name)> Read;
  std::function<bool(const char* name, const std::string& text)> Write;
};

// Fills `options` from the store; a missing or empty value leaves its field
// as it is.
void LoadOptions(const TSettingsStore& store, TOptions& options);
// Writes the saved settings in order; stops at the first write that fails
// and returns false (the values before it stay written).
bool SaveOptions(const TSettingsStore& store, const TOptions& options);

}  // namespace quillo
