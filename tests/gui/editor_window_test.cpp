// The editor window: its controls (class, text, place, font, Tab order), the
// layout on maximise and restore, OnTop, the DisAsm EP button, the database
// created when missing, and the close prompt.
#include <gtest/gtest.h>

#include "editor_test_support.h"

using namespace gui;

namespace {

// value = base + (follows ? the client width or height : 0)
struct Span {
  int base;
  bool follows;
  // Gives the value for a client area of the given width or height: with a client 884 wide, E(-20)
  // gives 864 and F(10) gives 10 whatever the width.
  int At(int extent) const { return base + (follows ? extent : 0); }
};
// F makes a span fixed in pixels, while E makes one that follows the client extent; a negative E
// base measures back from the right or bottom edge, so E(-152) on a client 561 high gives 409.
constexpr Span F(int v) { return {v, false}; }
constexpr Span E(int v) { return {v, true}; }

// One row per child window; ExpectLayout resolves x and width against the client width and y and
// height against the client height.
struct ExpectedControl {
  const char* className;
  const char* text;  // null: not compared (the status line's text changes)
  Span x, y, width, height;
};

// In creation (Z) order.
const ExpectedControl kTable[] = {
    {"SysListView32", "", F(10), F(10), E(-20), E(-170)},
    {"Button", "&Add", F(10), E(-152), F(80), F(25)},
    {"Button", "&Remove", F(100), E(-152), F(80), F(25)},
    {"Button", "&Update", F(190), E(-152), F(80), F(25)},
    {"Button", "&DisAsm", F(280), E(-152), F(80), F(25)},
    {"Button", "&Copy Sig", F(370), E(-152), F(80), F(25)},
    {"Static", "Find : ", E(-300), E(-152), F(50), F(25)},
    {"Edit", "", E(-250), E(-152), F(150), F(25)},
    {"Button", "&Find Next", E(-90), E(-152), F(80), F(25)},
    {"Static", "Name : ", F(10), E(-120), F(60), F(25)},
    {"Edit", "", F(70), E(-120), E(-170), F(25)},
    {"Button", "&EP Only", E(-90), E(-120), F(90), F(25)},
    {"Static", "Sig : ", F(10), E(-90), F(60), F(25)},
    {"Edit", "", F(70), E(-90), E(-80), F(25)},
    {"Button", "&Get EP Sig", F(10), E(-57), F(80), F(25)},
    {"Button", "DisAsm E&P", F(100), E(-57), F(80), F(25)},
    {"Button", "Re&m Dupes", F(190), E(-57), F(80), F(25)},
    {"Button", "Rem &Dodgy", F(280), E(-57), F(80), F(25)},
    {"Button", "&Save DB", F(370), E(-57), F(80), F(25)},
    {"Button", "&Options", E(-270), E(-57), F(80), F(25)},
    {"Button", "A&bout", E(-180), E(-57), F(80), F(25)},
    {"Button", "E&xit", E(-90), E(-57), F(80), F(25)},
    {"Static", nullptr, F(3), E(-24), E(-3), F(23)},
};

// Only direct children are walked, in Z order, so index i lines up with kTable[i]; the list view's
// own header is not included.
std::vector<HWND> AllChildren(HWND parent) {
  std::vector<HWND> all;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) all.push_back(child);
  return all;
}

// The zeroed buffer makes a failed call give an empty name; longer class names are cut to 63
// characters.
std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// GetWindowRect gives screen coordinates, and mapping both corners with a null source turns them
// into the editor's client coordinates, which is what the table's values are measured in.
RECT BoxIn(HWND editor, HWND control) {
  RECT box;
  GetWindowRect(control, &box);
  MapWindowPoints(nullptr, editor, reinterpret_cast<POINT*>(&box), 2);
  return box;
}

// The size change reaches the editor's thread after the state shows: waits
// until the last control of the table has followed the client area.
bool LayoutSettled(HWND editor) {
  // Polls until the check holds and gives false if it never does; only the last control, the
  // status line, is checked because its top follows the height and its width follows the width.
  return WaitUntil([&] {
    RECT client;
    GetClientRect(editor, &client);
    const std::vector<HWND> children = AllChildren(editor);
    // A zero client width means the window has not been sized yet, and every E span would then
    // resolve against nothing.
    if (children.size() != std::size(kTable) || client.right == 0) return false;
    const RECT box = BoxIn(editor, children.back());
    const ExpectedControl& last = kTable[std::size(kTable) - 1];
    return box.top == last.y.At(client.bottom) && box.right - box.left == last.width.At(client.right);
  });
}

