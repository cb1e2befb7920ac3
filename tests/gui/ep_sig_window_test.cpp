// The entry-point signature window, opened by the editor's Get EP Sig
// button: listing files, scanning, the results box, and what Close and the
// close box hand back to the editor.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "../unit/epsig_pe_image.h"
#include "editor_test_support.h"
#include "gui_harness.h"
#include "real_pe.h"

using namespace gui;
using quillo::testpe::PatternText;
using quillo::testpe::PeImage;

namespace {

constexpr const char* kWindowClass = "GetEPSigWindowClass";
constexpr const char* kDialogTitle = "Select some PE files";
constexpr int kFileNameCombo = 0x47C;  // the common dialog's file name box

// A PE file whose entry point is at file offset 0x400 with `bytesAtEp` bytes
// from there to the end; `changes` flips the bytes at those entry offsets.
std::string WritePe(const std::string& name, uint64_t bytesAtEp, std::vector<int> changes = {}) {
  PeImage pe;
  pe.sections = {{0x1000, 0x2000, 0x400}};
  pe.fileSize = 0x400 + bytesAtEp;
  std::vector<unsigned char> image = pe.Build();
  for (int at : changes) image[0x400 + at] ^= 0xFF;
  const std::string path = HostFolder() + name;
  WriteFileBytes(path, std::string(image.begin(), image.end()));
  return path;
}

// A file name of about 150 characters, numbered.
std::string LongName(int number) {
  return "picked file " + std::to_string(1000 + number) + " " + std::string(130, 'x') + ".exe";
}

// Returns once the window's thread takes messages again: a window shows
// before its controls are made, and the thread only answers a message sent
// from another thread once it is back in a message loop.
void WaitUntilSettled(HWND window) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kDefaultTimeoutMs, &ignored);
}

// The editor once it has made its controls and runs its loop.
Editor SettledEditor() {
  HWND window = WaitForWindow(kEditorClass);
  WaitUntilSettled(window);
  return FindEditorControls(window);
}

struct EpSigWindow {
  HWND window = nullptr;
  HWND list = nullptr;
  HWND sigEdit = nullptr;
  HWND lenEdit = nullptr;
  HWND pick = nullptr;
  HWND scan = nullptr;
  HWND close = nullptr;
};

EpSigWindow OpenEpSigWindow(const Editor& editor) {
  EpSigWindow w;
  SetChecked(editor.epOnly, false);  // the editor starts ticked; a hand-back must tick it again
  Click(editor.Button("&Get EP Sig"));
  w.window = WaitForWindow(kWindowClass);
  if (!w.window) return w;
  WaitUntilSettled(w.window);
  w.list = FindWindowExA(w.window, nullptr, "ListBox", nullptr);
  const std::vector<HWND> edits = Children(w.window, "Edit");
  if (edits.size() == 2) {
    w.sigEdit = edits[0];
    w.lenEdit = edits[1];
  }
  w.pick = FindChild(w.window, "Button", "Pick Files");
  w.scan = FindChild(w.window, "Button", "Scan");
  w.close = FindChild(w.window, "Button", "Close");
  return w;
}

int ListBoxCount(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }

std::string ListBoxText(HWND list, int index) {
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return "";
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// Scans and returns the box that reports it, answered.
MessageBoxInfo ScanAndRead(const EpSigWindow& w) {
  Click(w.scan);
  MessageBoxInfo box = WaitForMessageBox();
  if (box.window) AnswerMessageBox(box, "OK");
  return box;
}

// Answers the open-files dialog with the names typed into its file name box
// (names relative to the folder it opened in, or full paths); an empty list cancels.
void AnswerOpenDialog(const std::vector<std::string>& names) {
  HWND dialog = WaitForWindow("#32770", kDialogTitle);
  ASSERT_NE(dialog, nullptr);
  if (names.empty()) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  } else {
    std::string typed;
    for (const std::string& n : names) typed += (names.size() > 1 ? "\"" + n + "\" " : n);
    SetEditText(GetDlgItem(dialog, kFileNameCombo), typed);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  }
  EXPECT_TRUE(WaitForWindowGone(dialog));
}

// Picks `names` with the dialog and waits for the list to show them.
bool PickFiles(const EpSigWindow& w, const std::vector<std::string>& names) {
  Click(w.pick);
  AnswerOpenDialog(names);
  return WaitUntil([&] { return ListBoxCount(w.list) == static_cast<int>(names.size()); });
}

// Runs the editor on `examined`, opens the window from its Get EP Sig button
// and hands both to `robot`; the editor is closed after it.
void WithEpSigWindow(const std::string& examined, const std::function<void(const Editor&, const EpSigWindow&)>& robot) {
  const int result = RunEditor(
      [&] {
        const Editor editor = SettledEditor();
        ASSERT_NE(editor.sig, nullptr);
        const EpSigWindow w = OpenEpSigWindow(editor);
        ASSERT_NE(w.window, nullptr);
        robot(editor, w);
        PostClose(editor.window);
      },
      examined);
  EXPECT_EQ(result, 1);
}

}  // namespace

