// The disassembly window, opened by the editor's DisAsm and DisAsm EP
// buttons: the listed lines, Refresh, Save and the close box, the row
// colours, and the entry point of a real PE file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../unit/disasm_examples.h"
#include "editor_test_support.h"
#include "gui_harness.h"
#include "real_pe.h"

using namespace gui;

namespace {

constexpr const char* kWindowClass = "ShowDisAsmWindowClass";
using quillo::disasmtest::SevenLineSig;

struct DisAsmWindow {
  HWND window = nullptr;
  HWND list = nullptr;
  HWND sigEdit = nullptr;  // signature mode only
  HWND refresh = nullptr;
  HWND save = nullptr;
  HWND close = nullptr;  // file mode only
};

DisAsmWindow OpenDisAsm(const Editor& editor, const char* button) {
  DisAsmWindow w;
  Click(editor.Button(button));
  w.window = WaitForWindow(kWindowClass);
  if (!w.window) return w;
  // The window shows before its controls are made and its list filled: a
  // message sent from here is answered only once its loop runs.
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(w.window, WM_NULL, 0, 0, SMTO_NORMAL, kDefaultTimeoutMs, &ignored);
  w.list = FindWindowExA(w.window, nullptr, "ListBox", nullptr);
  w.sigEdit = FindWindowExA(w.window, nullptr, "Edit", nullptr);
  w.refresh = FindChild(w.window, "Button", "Refresh");
  w.save = FindChild(w.window, "Button", "Save");
  w.close = FindChild(w.window, "Button", "Close");
  return w;
}

std::vector<std::string> ListBoxLines(HWND list) {
  std::vector<std::string> lines;
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length > 0 ? length : 0));
    lines.push_back(text);
  }
  return lines;
}

// The editor with a signature and its name in the fields.
Editor EditorWithSig(const std::string& name, const std::string& sig) {
  Editor editor = OpenedEditor();
  SetEditText(editor.name, name);
  SetEditText(editor.sig, sig);
  return editor;
}

}  // namespace

TEST(DisAsmWindow, ListsTheSevenLineExampleAndItsRowColours) {
  const int result = RunEditor([] {
    const Editor editor = EditorWithSig("Packer 1.0", SevenLineSig);
    ASSERT_NE(editor.sig, nullptr);
    const DisAsmWindow w = OpenDisAsm(editor, "&DisAsm");
    ASSERT_NE(w.window, nullptr);
    ExpectToolWindowOf(editor.window, w.window, " DisAsm ..  Packer 1.0", 640, 480);
    ASSERT_NE(w.list, nullptr);
    ASSERT_NE(w.sigEdit, nullptr);
    EXPECT_NE(FindChild(w.window, "Static", "Sig :"), nullptr);
    EXPECT_EQ(w.close, nullptr);
    EXPECT_EQ(Text(w.sigEdit), SevenLineSig);  // as passed
    EXPECT_TRUE(GetWindowLongPtrA(w.list, GWL_STYLE) & LBS_OWNERDRAWFIXED);

    EXPECT_EQ(ListBoxLines(w.list), quillo::disasmtest::SevenLines());

    // Rows alternate white and light grey; below the last row the list is
    // light blue-white. Pixels a little inside each area, off the text.
    RedrawWindow(w.list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    RECT row0, row1, client;
    SendMessageA(w.list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row0));
    SendMessageA(w.list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row1));
    GetClientRect(w.list, &client);
    const Pixels pixels = Capture(w.list);
    ASSERT_GT(pixels.width, 0);
    const int x = client.right - 8;
    EXPECT_EQ(pixels.at(x, (row0.top + row0.bottom) / 2), 0xFFFFFFu);
    EXPECT_EQ(pixels.at(x, (row1.top + row1.bottom) / 2), 0xFAFAFAu);
    EXPECT_EQ(pixels.at(x, client.bottom - 4), 0xF5FAFFu);
    EXPECT_EQ(pixels.at(x, row0.bottom - 1), 0xE0DFE3u);  // the border line the rows share

    Sleep(200);  // let the first paint settle before the picture
    Screenshot(w.window, "disasm_signature");

    // The close box keeps the signature as it was passed.
    PostClose(w.window);
    EXPECT_TRUE(WaitForWindowGone(w.window));
    EXPECT_EQ(Text(editor.sig), SevenLineSig);
    PostClose(editor.window);
  });
  EXPECT_EQ(result, 1);
}