// Every control where the table puts it for the current client area.
void ExpectLayout(HWND editor, const char* when) {
  // EXPECT rather than ASSERT, so a layout that never settles still has each wrong control
  // reported below.
  EXPECT_TRUE(LayoutSettled(editor)) << when;
  RECT client;
  GetClientRect(editor, &client);
  const std::vector<HWND> children = AllChildren(editor);
  ASSERT_EQ(children.size(), std::size(kTable)) << when;
  for (size_t i = 0; i < children.size(); ++i) {
    const ExpectedControl& want = kTable[i];
    const RECT box = BoxIn(editor, children[i]);
    // The message names the phase, the index in the table and the class, so a failure points at
    // one row.
    const std::string label = std::string(when) + ": control " + std::to_string(i) + " " + ClassOf(children[i]);
    EXPECT_EQ(box.left, want.x.At(client.right)) << label;
    EXPECT_EQ(box.top, want.y.At(client.bottom)) << label;
    EXPECT_EQ(box.right - box.left, want.width.At(client.right)) << label;
    EXPECT_EQ(box.bottom - box.top, want.height.At(client.bottom)) << label;
  }
}

struct FontInfo {
  std::string face;
  LONG height;
};

// WM_GETFONT gives null when a control draws with the system font; the LOGFONT then stays zeroed,
// and the test fails on an empty face and height 0 instead of reading a bad handle.
FontInfo FontOf(HWND control) {
  LOGFONTA font = {};
  HFONT handle = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
  if (handle) GetObjectA(handle, sizeof font, &font);
  return {font.lfFaceName, font.lfHeight};
}

}  // namespace

TEST(EditorWindow, ControlsFollowTheTableWhenOpenedMaximisedAndRestored) {
  WithEditor(SmallDb(), [&](const Editor& e) {
    const std::vector<HWND> children = AllChildren(e.window);
    ASSERT_EQ(children.size(), std::size(kTable));
    for (size_t i = 0; i < children.size(); ++i) {
      EXPECT_EQ(ClassOf(children[i]), kTable[i].className) << i;
      if (kTable[i].text) {
        EXPECT_EQ(Text(children[i]), kTable[i].text) << i;
      }
      // Each child is created without a control ID, so they are told apart by class, text and
      // order alone.
      EXPECT_EQ(GetDlgCtrlID(children[i]), 0) << i;
    }
    RECT frame;
    GetWindowRect(e.window, &frame);
    // These are outer frame sizes, borders and caption included, unlike the client sizes the table
    // uses.
    EXPECT_EQ(frame.right - frame.left, 900);
    EXPECT_EQ(frame.bottom - frame.top, 600);
    ExpectLayout(e.window, "opened");

    PostMessageA(e.window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    // WM_SYSCOMMAND is posted, so the editor's thread handles it later; the wait makes sure the
    // state has changed before the layout is read.
    ASSERT_TRUE(WaitUntil([&] { return IsZoomed(e.window) != FALSE; }));
    RECT client;
    GetClientRect(e.window, &client);
    EXPECT_GT(client.right, 900);
    ExpectLayout(e.window, "maximised");

    PostMessageA(e.window, WM_SYSCOMMAND, SC_RESTORE, 0);
    // Waits for the frame width as well as the zoom state, since IsZoomed can clear before the
    // window has its old size back.
    ASSERT_TRUE(WaitUntil([&] {
      GetWindowRect(e.window, &frame);
      return !IsZoomed(e.window) && frame.right - frame.left == 900;
    }));
    EXPECT_EQ(frame.right - frame.left, 900);
    ExpectLayout(e.window, "restored");

    // The restored client size is kept so that the minimise and restore round trip can be checked
    // against the same area.
    RECT restored;
    GetClientRect(e.window, &restored);
    PostMessageA(e.window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(e.window) != FALSE; }));
    PostMessageA(e.window, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(WaitUntil([&] {
      GetClientRect(e.window, &client);
      return !IsIconic(e.window) && client.right == restored.right && client.bottom == restored.bottom;
    }));
    ExpectLayout(e.window, "after minimise and restore");
  });
}

