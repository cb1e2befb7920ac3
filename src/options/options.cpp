#include "options/options.h"

#include "support/text.h"

namespace quillo {

TOptions Options;

namespace {

enum class SettingType { Text, Int32, Bool };

// One row per registry value: both the load and the save walk this table.
// The field of the row's type is the one the value goes to; its default is
// that field of a fresh record, which is also what a number that does not
// parse reads as.
struct TSetting {
  const char* name;
  SettingType type;
  std::string TOptions::*text;
  int32_t TOptions::*number;
  bool TOptions::*flag;
  bool saved;  // written by the options window's Save
};

constexpr TSetting Settings[] = {
    {"FontName", SettingType::Text, &TOptions::FontName, nullptr, nullptr, true},
    {"FontSize", SettingType::Int32, nullptr, &TOptions::FontSize, nullptr, true},
    {"FontHeight", SettingType::Text, &TOptions::FontHeight, nullptr, nullptr, true},
    {"OnTop", SettingType::Bool, nullptr, nullptr, &TOptions::OnTop, true},
    {"DownloadUrl", SettingType::Text, &TOptions::DownloadUrl, nullptr, nullptr, false},
};

const TOptions Defaults;

void ApplySetting(const TSetting& s, const std::string& text, TOptions& options) {
  switch (s.type) {
    case SettingType::Text:
      options.*s.text = text;
      break;
    case SettingType::Int32: {
      // The field keeps the low 32 bits of whatever 64-bit number parses.
      const int64_t value = StrToInt64Or(text, Defaults.*s.number);
      options.*s.number = static_cast<int32_t>(static_cast<uint32_t>(value));
      break;
    }
    case SettingType::Bool:
      options.*s.flag = TextToBool(text);
      break;
  }
}

std::string SettingText(const TSetting& s, const TOptions& options) {
  switch (s.type) {
    case SettingType::Text:
      return options.*s.text;
    case SettingType::Int32:
      return Int64ToStr(options.*s.number);
    case SettingType::Bool:
      return BoolToTrueFalse(options.*s.flag);
  }
  return std::string();
}

}  // namespace

void LoadOptions(const TSettingsStore& store, TOptions& options) {
  for (const TSetting& s : Settings) {
    const std::string text = store.Read(s.name);
    if (!text.empty()) ApplySetting(s, text, options);
  }
}

bool SaveOptions(const TSettingsStore& store, const TOptions& options) {
  for (const TSetting& s : Settings) {
    if (s.saved && !store.Write(s.name, SettingText(s, options))) return false;
  }
  return true;
}

}  // namespace quillo