TEST(EpSigWindow, OneFileShowsItsBytesWithoutMasksAndCloseHandsThemBack) {
  const std::string file = WritePe("one.exe", 200);
  WithEpSigWindow(file, [&](const Editor& editor, const EpSigWindow& w) {
    ExpectToolWindowOf(editor.window, w.window, " Get EP Sig..", 600, 400);
    ASSERT_NE(w.list, nullptr);
    ASSERT_NE(w.lenEdit, nullptr);
    EXPECT_NE(FindChild(w.window, "Static", "Len :"), nullptr);
    EXPECT_EQ(Text(w.lenEdit), "120");
    EXPECT_TRUE(GetWindowLongPtrA(w.scan, GWL_STYLE) & BS_DEFPUSHBUTTON);
    EXPECT_TRUE(IsWindowEnabled(w.scan));
    ASSERT_EQ(ListBoxCount(w.list), 1);
    EXPECT_EQ(ListBoxText(w.list, 0), file);

    const MessageBoxInfo box = ScanAndRead(w);
    EXPECT_EQ(box.caption, "Info");
    EXPECT_EQ(box.text, "Results:\r\n  No masked bytes\r\n  120 Total bytes \r\n");
    EXPECT_EQ(Text(w.sigEdit), PatternText(0x400, 120));
    Screenshot(w.window, "ep_sig_window");

    Click(w.close);
    EXPECT_TRUE(WaitForWindowGone(w.window));
    EXPECT_TRUE(WaitForText(editor.sig, PatternText(0x400, 120)));
    EXPECT_TRUE(IsChecked(editor.epOnly));
  });
}

TEST(EpSigWindow, ARealProgramGivesTheBytesAtItsEntryPoint) {
  // The stand-in host beside the tests: a PE file made by a real toolchain.
  const std::string path = HostFolder() + "host.exe";
  const std::string file = ReadFileBytes(path);
  const PeEntryPoint entry = FindEntryPoint(file);
  ASSERT_NE(entry.offset, 0u);
  ASSERT_GE(entry.sectionEnd - entry.offset, 120u);
  std::string expected;
  for (uint32_t i = 0; i < 120; ++i) {
    char pair[4];
    std::snprintf(pair, sizeof pair, i ? " %02X" : "%02X", static_cast<uint8_t>(file[entry.offset + i]));
    expected += pair;
  }
  WithEpSigWindow(path, [&](const Editor& editor, const EpSigWindow& w) {
    ASSERT_EQ(ListBoxCount(w.list), 1);
    const MessageBoxInfo box = ScanAndRead(w);
    EXPECT_EQ(box.text, "Results:\r\n  No masked bytes\r\n  120 Total bytes \r\n");
    EXPECT_EQ(Text(w.sigEdit), expected);
    Click(w.close);
    EXPECT_TRUE(WaitForWindowGone(w.window));
    EXPECT_TRUE(WaitForText(editor.sig, expected));
  });
}

TEST(EpSigWindow, TwoFilesDifferingInTwoBytesAreMaskedThere) {
  const std::string a = WritePe("a.exe", 300);
  const std::string b = WritePe("b.exe", 300, {2, 7});
  WithEpSigWindow(a, [&](const Editor& editor, const EpSigWindow& w) {
    ASSERT_TRUE(PickFiles(w, {"a.exe", "b.exe"}));
    EXPECT_EQ(ListBoxText(w.list, 0), a);
    EXPECT_EQ(ListBoxText(w.list, 1), b);

    const MessageBoxInfo box = ScanAndRead(w);
    EXPECT_EQ(box.text, "Results:\r\n  2 Masked bytes \r\n  118 Unmasked bytes \r\n  120 Total bytes \r\n");
    std::string expected = PatternText(0x400, 120);
    expected.replace(2 * 3, 2, "??");
    expected.replace(7 * 3, 2, "??");
    EXPECT_EQ(Text(w.sigEdit), expected);
    Click(w.close);
    EXPECT_TRUE(WaitForWindowGone(w.window));
    EXPECT_TRUE(WaitForText(editor.sig, expected));
  });
}