TEST(DisAsmWindow, RefreshListsTheEditedTextAndSaveHandsItBack) {
  const int result = RunEditor([] {
    const std::string sig = "55 8B EC 83 EC 10 53 56 57 8B 7D 08";  // long enough not to be dodgy
    const Editor editor = EditorWithSig("Demo", sig);
    DisAsmWindow w = OpenDisAsm(editor, "&DisAsm");
    ASSERT_NE(w.window, nullptr);
    ASSERT_EQ(ListBoxLines(w.list).size(), 7u);

    SetEditText(w.sigEdit, "6a00 c3");
    EXPECT_EQ(ListBoxLines(w.list).size(), 7u);  // nothing changes before Refresh
    Click(w.refresh);
    EXPECT_TRUE(WaitUntil([&] { return ListBoxLines(w.list).size() == 2 && ListBoxLines(w.list)[1].find("Ret") != std::string::npos; }));
    EXPECT_EQ(ListBoxLines(w.list),
              (std::vector<std::string>{"00401000: 6A00                          Push   00000000h",
                                        "00401002: C3                            Ret    "}));
    SetEditText(w.sigEdit, "8");  // no whole byte: an empty list
    Click(w.refresh);
    EXPECT_TRUE(WaitUntil([&] { return ListBoxLines(w.list).empty(); }));

    // Edited and refreshed, then closed with the close box: nothing is handed back.
    PostClose(w.window);
    EXPECT_TRUE(WaitForWindowGone(w.window));
    EXPECT_EQ(Text(editor.sig), sig);

    // Save hands back the text as typed, without Refresh; the editor takes
    // it in normal form.
    w = OpenDisAsm(editor, "&DisAsm");
    ASSERT_NE(w.window, nullptr);
    SetEditText(w.sigEdit, "c3 c3 90 90 90 90 90 90");
    Click(w.save);
    EXPECT_TRUE(WaitForWindowGone(w.window));
    EXPECT_EQ(Text(editor.sig), "C3 C3 90 90 90 90 90 90");
    PostClose(editor.window);
  });
  EXPECT_EQ(result, 1);
}

TEST(DisAsmWindow, FileModeListsTheEntryPointOfARealPeFile) {
  // The stand-in host beside the tests: a PE file made by a real toolchain.
  const std::string path = HostFolder() + "host.exe";
  const std::string file = ReadFileBytes(path);
  ASSERT_GT(file.size(), 0x200u);

  const PeEntryPoint entry = FindEntryPoint(file);
  const uint32_t entryOffset = entry.offset, sectionEnd = entry.sectionEnd;
  ASSERT_NE(entryOffset, 0u);
  char address[16];
  std::snprintf(address, sizeof address, "%08X: ", entry.address);
  std::string entryHex;
  const uint32_t count = sectionEnd - entryOffset < 512 ? sectionEnd - entryOffset : 512;
  for (uint32_t i = 0; i < count; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", static_cast<uint8_t>(file[entryOffset + i]));
    entryHex += pair;
  }

  const int result = RunEditor(
      [&] {
        const Editor editor = OpenedEditor();
        const DisAsmWindow w = OpenDisAsm(editor, "DisAsm E&P");
        ASSERT_NE(w.window, nullptr);
        EXPECT_EQ(Text(w.window), " DisAsm ..  " + path);
        EXPECT_EQ(w.sigEdit, nullptr);
        EXPECT_EQ(w.save, nullptr);
        ASSERT_NE(w.close, nullptr);
        EXPECT_TRUE(GetWindowLongPtrA(w.close, GWL_STYLE) & BS_DEFPUSHBUTTON);

        const std::vector<std::string> lines = ListBoxLines(w.list);
        ASSERT_GT(lines.size(), 10u);
        EXPECT_EQ(lines[0].substr(0, 10), address);
        // Each line's bytes are the entry point's bytes at its address (the
        // last instruction may run on into zero bytes).
        const uint32_t start = std::stoul(lines[0].substr(0, 8), nullptr, 16);
        for (const std::string& line : lines) {
          const uint32_t offset = std::stoul(line.substr(0, 8), nullptr, 16) - start;
          const size_t space = line.find(' ', 10);
          const std::string bytes = line.substr(10, std::min<size_t>(space - 10, 30));
          ASSERT_LT(offset, count) << line;
          if (2 * offset + bytes.size() <= entryHex.size()) {
            EXPECT_EQ(entryHex.substr(2 * offset, bytes.size()), bytes) << line;
          }
        }
        Sleep(200);
        Screenshot(w.window, "disasm_entry_point");
        Click(w.close);
        EXPECT_TRUE(WaitForWindowGone(w.window));
        PostClose(editor.window);
      },
      path);
  EXPECT_EQ(result, 1);
}