TEST(EditorWindow, ControlsHaveTheirFontsAndTabOrder) {
  WithEditor(SmallDb(), [&](const Editor& e) {
    // The list's font is read from its header when it has one, so the column titles' font is what
    // gets compared; a negative lfHeight gives the character height and not the cell height.
    HWND header = reinterpret_cast<HWND>(SendMessageA(e.list, LVM_GETHEADER, 0, 0));
    const FontInfo list = FontOf(header ? header : e.list);
    EXPECT_EQ(list.face, "Arial");
    EXPECT_EQ(list.height, -16);
    for (HWND child : AllChildren(e.window)) {
      const std::string cls = ClassOf(child);
      if (cls == "SysListView32") continue;
      // EP Only has the Button class but is not a push button, and it takes the same font as the
      // edits and labels.
      const bool pushButton = cls == "Button" && Text(child) != "&EP Only";
      const FontInfo font = FontOf(child);
      EXPECT_EQ(font.face, pushButton ? "Tahoma" : "Verdana") << Text(child);
      EXPECT_EQ(font.height, pushButton ? -12 : -13) << Text(child);
    }
    // The Tab stops in table order; disabled buttons are passed over.
    const std::vector<std::string> stops = {"list",    "&Add",       "&DisAsm",    "&Copy Sig",  "find",
                                            "&Find Next", "name",     "&EP Only",   "sig",        "&Get EP Sig",
                                            "Re&m Dupes", "Rem &Dodgy", "&Save DB", "&Options",   "A&bout",
                                            "E&xit",      "list"};
    // Starts at the list and takes 16 steps, so the last expected stop being the list again shows
    // that the Tab cycle closes; Remove and Update are absent because they start disabled.
    HWND at = e.list;
    for (size_t i = 1; i < stops.size(); ++i) {
      at = GetNextDlgTabItem(e.window, at, FALSE);
      // The edit fields have no fixed text, so they are named by handle.
      const std::string name = at == e.list   ? "list"
                               : at == e.find ? "find"
                               : at == e.name ? "name"
                               : at == e.sig  ? "sig"
                                              : Text(at);
      EXPECT_EQ(name, stops[i]) << "Tab stop " << i;
    }
    EXPECT_EQ(FocusedWindow(e.window), e.find);  // where the editor puts the focus
  });
}

TEST(EditorWindow, DisAsmEpIsEnabledOnlyForAnExistingFile) {
  struct Case {
    std::string examined;
    bool enabled;
  };
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  // The cases are no path, a missing file, a folder and this test's own executable, which surely
  // exists; only the last enables the button.
  const Case cases[] = {
      {"", false}, {HostFolder() + "missing.exe", false}, {HostFolder(), false}, {exe, true}};
  for (const Case& c : cases) {
    // The second argument to RunEditor is the path the editor opens as the examined file.
    const int result = RunEditor(
        [&] {
          Editor e = OpenedEditor();
          ASSERT_NE(e.window, nullptr);
          EXPECT_EQ(IsWindowEnabled(e.Button("DisAsm E&P")) != FALSE, c.enabled) << "\"" << c.examined << "\"";
          EXPECT_FALSE(IsWindowEnabled(e.Button("&Update")));
          EXPECT_FALSE(IsWindowEnabled(e.Button("&Remove")));
          EXPECT_TRUE(IsChecked(e.epOnly));
          PostClose(e.window);
        },
        c.examined);
    EXPECT_EQ(result, 1);
  }
}

