// "Choose Font" drives the system's font dialog: OK takes the chosen face and
// size into the label and the list's rows, Cancel changes nothing, and Save
// keeps the choice.
#include <gtest/gtest.h>

#include "options_test_support.h"

using namespace gui;

namespace {

constexpr int kFaceBox = 0x470;  // the font dialog's face and size lists
constexpr int kSizeBox = 0x472;

// Picks an entry of one of the dialog's lists as a click on it would.
bool PickInDialogList(HWND dialog, int id, const char* text) {
  HWND box = GetDlgItem(dialog, id);
  DWORD_PTR index = 0;
  if (!SendMessageTimeoutA(box, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text),
                           SMTO_NORMAL, 5000, &index) ||
      static_cast<LRESULT>(index) == CB_ERR)
    return false;
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box), SMTO_NORMAL,
                      5000, &ignored);
  return true;
}

void PressDialogButton(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  WaitForWindowGone(dialog);
}

}  // namespace

TEST(OptionsFont, TheChosenFontReachesTheLabelTheListAndTheRegistry) {
  DeleteSettingsTree();
  WriteUserDb(SmallDb());
  const int result = RunEditor([] {
    Editor e = OpenedEditor(static_cast<int>(SmallDb().size()));
    const int before = RowHeight(e.list);
    OptionsWindow o = OpenOptions(e);
    ASSERT_NE(o.fontLabel, nullptr);

    // Cancel first: nothing changes.
    Click(o.Button("Choose Font"));
    HWND dialog = WaitForWindow("#32770", "Font");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), o.window);
    PressDialogButton(dialog, IDCANCEL);
    EXPECT_EQ(Text(o.fontLabel), "Tahoma, 120");

    Click(o.Button("Choose Font"));
    dialog = WaitForWindow("#32770", "Font");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PickInDialogList(dialog, kFaceBox, "Courier New"));
    ASSERT_TRUE(PickInDialogList(dialog, kSizeBox, "20"));
    PressDialogButton(dialog, IDOK);
    EXPECT_TRUE(WaitForText(o.fontLabel, "Courier New, 20"));
    EXPECT_TRUE(WaitUntil([&] { return RowHeight(e.list) > before; }))
        << "rows of " << before << " pixels, now " << RowHeight(e.list);
    Screenshot(e.window, "options_font_editor");

    Click(o.Button("Save"));
    EXPECT_TRUE(WaitForWindowGone(o.window));
    PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ReadSetting("FontName"), "Courier New");
  EXPECT_EQ(ReadSetting("FontSize"), "20");
  const std::string height = ReadSetting("FontHeight");
  EXPECT_TRUE(height.size() >= 3 && height[0] == '-') << "a character height for 20 points: " << height;
  DeleteSettingsTree();
}