TEST(EpSigWindow, CloseBoxAfterScanHandsBackTheMergeWithoutTrailingMasks) {
  const std::string a = WritePe("a.exe", 10);
  WritePe("b.exe", 10, {9});
  WithEpSigWindow(a, [&](const Editor& editor, const EpSigWindow& w) {
    ASSERT_TRUE(PickFiles(w, {"a.exe", "b.exe"}));
    const MessageBoxInfo box = ScanAndRead(w);
    EXPECT_EQ(box.text, "Results:\r\n  1 Masked bytes \r\n  9 Unmasked bytes \r\n  10 Total bytes \r\n");
    EXPECT_EQ(Text(w.sigEdit), PatternText(0x400, 9) + " ??");
    SetEditText(w.sigEdit, "11 22 33");  // the close box ignores the field
    PostClose(w.window);
    EXPECT_TRUE(WaitForWindowGone(w.window));
    EXPECT_TRUE(WaitForText(editor.sig, PatternText(0x400, 9)));
    EXPECT_TRUE(IsChecked(editor.epOnly));
  });
}

// A signature handed back by an earlier opening is not handed back again
// by an opening that is closed without a Scan.
TEST(EpSigWindow, ReopenedAndClosedWithoutAScanItHandsBackNothing) {
  const std::string file = WritePe("one.exe", 200);
  WithEpSigWindow(file, [&](const Editor& editor, const EpSigWindow& first) {
    ScanAndRead(first);
    Click(first.close);
    ASSERT_TRUE(WaitForWindowGone(first.window));
    ASSERT_TRUE(WaitForText(editor.sig, PatternText(0x400, 120)));

    ASSERT_TRUE(TypeInto(editor.sig, "55 8B EC 6A FF 68 00 00"));
    const EpSigWindow second = OpenEpSigWindow(editor);  // unticks EP Only first
    ASSERT_NE(second.window, nullptr);
    PostClose(second.window);
    ASSERT_TRUE(WaitForWindowGone(second.window));
    WaitUntilSettled(editor.window);
    EXPECT_EQ(Text(editor.sig), "55 8B EC 6A FF 68 00 00");
    EXPECT_FALSE(IsChecked(editor.epOnly));
  });
}

TEST(EpSigWindow, CloseHandsBackTheEditedFieldCompacted) {
  WithEpSigWindow(WritePe("a.exe", 200), [&](const Editor& editor, const EpSigWindow& w) {
    SetEditText(w.sigEdit, "55 8b ?? EC 6A ??");
    Click(w.close);
    EXPECT_TRUE(WaitForWindowGone(w.window));
    EXPECT_TRUE(WaitForText(editor.sig, "55 8B ?? EC 6A"));
    EXPECT_TRUE(IsChecked(editor.epOnly));
  });
}

TEST(EpSigWindow, WithoutExaminedFileScanWaitsForPickedFiles) {
  const std::string a = WritePe("a.exe", 200);
  WithEpSigWindow("", [&](const Editor& editor, const EpSigWindow& w) {
    EXPECT_EQ(ListBoxCount(w.list), 0);
    EXPECT_FALSE(IsWindowEnabled(w.scan));

    EXPECT_TRUE(PickFiles(w, {}));  // cancelled: the list stays empty
    EXPECT_FALSE(IsWindowEnabled(w.scan));

    ASSERT_TRUE(PickFiles(w, {a}));
    EXPECT_EQ(ListBoxText(w.list, 0), a);
    EXPECT_TRUE(IsWindowEnabled(w.scan));

    Click(w.pick);
    AnswerOpenDialog({});  // cancelled again: the list keeps its file
    EXPECT_EQ(ListBoxCount(w.list), 1);
    EXPECT_TRUE(IsWindowEnabled(w.scan));

    // The close box with no scan in this opening hands back nothing new.
    PostClose(w.window);
    EXPECT_TRUE(WaitForWindowGone(w.window));
    EXPECT_EQ(Text(editor.sig), "");
    EXPECT_FALSE(IsChecked(editor.epOnly));
  });
}

TEST(EpSigWindow, UnreadableFilesAreSkippedAndNamed) {
  const std::string a = WritePe("a.exe", 200);
  const std::string junk = HostFolder() + "junk.exe";
  WriteFileBytes(junk, "MZ but no headers");
  WritePe("c.exe", 200, {0});
  WithEpSigWindow(a, [&](const Editor&, const EpSigWindow& w) {
    ASSERT_TRUE(PickFiles(w, {"a.exe", "junk.exe", "c.exe"}));
    const MessageBoxInfo box = ScanAndRead(w);
    EXPECT_EQ(box.text,
              "Results:\r\n  1 Masked bytes \r\n  119 Unmasked bytes \r\n  120 Total bytes \r\n"
              "Skipped (no entry-point bytes):\r\n  " + junk + "\r\n");
    EXPECT_EQ(Text(w.sigEdit), "??" + PatternText(0x400, 120).substr(2));
  });
}

