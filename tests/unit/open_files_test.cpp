/*
 * Checks the helpers around a multi-select file-open dialog: splitting its result buffer into full
 * paths, telling when the chosen names overflowed that buffer, and falling back to an all-files
 * filter. Selection builds each buffer the way the dialog leaves it, text followed by zeros up to
 * OpenFilesBufferSize, so the end-of-buffer checks see a buffer of full length.
 */
#include "support/open_files.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace {

// The dialog's buffer: the given text followed by zeros up to its full size.
TMultiResult Selection(std::string_view text, int32_t nameOffset) {
  TMultiResult r;
  r.Names.assign(OpenFilesBufferSize, '\0');
  r.Names.replace(0, text.size(), text);
  // NameOffset is where the first file name starts: 12 for "C:\Tools\pe\a.exe" is just past the
  // last backslash, and in the zero-separated form it is just past the zero after the folder, so 4
  // for "C:\" and then a zero.
  r.NameOffset = nameOffset;
  return r;
}

using Paths = std::vector<std::string>;

}  // namespace

TEST(SplitMultiResult, Layouts) {
  using namespace std::string_view_literals;
  struct Case {
    const char* what;
    TMultiResult result;
    Paths paths;
  } cases[] = {
      {"one file", Selection("C:\\Tools\\pe\\a.exe", 12), {"C:\\Tools\\pe\\a.exe"}},
      {"three files", Selection("C:\\Tools\\pe\0b.exe\0a.dll\0c.sys\0"sv, 12),
       {"C:\\Tools\\pe\\b.exe", "C:\\Tools\\pe\\a.dll", "C:\\Tools\\pe\\c.sys"}},
      {"one file in a root", Selection("C:\\a.exe", 3), {"C:\\a.exe"}},
      {"several files in a root", Selection("C:\\\0a.exe\0b.exe\0"sv, 4), {"C:\\a.exe", "C:\\b.exe"}},
      {"names with spaces", Selection("D:\\My Files\0x y.exe\0"sv, 12), {"D:\\My Files\\x y.exe"}},
      {"nothing chosen", TMultiResult{}, {}},
      {"cancelled with a buffer", Selection("", -1), {}},
      {"offset past the text", Selection("C:\\a.exe", 5000), {}},
      {"no zeros after the last name", TMultiResult{3, "C:\\a.exe"}, {"C:\\a.exe"}},
  };
  // Offsets of -1 or 5000 give no paths rather than a path built from the zero padding.
  for (const Case& c : cases) EXPECT_EQ(SplitMultiResult(c.result), c.paths) << c.what;
}

TEST(SelectionWasCut, TextThatReachesTheEndOfTheBuffer) {
  using namespace std::string_view_literals;
  // A single path, or a list whose zeros end well inside the buffer, was not cut.
  EXPECT_FALSE(SelectionWasCut(Selection("C:\\Tools\\pe\\a.exe", 12).Names));
  EXPECT_FALSE(SelectionWasCut(Selection("C:\\pe\0a.exe\0b.exe\0"sv, 6).Names));
  std::string full = Selection("C:\\pe\0a.exe\0", 6).Names;
  full.replace(full.size() - 6, 6, "b.exe\0"sv);  // the last name ends at the very end
  EXPECT_TRUE(SelectionWasCut(full));
  full.back() = 'x';  // cut in the middle of a name
  EXPECT_TRUE(SelectionWasCut(full));
  full.replace(full.size() - 3, 3, "e\0\0"sv);  // ends in two zero bytes: complete
  EXPECT_FALSE(SelectionWasCut(full));
}

TEST(FilterOrDefault, ShortFiltersGiveAllFiles) {
  using namespace std::string_literals;
  const std::string allFiles = "All files\0*.*\0\0"s;
  EXPECT_EQ(FilterOrDefault(""), allFiles);
  EXPECT_EQ(FilterOrDefault("abc"), allFiles);
  const std::string pe = MakeFilter({{"PE Files", "*.EXE;*.DLL;*.SYS;*.SCR;*.CPL"}, {"Anything", "*.*"}});
  EXPECT_EQ(pe, "PE Files\0*.EXE;*.DLL;*.SYS;*.SCR;*.CPL\0Anything\0*.*\0\0"s);
  EXPECT_EQ(FilterOrDefault(pe), pe);
}