TEST(EditorWindow, OnTopFromTheRegistryMakesTheEditorTopmost) {
  // The key is deleted before the run and again after it; an ASSERT inside the lambda only leaves
  // the lambda, so the cleanup still runs.
  DeleteSettingsKey();
  WriteSetting("OnTop", "TRUE");
  const int result = RunEditor([] {
    Editor e = OpenedEditor();
    ASSERT_NE(e.window, nullptr);
    EXPECT_TRUE(GetWindowLongPtrA(e.window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    PostClose(e.window);
  });
  DeleteSettingsKey();
  EXPECT_EQ(result, 1);
}

TEST(EditorWindow, WithoutOnTopTheEditorIsAnOrdinaryWindow) {
  DeleteSettingsKey();
  const int result = RunEditor([] {
    Editor e = OpenedEditor();
    ASSERT_NE(e.window, nullptr);
    EXPECT_FALSE(GetWindowLongPtrA(e.window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(GetWindowLongPtrA(e.window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
}

TEST(EditorWindow, AMissingDatabaseIsCreatedWithItsExample) {
  // With no file present the editor writes one holding a single example entry, which the check
  // after the run finds on disk.
  DeleteFileA(UserDbPath().c_str());
  const int result = RunEditor([] {
    Editor e = OpenedEditor(1);
    ASSERT_NE(e.list, nullptr);
    EXPECT_EQ(ListText(e.list, 0, 0), "Name of the Packer v1.0");
    EXPECT_EQ(e.Status(), "Status : 1 Signatures in Database !");
    PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
  EXPECT_NE(ReadFileBytes(UserDbPath()).find("[Name of the Packer v1.0]"), std::string::npos);
}

TEST(EditorWindow, AltXClosesThroughTheClosePrompt) {
  WriteUserDb(SmallDb());
  const int result = RunEditor([] {
    Editor e = OpenedEditor(7);
    ASSERT_NE(e.find, nullptr);
    // Bit 29 of lParam is the context code saying Alt is held; both the key-down and the character
    // are posted, as a keyboard would send them.
    PostMessageA(e.find, WM_SYSKEYDOWN, 'X', 0x20000000);
    PostMessageA(e.find, WM_SYSCHAR, 'x', 0x20000000);
    // The database is unchanged, so no save prompt is expected and the window should just go.
    EXPECT_TRUE(WaitForWindowGone(e.window, 5000));
  });
  EXPECT_EQ(result, 1);
}

TEST(EditorWindow, ClosingWithUnsavedChangesAsksToSave) {
  struct Case {
    const char* answer;
    bool saved;
  };
  // The database is written again for each case, so both answers start from the same seven entries
  // and the same bytes.
  for (const Case c : {Case{"&Yes", true}, Case{"&No", false}}) {
    WriteUserDb(SmallDb());
    const std::string original = ReadFileBytes(UserDbPath());
    const int result = RunEditor([&] {
      Editor e = OpenedEditor(7);
      ASSERT_NE(e.list, nullptr);
      ListClickRow(e.list, 0);
      Click(e.Button("&Remove"));
      // Waits for 7 to become 6, so the removal has happened before Exit is pressed.
      ASSERT_TRUE(WaitForListCount(e.list, 6));
      Click(e.Button("E&xit"));
      MessageBoxInfo box = WaitForMessageBox();
      EXPECT_EQ(box.caption, "Not saved!");
      EXPECT_EQ(box.text, "The database has been changed, do you want to save before exiting?");
      AnswerMessageBox(box, c.answer);
      EXPECT_TRUE(WaitForWindowGone(e.window));
    });
    EXPECT_EQ(result, 1);
    const std::string now = ReadFileBytes(UserDbPath());
    // The removed first row's section is gone from the file only when Yes saved it; with No the
    // file must keep every byte.
    EXPECT_EQ(now.find("[alpha pack 1.1]") == std::string::npos, c.saved) << c.answer;
    EXPECT_EQ(now == original, !c.saved) << c.answer;
  }
}

TEST(EditorWindow, AFailedSaveOnClosingKeepsTheEditorOpen) {
  WriteUserDb(SmallDb());
  const int result = RunEditor([] {
    Editor e = OpenedEditor(7);
    ASSERT_NE(e.list, nullptr);
    ListClickRow(e.list, 0);
    Click(e.Button("&Remove"));
    ASSERT_TRUE(WaitForListCount(e.list, 6));
    // Another program holds the file open without sharing: the save fails.
    HANDLE lock = CreateFileA(UserDbPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    PostClose(e.window);
    MessageBoxInfo box = WaitForMessageBox();
    EXPECT_EQ(box.caption, "Not saved!");
    AnswerMessageBox(box, "&Yes");
    MessageBoxInfo error = WaitForMessageBox();
    EXPECT_EQ(error.caption, "Error");
    AnswerMessageBox(error, "OK");
    // There is nothing to wait on here, so a fixed pause gives the editor time to close if it
    // wrongly does.
    Sleep(300);
    EXPECT_TRUE(IsWindow(e.window)) << "the changes would be lost";
    CloseHandle(lock);
    PostClose(e.window);
    // The changes are still unsaved, so closing again brings the prompt back; this time the save
    // succeeds now that the lock is released.
    AnswerMessageBox(WaitForMessageBox(), "&Yes");
    EXPECT_TRUE(WaitForWindowGone(e.window));
  });
  EXPECT_EQ(result, 1);
  // The removed entry being absent shows that the second save reached the disk.
  EXPECT_EQ(ReadFileBytes(UserDbPath()).find("[alpha pack 1.1]"), std::string::npos);
}
