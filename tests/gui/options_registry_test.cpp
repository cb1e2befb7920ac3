// Settings written by other programs or by hand: values of other types, of
// 259 and 260 characters, with zero bytes inside. Each value reads as its
// bytes up to the first zero (a value too long for the buffer as missing),
// and the editor opens with sane settings. One process per case, since the
// settings are read when the library loads.
#include <gtest/gtest.h>

#include "options_test_support.h"

using namespace gui;

namespace {

struct RegistryCase {
  const char* name;        // the case, for the test's name
  const char* value;       // the value written
  std::string bytes;       // its data
  DWORD type;
  std::string fontLabel;   // what the options window shows then
  bool onTop;
};

std::string Bytes(const char* text, size_t size) { return std::string(text, size); }
std::string Padded(char fill, size_t count, const std::string& tail) { return std::string(count, fill) + tail; }

std::vector<RegistryCase> Cases() {
  const std::string a259(259, 'A');
  return {
      {"FontNameDword", "FontName", Bytes("\x0C\0\0\0", 4), REG_DWORD, "\x0C, 120", false},
      {"FontNameBinaryWithoutZero", "FontName", "Verdana", REG_BINARY, "Verdana, 120", false},
      {"FontNameMultiString", "FontName", Bytes("Verdana\0Arial\0", 15), REG_MULTI_SZ, "Verdana, 120", false},
      {"FontName259", "FontName", a259 + '\0', REG_SZ, a259 + ", 120", false},
      {"FontName260", "FontName", std::string(260, 'A') + '\0', REG_SZ, "Tahoma, 120", false},
      {"FontNameInnerZero", "FontName", Bytes("Verdana\0Arial", 14), REG_SZ, "Verdana, 120", false},
      {"FontNameEmpty", "FontName", Bytes("\0", 1), REG_SZ, "Tahoma, 120", false},
      {"FontSizeDword", "FontSize", Bytes("\x0C\0\0\0", 4), REG_DWORD, "Tahoma, 120", false},
      {"FontSizeExpandString", "FontSize", Bytes("$10\0", 4), REG_EXPAND_SZ, "Tahoma, 16", false},
      {"FontSize259", "FontSize", Padded(' ', 258, "7") + '\0', REG_SZ, "Tahoma, 7", false},
      {"FontSize260", "FontSize", Padded(' ', 259, "7") + '\0', REG_SZ, "Tahoma, 120", false},
      {"FontSizeHugeNumber", "FontSize", std::string(259, '9') + '\0', REG_SZ, "Tahoma, 120", false},
      {"FontSizeInnerZero", "FontSize", Bytes("14\0 99", 6), REG_SZ, "Tahoma, 14", false},
      {"FontHeightDword", "FontHeight", Bytes("\xF0\xFF\xFF\xFF", 4), REG_DWORD, "Tahoma, 120", false},
      {"FontHeight259", "FontHeight", std::string(259, '9') + '\0', REG_SZ, "Tahoma, 120", false},
      {"FontHeight260", "FontHeight", std::string(260, '9') + '\0', REG_SZ, "Tahoma, 120", false},
      {"FontHeightInnerZero", "FontHeight", Bytes("-16\0junk", 8), REG_SZ, "Tahoma, 120", false},
      {"OnTopDwordOne", "OnTop", Bytes("\x01\0\0\0", 4), REG_DWORD, "Tahoma, 120", false},
      {"OnTopDwordDigitOne", "OnTop", Bytes("1\0\0\0", 4), REG_DWORD, "Tahoma, 120", true},
      {"OnTopBinaryYes", "OnTop", " yes ", REG_BINARY, "Tahoma, 120", true},
      {"OnTop259", "OnTop", Padded(' ', 258, "1") + '\0', REG_SZ, "Tahoma, 120", true},
      {"OnTop260", "OnTop", Padded(' ', 259, "1") + '\0', REG_SZ, "Tahoma, 120", false},
      {"OnTopInnerZero", "OnTop", Bytes("TRUE\0no", 8), REG_SZ, "Tahoma, 120", true},
  };
}

class OptionsRegistry : public testing::TestWithParam<RegistryCase> {};

}  // namespace

TEST_P(OptionsRegistry, TheEditorOpensWithSaneSettings) {
  const RegistryCase& c = GetParam();
  DeleteSettingsTree();
  WriteSetting(c.value, c.bytes, c.type);
  WriteUserDb({{"Sample Packer 1.0", "60 E8 00 00 00 00 5D 81 ED", true}});
  const int result = RunEditor([&] {
    Editor e = OpenedEditor(1);
    ASSERT_NE(e.list, nullptr);
    const int height = RowHeight(e.list);
    EXPECT_GE(height, 8);
    EXPECT_LE(height, 60);
    EXPECT_EQ(IsTopmost(e.window), c.onTop);
    OptionsWindow o = OpenOptions(e);
    ASSERT_NE(o.onTopLabel, nullptr);
    EXPECT_EQ(Text(o.fontLabel), c.fontLabel);
    EXPECT_EQ(Text(o.onTopLabel), c.onTop ? "Yes" : "No");
    PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
  DeleteSettingsTree();
}

INSTANTIATE_TEST_SUITE_P(OptionsFuzz, OptionsRegistry, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<RegistryCase>& info) { return std::string(info.param.name); });
