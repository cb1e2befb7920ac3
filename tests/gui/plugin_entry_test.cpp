// The two exports: the display name, and an editor run that opens the editor
// over the host's dialog and returns 1 when it is closed.
#include <gtest/gtest.h>

#include "gui_harness.h"

using namespace gui;

TEST(PluginEntry, LoadDllAnswersTheDisplayNameEveryTime) {
  Plugin& plugin = LoadPlugin();
  ASSERT_NE(plugin.LoadDll, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(plugin.LoadDll(), "Quillo v2.00");
}

TEST(PluginEntry, DoMyJobOpensTheEditorOverTheHostDialogAndReturnsOne) {
  HWND hostDialog = CreateWindowExA(0, "STATIC", "Host dialog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 100,
                                    nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hostDialog, nullptr);
  const int result = RunEditor(
      [&] {
        HWND editor = WaitForWindow("MainSigEditorWindowClass");
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(Text(editor), " Sig Editor v2.00");
        EXPECT_EQ(GetWindow(editor, GW_OWNER), hostDialog);
        RECT frame;
        GetWindowRect(editor, &frame);
        EXPECT_EQ(frame.right - frame.left, 900);
        EXPECT_EQ(frame.bottom - frame.top, 600);
        PostClose(editor);
        EXPECT_TRUE(WaitForWindowGone(editor));
      },
      "", hostDialog);
  EXPECT_EQ(result, 1);
  DestroyWindow(hostDialog);
}

TEST(PluginEntry, WithoutOwnerOrPathTheEditorStillRunsTwice) {
  for (int run = 0; run < 2; ++run) {
    const int result = RunEditor([] {
      HWND editor = WaitForWindow("MainSigEditorWindowClass");
      ASSERT_NE(editor, nullptr);
      EXPECT_EQ(GetWindow(editor, GW_OWNER), nullptr);
      PostClose(editor);
    });
    EXPECT_EQ(result, 1) << "run " << run;
  }
}
