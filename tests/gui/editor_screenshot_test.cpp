// Screenshots of the editor on a realistic database (with --shots), for a
// person to look at: the list with its rating marks, a dodgy row focused, a
// row found by Find, and the maximised layout. Each picture is checked
// first: the rows it shows are drawn.
#include <gtest/gtest.h>

#include "editor_test_support.h"

using namespace gui;

namespace {

// The rows in view whose Name cell shows a row colour and the ink of a name.
int DrawnRows(HWND list) {
  const Pixels pixels = Capture(list);
  const int top = static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  const int page = static_cast<int>(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));
  int drawn = 0;
  for (int row = top; row < top + page && row < ListCount(list); ++row) {
    const RECT rect = RowRect(list, row);
    if (rect.bottom > pixels.height || CellColour(pixels, rect) == 0) continue;
    bool ink = false;
    for (int y = rect.top + 2; y < rect.bottom - 2 && !ink; ++y)
      for (int x = rect.left + 4; x < rect.left + 150 && !ink; ++x) ink = pixels.at(x, y) == 0;
    drawn += ink;
  }
  return drawn;
}

// Every row in view is drawn.
bool WaitForRowsDrawn(HWND list) {
  const int inView = std::min(static_cast<int>(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0)), ListCount(list));
  return inView > 0 && WaitUntil([&] { return DrawnRows(list) == inView; });
}

}  // namespace

TEST(EditorScreenshot, RealisticDatabase) {
  const std::vector<Entry> db = RealisticDb();
  WriteUserDb(db);
  const int result = RunEditor([&] {
    Editor e = OpenedEditor(static_cast<int>(db.size()));
    ASSERT_NE(e.list, nullptr);
    EXPECT_TRUE(WaitForRowsDrawn(e.list));
    Screenshot(e.window, "editor_opened");
    MouseClickRow(e.list, 7);
    WaitUntil([&] { return ListSelected(e.list) == 7; });
    EXPECT_TRUE(WaitUntil([&] { return CellColour(Capture(e.list), RowRect(e.list, 7)) == Rgb(215, 215, 255); }));
    Screenshot(e.window, "editor_row_focused");
    ASSERT_TRUE(TypeInto(e.find, "mask"));
    ASSERT_TRUE(WaitForText(e.name, "Masked Mess"));
    const int found = ListSelected(e.list);
    EXPECT_TRUE(WaitUntil([&] { return CellColour(Capture(e.list), RowRect(e.list, found)) == Rgb(255, 215, 255); }));
    EXPECT_TRUE(WaitForRowsDrawn(e.list));
    Screenshot(e.window, "editor_find_selected");
    MouseClickRow(e.list, found);
    EXPECT_TRUE(WaitUntil([&] { return e.Status().rfind("Status : Warning! Signature is dodgy!", 0) == 0; }))
        << e.Status();
    Screenshot(e.window, "editor_dodgy_focused");
    PostMessageA(e.window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    WaitUntil([&] { return IsZoomed(e.window) != FALSE; });
    EXPECT_TRUE(WaitForRowsDrawn(e.list));
    Screenshot(e.window, "editor_maximised");
    PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
}
