// Screenshots of the editor on a realistic database (with --shots), for a
// person to look at: the list with its rating marks, a dodgy row focused,
// and the maximised layout.
#include <gtest/gtest.h>

#include "editor_test_support.h"

using namespace gui;

TEST(EditorScreenshot, RealisticDatabase) {
  const std::vector<Entry> db = RealisticDb();
  WriteUserDb(db);
  const int result = RunEditor([&] {
    Editor e = OpenedEditor(static_cast<int>(db.size()));
    ASSERT_NE(e.list, nullptr);
    Sleep(300);  // let the first paint settle before the picture
    Screenshot(e.window, "editor_opened");
    MouseClickRow(e.list, 7);
    WaitUntil([&] { return ListSelected(e.list) == 7; });
    Sleep(200);
    Screenshot(e.window, "editor_row_focused");
    SetEditText(e.find, "mask");
    WaitUntil([&] { return ListSelected(e.list) >= 0 && ListText(e.list, ListSelected(e.list), 0) == "Masked Mess"; });
    MouseClickRow(e.list, ListSelected(e.list));
    Sleep(300);
    Screenshot(e.window, "editor_dodgy_focused");
    PostMessageA(e.window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    WaitUntil([&] { return IsZoomed(e.window) != FALSE; });
    Sleep(400);
    Screenshot(e.window, "editor_maximised");
    PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
}
