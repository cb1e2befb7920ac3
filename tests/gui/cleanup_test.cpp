// Rem Dupes and Rem Dodgy as a user runs them: the duplicate prompt answered
// with each of its buttons, closed, or with the keyboard; the prompt's
// window and drawing; the dodgy scan's report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db_robot.h"
#include "gui_harness.h"

using namespace gui;

namespace {

// Alpha, Bravo and Charlie hold one signature (written differently);
// Echo and Foxtrot another. Delta differs in one byte, Golf is a prefix and
// Hotel a masked variant of Echo's: none of those is a duplicate.
const std::vector<Entry> kDupeDb = {
    {"Alpha", "55 8B EC 6A FF 68 00 10 40 00", true},
    {"Bravo", "  55 8b ec 6a ff 68 00 10 40 00  ", false},
    {"Charlie", "558BEC6AFF6800104000", true},
    {"Delta", "55 8B EC 6A FF 68 00 10 40 01", true},
    {"Echo", "60 E8 00 00 00 00 5D 81 ED 05", false},
    {"Foxtrot", "60 E8 00 00 00 00 5D 81 ED 05", true},
    {"Golf", "60 E8 00 00 00 00 5D 81", false},
    {"Hotel", "60 E8 ?? ?? ?? ?? 5D 81 ED 05", false},
};

// For "Alpha" this gives: Duplicate signature found of "Alpha" !
std::string TitleOf(const char* first) { return std::string("Duplicate signature found of \"") + first + "\" !"; }

// The prompt's answers in turn; "" closes the prompt as the system would.
struct DupeCase {
  const char* label;
  // The last answer repeats for every later prompt, so a single answer applies to all of them.
  std::vector<std::string> answers;
  std::vector<std::string> expectedTitles;  // the earlier signature of each pair asked about
  std::vector<std::string> expectedNames;   // the list afterwards
  // The N in "Removed N Duplicate Sigs!"; 0 means that box must not appear at all.
  int removed;
};

const std::vector<std::string> kAllNames = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel"};
// What is left once Bravo, Charlie and Foxtrot, the later copies, are gone: 3 removed.
const std::vector<std::string> kDeduped = {"Alpha", "Delta", "Echo", "Golf", "Hotel"};

// Traced on kDupeDb: "no" asks Alpha/Bravo, Alpha/Charlie, Bravo/Charlie and Echo/Foxtrot; "yes"
// drops Bravo at once, so Bravo/Charlie is never asked; "no, then remove all" keeps Bravo and then
// drops Charlie and Foxtrot.
const DupeCase kDupeCases[] = {
    {"yes to every pair", {"&Yes"}, {"Alpha", "Alpha", "Echo"}, kDeduped, 3},
    {"no to every pair", {"&No"}, {"Alpha", "Alpha", "Bravo", "Echo"}, kAllNames, 0},
    {"every prompt closed", {""}, {"Alpha", "Alpha", "Bravo", "Echo"}, kAllNames, 0},
    {"remove all at the first", {"&Remove All"}, {"Alpha"}, kDeduped, 3},
    {"keep all at the first", {"&Keep All"}, {"Alpha"}, kAllNames, 0},
    {"yes, then keep all", {"&Yes", "&Keep All"}, {"Alpha", "Alpha"},
     {"Alpha", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel"}, 1},
    {"no, then remove all", {"&No", "&Remove All"}, {"Alpha", "Alpha"},
     {"Alpha", "Bravo", "Delta", "Echo", "Golf", "Hotel"}, 2},
};

}  // namespace

// One editor run per case, each in a process of its own.
class RemDupesAnswers : public testing::TestWithParam<DupeCase> {};

TEST_P(RemDupesAnswers, ActOnTheStoreAsAnswered) {
  const DupeCase& c = GetParam();
  SCOPED_TRACE(c.label);
  // Written before the editor starts, so its first load reads this store.
  WriteFileBytes(UserDbPath(), UserDbText(kDupeDb));
  const int result = RunEditor([&] {
    const Editor e = LoadedEditor();
    ASSERT_NE(e.status, nullptr);
    HWND editor = e.window;
    HWND list = e.list;
    ASSERT_EQ(ListColumn(list, 0), kAllNames);
    size_t asked = 0;
    const ScanSeen seen = PressAndAnswer(e.Button("Re&m Dupes"), [&](const DupePromptSeen& p) {
      // The index is clamped to the last answer: with {"&Yes", "&Keep All"} the first prompt gets
      // Yes and the second and any later ones Keep All.
      const std::string& answer = c.answers[std::min(asked++, c.answers.size() - 1)];
      // An empty answer closes the prompt as the system would, instead of pressing a button.
      if (answer.empty()) PostClose(p.window);
      else PressPromptButton(p, answer.c_str());
    });
    std::vector<std::string> expectedTitles;
    for (const std::string& first : c.expectedTitles) expectedTitles.push_back(TitleOf(first.c_str()));
    EXPECT_EQ(seen.prompts, expectedTitles);
    if (c.removed > 0) {
      ASSERT_EQ(seen.boxes.size(), 1u);
      EXPECT_EQ(seen.boxes[0].caption, "Remove Duplicates");
      EXPECT_EQ(seen.boxes[0].text, "Removed " + std::to_string(c.removed) + " Duplicate Sigs!");
    } else {
      EXPECT_TRUE(seen.boxes.empty());
    }
    EXPECT_EQ(ListColumn(list, 0), c.expectedNames);
    const std::string status = e.Status();
    // "(Not saved)" must appear exactly when something was removed; a scan that removes nothing
    // leaves the store unchanged.
    EXPECT_EQ(status.find("(Not saved)") != std::string::npos, c.removed > 0) << status;
    // The counts line follows the list, for example "5 Signatures in Database" after kDeduped.
    EXPECT_NE(status.find(std::to_string(c.expectedNames.size()) + " Signatures in Database"), std::string::npos)
        << status;
    PostClose(editor);
  });
  EXPECT_EQ(result, 1);
}

// One test per DupeCase, each with its own store and editor.
INSTANTIATE_TEST_SUITE_P(Cleanup, RemDupesAnswers, testing::ValuesIn(kDupeCases));

TEST(Cleanup, DupePromptIsABorderlessFourButtonBoxOverTheDisabledEditor) {
  WriteFileBytes(UserDbPath(), UserDbText(kDupeDb));
  const int result = RunEditor([] {
    const Editor e = LoadedEditor();
    ASSERT_NE(e.status, nullptr);
    HWND editor = e.window;
    bool checked = false;
    PressAndAnswer(e.Button("Re&m Dupes"), [&](const DupePromptSeen& p) {
      // Only the first prompt is examined; any later one is ended with Keep All so the scan
      // finishes.
      if (checked) return PressPromptButton(p, "&Keep All");
      checked = true;
      HWND prompt = p.window;
      char className[64] = {};
      GetClassNameA(prompt, className, sizeof className);
      EXPECT_STREQ(className, "DelDupeWindowClass");
      EXPECT_EQ(GetWindow(prompt, GW_OWNER), editor);
      // The editor is disabled like the owner of a modal box while the prompt is open.
      EXPECT_FALSE(IsWindowEnabled(editor)) << "the editor takes no command while the prompt is open";

      const LONG_PTR style = GetWindowLongPtrA(prompt, GWL_STYLE);
      EXPECT_TRUE(style & WS_POPUP);
      EXPECT_FALSE(style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME));
      EXPECT_TRUE(GetWindowLongPtrA(prompt, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
      const ULONG_PTR classStyle = GetClassLongPtrA(prompt, GCL_STYLE);
      // Only these four class bits are required; other class styles may be set as well.
      EXPECT_EQ(classStyle & (CS_DROPSHADOW | CS_BYTEALIGNWINDOW | CS_BYTEALIGNCLIENT | CS_SAVEBITS),
                static_cast<ULONG_PTR>(CS_DROPSHADOW | CS_BYTEALIGNWINDOW | CS_BYTEALIGNCLIENT | CS_SAVEBITS));

      RECT frame, work;
      GetWindowRect(prompt, &frame);
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
      EXPECT_EQ(frame.right - frame.left, 600);
      EXPECT_EQ(frame.bottom - frame.top, 150);
      // Centred from the work area's right and bottom edges: with 1920 by 1040 that gives left 660
      // and top 445.
      EXPECT_EQ(frame.left, (work.right - 600) / 2);
      EXPECT_EQ(frame.top, (work.bottom - 150) / 2);

      // The title repeats the caption; the buttons sit centred along the bottom.
      EXPECT_NE(FindChild(prompt, "Static", TitleOf("Alpha").c_str()), nullptr);
      const std::vector<HWND> buttons = Children(prompt, "Button");
      ASSERT_EQ(buttons.size(), 4u);
      const char* captions[] = {"&Remove All", "&Yes", "&No", "&Keep All"};
      for (int k = 0; k < 4; ++k) {
        // Children's order must be creation order here: button k has ID k + 1 and its left edge at
        // 120, 210, 300 or 390, each 80 wide with 10-pixel gaps.
        HWND b = buttons[static_cast<size_t>(k)];
        EXPECT_EQ(Text(b), captions[k]);
        EXPECT_EQ(GetDlgCtrlID(b), k + 1);
        RECT r;
        GetWindowRect(b, &r);
        MapWindowPoints(nullptr, prompt, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, 120 + 90 * k) << captions[k];
        // A top of 118 puts the buttons' bottom edge at 143, inside the 150-pixel frame.
        EXPECT_EQ(r.top, 118) << captions[k];
        EXPECT_EQ(r.right - r.left, 80);
        EXPECT_EQ(r.bottom - r.top, 25);
      }
      GUITHREADINFO info = {};
      info.cbSize = sizeof info;
      GetGUIThreadInfo(GetWindowThreadProcessId(prompt, nullptr), &info);
      EXPECT_EQ(info.hwndFocus, buttons[1]) << "the focus is on &Yes";

      // The question is drawn in the frame, centred across it.
      HWND questionFrame = nullptr;
      for (HWND s : Children(prompt, "Static"))
        if ((GetWindowLongPtrA(s, GWL_STYLE) & SS_TYPEMASK) == SS_OWNERDRAW) questionFrame = s;
      ASSERT_NE(questionFrame, nullptr);
      RECT fr;
      GetWindowRect(questionFrame, &fr);
      MapWindowPoints(nullptr, prompt, reinterpret_cast<POINT*>(&fr), 2);
      EXPECT_EQ(fr.left, 10);
      EXPECT_EQ(fr.top, 10);
      EXPECT_EQ(fr.right - fr.left, 580);
      EXPECT_EQ(fr.bottom - fr.top, 100);
      Screenshot(prompt, "dupe_prompt");
      // The title static overlaps the frame's top 30 rows; the question is below it.
      const Pixels px = Capture(questionFrame);
      int left = px.width, right = -1, top = px.height, bottom = -1;
      // Starting at row 32 leaves out the title's 30 rows and any dark pixels of its text.
      for (int y = 32; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
          const unsigned c = px.at(x, y);
          // Channels summing under 200 count as text: black sums 0, mid grey 0x808080 sums 384 and
          // is ignored.
          if (((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255) < 200) {  // dark: text
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
        }
      ASSERT_GE(right, 0) << "no question drawn";
      // "Remove "Bravo" ?" is centred both ways, and is one short line.
      EXPECT_NEAR((left + right) / 2.0, px.width / 2.0, 4.0);
      EXPECT_NEAR((top + bottom) / 2.0, px.height / 2.0, 6.0);
      EXPECT_LT(bottom - top, 20);
      EXPECT_LT(right - left, 200);
      PressPromptButton(p, "&Keep All");
    });
    EXPECT_TRUE(checked);
    EXPECT_TRUE(IsWindowEnabled(editor)) << "enabled again once the prompt is gone";
    PostClose(editor);
  });
  EXPECT_EQ(result, 1);
}

namespace {

// A key down and a key up for one virtual key; SendInput delivers them to whichever window is in
// the foreground.
void PressKey(WORD key) {
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = key;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof(INPUT));
}

}  // namespace

// Escape and Enter reach the prompt as dialog commands with the numbers of
// "&Yes" and "&Remove All": Escape must close it without removing anything,
// and Enter press the focused button.
TEST(Cleanup, DupePromptKeysEscapeClosesAndEnterPressesTheFocusedButton) {
  WriteFileBytes(UserDbPath(), UserDbText(kDupeDb));
  const int result = RunEditor([] {
    const Editor e = LoadedEditor();
    ASSERT_NE(e.status, nullptr);
    HWND editor = e.window;
    int asked = 0;
    const ScanSeen seen = PressAndAnswer(e.Button("Re&m Dupes"), [&](const DupePromptSeen& p) {
      ++asked;
      // The third prompt and any later ones are ended with Keep All so the scan finishes.
      if (asked > 2) return PressPromptButton(p, "&Keep All");
      // The keyboard goes to the active window: wait until the prompt is it.
      ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == p.window; })) << "prompt not active";
      // Escape on the first prompt (Alpha/Bravo), Enter on the second (Alpha/Charlie), where the
      // focus sits on &Yes.
      PressKey(asked == 1 ? VK_ESCAPE : VK_RETURN);
      // If the key had no effect within 3 seconds, Keep All ends the scan so the run cannot hang;
      // the checks below then fail.
      if (!WaitForWindowGone(p.window, 3000)) PressPromptButton(p, "&Keep All");
    });
    // Three prompts: Escape asked Alpha/Bravo again, Enter answered it, and Keep All ended the
    // third.
    ASSERT_EQ(seen.prompts.size(), 3u);
    // Escape kept Bravo and asked again; Enter on "&Yes" removed Charlie.
    EXPECT_EQ(seen.prompts[1], TitleOf("Alpha"));
    ASSERT_EQ(seen.boxes.size(), 1u);
    EXPECT_EQ(seen.boxes[0].text, "Removed 1 Duplicate Sigs!");
    EXPECT_EQ(ListColumn(e.list, 0),
              (std::vector<std::string>{"Alpha", "Bravo", "Delta", "Echo", "Foxtrot", "Golf", "Hotel"}));
    PostClose(editor);
  });
  EXPECT_EQ(result, 1);
}

TEST(Cleanup, RemDodgyRemovesEveryDodgySignatureAndListsThem) {
  // Three kinds of dodgy signature: fewer than 8 bytes, half-masked bytes such as "?0", and
  // characters that are not hex.
  WriteFileBytes(UserDbPath(), UserDbText({
                                   {"Sound One", "55 8B EC 6A FF 68 00 10 40 00", true},
                                   {"Short", "55 8B EC", false},
                                   {"Half Masked", "60 E8 ?0 ?0 00 00 5D 81", false},
                                   {"Sound Two", "60 E8 00 00 00 00 5D 81 ED 05", false},
                                   {"Bad Chars", "60 E8 00 00 00 00 5D 81 XY 05", true},
                               }));
  const int result = RunEditor([] {
    const Editor e = LoadedEditor();
    ASSERT_NE(e.status, nullptr);
    HWND editor = e.window;
    HWND list = e.list;
    HWND remDodgy = e.Button("Rem &Dodgy");
    // Any prompt is answered No, though none is expected during this scan.
    const ScanSeen seen = PressAndAnswer(remDodgy, [](const DupePromptSeen& p) { PressPromptButton(p, "&No"); });
    ASSERT_EQ(seen.boxes.size(), 1u);
    EXPECT_EQ(seen.boxes[0].caption, "Remove Dodgy");
    // In list (name) order.
    EXPECT_EQ(seen.boxes[0].text,
              "Removed 3 Dodgy Sigs!\r\nDodgy: \tBad Chars (Bad chars in Sig!)\tHalf Masked (Wrongly masked bytes!)"
              "\tShort (Sig < 8 bytes!)");
    EXPECT_EQ(ListColumn(list, 0), (std::vector<std::string>{"Sound One", "Sound Two"}));
    EXPECT_NE(e.Status().find("(Not saved)"), std::string::npos);

    // Nothing dodgy is left: no box the second time.
    const ScanSeen again = PressAndAnswer(remDodgy, [](const DupePromptSeen& p) { PressPromptButton(p, "&No"); });
    EXPECT_TRUE(again.boxes.empty());
    EXPECT_EQ(ListColumn(list, 0), (std::vector<std::string>{"Sound One", "Sound Two"}));
    PostClose(editor);
  });
  EXPECT_EQ(result, 1);
}

TEST(Cleanup, ScansThatFindNothingShowNoBoxAndLeaveTheStoreSaved) {
  WriteFileBytes(UserDbPath(), UserDbText({
                                   {"Sound One", "55 8B EC 6A FF 68 00 10 40 00", true},
                                   {"Sound Two", "60 E8 00 00 00 00 5D 81 ED 05", false},
                               }));
  const int result = RunEditor([] {
    const Editor e = LoadedEditor();
    ASSERT_NE(e.status, nullptr);
    HWND editor = e.window;
    // Both scans on a store with no duplicates and nothing dodgy: no prompt, no box, and the
    // status line without "(Not saved)".
    for (const char* button : {"Re&m Dupes", "Rem &Dodgy"}) {
      const ScanSeen seen = PressAndAnswer(e.Button(button),
                                           [](const DupePromptSeen& p) { PressPromptButton(p, "&No"); });
      EXPECT_TRUE(seen.prompts.empty()) << button;
      EXPECT_TRUE(seen.boxes.empty()) << button;
      EXPECT_EQ(e.Status(), "Status : 2 Signatures in Database !") << button;
    }
    PostClose(editor);
  });
  EXPECT_EQ(result, 1);
}