TEST(EpSigWindow, NoMatchingBytesLeavesTheFieldAsItWas) {
  const std::string junk = HostFolder() + "junk.exe";
  WriteFileBytes(junk, "not a PE file at all");
  WithEpSigWindow(junk, [&](const Editor&, const EpSigWindow& w) {
    SetEditText(w.sigEdit, "55 8B");
    const MessageBoxInfo box = ScanAndRead(w);
    EXPECT_EQ(box.caption, "Warning!");
    EXPECT_EQ(box.text, "No matching bytes!\r\n\r\nSkipped (no entry-point bytes):\r\n  " + junk + "\r\n");
    EXPECT_EQ(Text(w.sigEdit), "55 8B");
  });
}

TEST(EpSigWindow, LenFieldAboveTheMaximumWarnsAndTakes1000Bytes) {
  const std::string a = WritePe("a.exe", 1200);
  WithEpSigWindow(a, [&](const Editor&, const EpSigWindow& w) {
    SetEditText(w.lenEdit, "1 500");
    Click(w.scan);
    const MessageBoxInfo warning = WaitForMessageBox();
    EXPECT_EQ(warning.caption, "Warning!");
    EXPECT_EQ(warning.text, "Signature size has been reduced to 1000 bytes, which is the maximum!");
    AnswerMessageBox(warning, "OK");
    const MessageBoxInfo box = WaitForMessageBox();
    EXPECT_EQ(box.text, "Results:\r\n  No masked bytes\r\n  1000 Total bytes \r\n");
    AnswerMessageBox(box, "OK");
    EXPECT_EQ(Text(w.sigEdit), PatternText(0x400, 1000));

    SetEditText(w.lenEdit, "2x0");  // only the digits count
    EXPECT_EQ(ScanAndRead(w).text, "Results:\r\n  No masked bytes\r\n  20 Total bytes \r\n");
  });
}

// A Len that asks for no bytes is named as the reason, not the files.
TEST(EpSigWindow, LenZeroSaysItAsksForNoBytes) {
  const std::string a = WritePe("a.exe", 200);
  WritePe("b.exe", 200);
  WithEpSigWindow(a, [&](const Editor&, const EpSigWindow& w) {
    ASSERT_TRUE(PickFiles(w, {"a.exe", "b.exe"}));
    SetEditText(w.sigEdit, "55 8B");
    for (const char* len : {"0", "x0y", "000"}) {
      SetEditText(w.lenEdit, len);
      const MessageBoxInfo box = ScanAndRead(w);
      EXPECT_EQ(box.caption, "Warning!") << len;
      EXPECT_EQ(box.text,
                "No matching bytes!\r\n\r\nLen asks for no bytes: set it to the number of bytes to take (1 to 1000).\r\n")
          << len;
      EXPECT_EQ(Text(w.sigEdit), "55 8B") << len;
    }
  });
}

// More files than the names of a 3070-character buffer hold are all listed.
TEST(EpSigWindow, ManyPickedFilesAreAllListed) {
  const std::string a = WritePe("a.exe", 10);
  std::vector<std::string> names;
  for (int i = 0; i < 30; ++i) {
    names.push_back(LongName(i));
    WritePe(names.back(), 10, {i % 10});
  }
  WithEpSigWindow(a, [&](const Editor&, const EpSigWindow& w) {
    ASSERT_TRUE(PickFiles(w, names));
    EXPECT_EQ(ListBoxText(w.list, 0), HostFolder() + names[0]);
    EXPECT_EQ(ListBoxText(w.list, 29), HostFolder() + names[29]);
  });
}

// A selection too long even for the larger buffer is reported, and the list
// keeps what it held.
TEST(EpSigWindow, SelectionTooLongForTheBufferIsReported) {
  std::vector<std::string> names;
  // The dialog's buffer: the folder, then each name, each ended by a zero.
  for (size_t needed = HostFolder().size() + 2; needed <= 66000; needed += names.back().size() + 1) {
    names.push_back(LongName(static_cast<int>(names.size())));
    WriteFileBytes(HostFolder() + names.back(), "MZ");
  }
  const std::string a = WritePe("a.exe", 200);
  WithEpSigWindow(a, [&](const Editor&, const EpSigWindow& w) {
    Click(w.pick);
    AnswerOpenDialog(names);
    const MessageBoxInfo box = WaitForMessageBox();
    EXPECT_EQ(box.caption, "Warning!");
    EXPECT_EQ(box.text, "Too many files were picked at once: their names do not fit. The list is unchanged; pick fewer files.");
    if (box.window) AnswerMessageBox(box, "OK");
    ASSERT_EQ(ListBoxCount(w.list), 1);
    EXPECT_EQ(ListBoxText(w.list, 0), a);
  });
}

TEST(EpSigWindow, ClosingTheEditorWhileTheWindowIsOpen) {
  WithEpSigWindow(WritePe("a.exe", 200), [&](const Editor& editor, const EpSigWindow& w) {
    PostClose(editor.window);
    EXPECT_TRUE(WaitForWindowGone(w.window));
    EXPECT_TRUE(WaitForWindowGone(editor.window));
  });
}
