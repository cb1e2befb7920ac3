// The options window opened from the editor: its labels for a fresh user,
// the themes manifest written and removed, stay on top, Save and the close
// box.
#include <gtest/gtest.h>

#include "options_test_support.h"

using namespace gui;

namespace {

// Copies the manifest resource out of the loaded plug-in, so a written manifest file can be
// compared with it byte for byte; empty when the resource is not found.
std::string ManifestResourceBytes() {
  HMODULE dll = LoadPlugin().module;
  HRSRC found = FindResourceA(dll, "MANIFEST", MAKEINTRESOURCEA(24));
  if (!found) return "";
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(dll, found)));
  return std::string(bytes, SizeofResource(dll, found));
}

}  // namespace

TEST(OptionsWindow, AFreshUserSeesTheDefaults) {
  // Settings and manifest are both removed first, so every label shows what the window reads for a
  // user who has neither.
  DeleteSettingsTree();
  DeleteFileA(ManifestFile().c_str());
  const int result = RunEditor([] {
    Editor e = OpenedEditor();
    EXPECT_FALSE(IsTopmost(e.window));
    OptionsWindow o = OpenOptions(e);
    ASSERT_NE(o.window, nullptr);
    ASSERT_NE(o.onTopLabel, nullptr) << "five labels";
    EXPECT_EQ(Text(o.window), " Options..");
    EXPECT_EQ(GetWindow(o.window, GW_OWNER), e.window);
    RECT frame;
    GetWindowRect(o.window, &frame);
    EXPECT_EQ(frame.right - frame.left, 400);
    EXPECT_EQ(frame.bottom - frame.top, 240);
    EXPECT_EQ(Text(o.fontLabel), "Tahoma, 120");
    EXPECT_EQ(Text(o.statusLabel), "...");
    // This startup text differs from the one shown after a removal, "Add XP Themes To Plugin ..",
    // which the themes tests rely on.
    EXPECT_EQ(Text(o.themesLabel), "Add XP Themes ..");
    EXPECT_EQ(Text(o.onTopLabel), "No");
    for (const char* caption : {"Choose Font", "Download UserDB", "XP Themed Controls", "Stay On Top", "Save"})
      EXPECT_NE(o.Button(caption), nullptr) << caption;
    // The robot runs on a thread of its own, so the editor's focus has to be read through the
    // options window's thread.
    EXPECT_EQ(GetFocus(), nullptr) << "the robot's thread has no focus of its own";
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(o.window, nullptr), &info);
    EXPECT_EQ(info.hwndFocus, o.Button("Save"));
    Sleep(200);  // let the first paint settle before the picture
    Screenshot(o.window, "options_fresh");
    PostClose(o.window);
    EXPECT_TRUE(WaitForWindowGone(o.window));
    PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ReadSetting("FontName"), "") << "nothing is written without Save";
}

TEST(OptionsWindow, TheThemesButtonWritesTheManifestAndRemovesIt) {
  DeleteFileA(ManifestFile().c_str());
  const std::string resource = ManifestResourceBytes();
  // Guards the byte comparisons below: a missing resource would give an empty string and make them
  // meaningless.
  ASSERT_EQ(resource.size(), 637u);
  const int result = RunEditor([&] {
    Editor e = OpenedEditor();
    OptionsWindow o = OpenOptions(e);
    ASSERT_NE(o.themesLabel, nullptr);
    const struct {
      bool fileAfter;
      const char* label;
    } presses[] = {{true, "Remove XP Themes .."}, {false, "Add XP Themes To Plugin .."}, {true, "Remove XP Themes .."}};
    for (const auto& press : presses) {
      Click(o.Button("XP Themed Controls"));
      MessageBoxInfo box = WaitForMessageBox();
      EXPECT_EQ(box.caption, "Info..");
      EXPECT_EQ(box.text, "Please restart Vorn to see changes ..");
      EXPECT_EQ(GetWindow(box.window, GW_OWNER), o.window);
      AnswerMessageBox(box, "OK");
      EXPECT_EQ(Text(o.themesLabel), press.label);
      EXPECT_EQ(FileExists(ManifestFile()), press.fileAfter);
      if (press.fileAfter) {
        // The written file must equal the resource exactly, not merely exist.
        EXPECT_EQ(ReadFileBytes(ManifestFile()), resource);
      }
    }
    // Deleted behind the window's back: the next press puts it back, and the
    // one after removes it again, as the label says.
    DeleteFileA(ManifestFile().c_str());
    // The file is gone while the label still offers removal, yet the press writes it: what a press
    // does follows whether the file exists at that moment, not what the label says.
    for (bool fileAfter : {true, false}) {
      Click(o.Button("XP Themed Controls"));
      AnswerMessageBox(WaitForMessageBox(), "OK");
      EXPECT_EQ(FileExists(ManifestFile()), fileAfter);
    }
    PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
  // The manifest is written through a temporary file beside it; none may remain after the run.
  EXPECT_FALSE(FileExists(ManifestFile() + ".new~")) << "no temporary file left";
}

TEST(OptionsWindow, AnExistingManifestIsOfferedForRemoval) {
  // Any file in the manifest's place counts, even one unlike the resource, so the window starts by
  // offering its removal.
  WriteFileBytes(ManifestFile(), "<assembly/>");
  const int result = RunEditor([] {
    OptionsWindow o = OpenOptions(OpenedEditor());
    EXPECT_EQ(Text(o.themesLabel), "Remove XP Themes ..");
    Click(o.Button("XP Themed Controls"));
    AnswerMessageBox(WaitForMessageBox(), "OK");
    EXPECT_FALSE(FileExists(ManifestFile()));
    EXPECT_EQ(Text(o.themesLabel), "Add XP Themes To Plugin ..");
    PostClose(GetWindow(o.window, GW_OWNER));
  });
  EXPECT_EQ(result, 1);
}

TEST(OptionsWindow, AManifestThatCannotBeWrittenIsReportedNotCelebrated) {
  // A folder in the manifest's place: no file can be written there.
  ASSERT_TRUE(CreateDirectoryA(ManifestFile().c_str(), nullptr));
  const int result = RunEditor([] {
    OptionsWindow o = OpenOptions(OpenedEditor());
    Click(o.Button("XP Themed Controls"));
    MessageBoxInfo box = WaitForMessageBox();
    EXPECT_EQ(box.caption, "Error!");
    EXPECT_EQ(box.text, "Cannot write " + ManifestFile());
    AnswerMessageBox(box, "OK");
    // The label keeps its startup text after a failed write, not the text shown after a removal.
    EXPECT_EQ(Text(o.themesLabel), "Add XP Themes ..");
    PostClose(GetWindow(o.window, GW_OWNER));
  });
  EXPECT_EQ(result, 1);
  // The folder is removed after the run so that later tests can write the manifest again.
  RemoveDirectoryA(ManifestFile().c_str());
}

TEST(OptionsWindow, StayOnTopTogglesTheEditorAndOnlySaveKeepsIt) {
  DeleteSettingsTree();
  int result = RunEditor([] {
    Editor e = OpenedEditor();
    // Each press flips the label; the editor's z-order follows, at the latest
    // when the options window closes.
    for (const char* label : {"Yes", "No", "Yes"}) {
      // A fresh options window each round shows whatever on-top value the library holds at that
      // moment.
      OptionsWindow o = OpenOptions(e);
      ASSERT_NE(o.onTopLabel, nullptr);
      Click(o.Button("Stay On Top"));
      EXPECT_TRUE(WaitForText(o.onTopLabel, label));
      PostClose(o.window);  // the close box saves nothing
      EXPECT_TRUE(WaitForWindowGone(o.window));
      EXPECT_TRUE(WaitUntil([&] { return IsTopmost(e.window) == (std::string(label) == "Yes"); })) << label;
    }
    PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
  // Three presses end on "Yes", yet closing without Save leaves the setting unwritten.
  EXPECT_EQ(ReadSetting("OnTop"), "");

  // The running library keeps the toggled value: the next run opens on top.
  result = RunEditor([] {
    Editor e = OpenedEditor();
    EXPECT_TRUE(IsTopmost(e.window));
    OptionsWindow o = OpenOptions(e);
    EXPECT_EQ(Text(o.onTopLabel), "Yes");
    PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
}

TEST(OptionsWindow, SaveCreatesTheKeyPathWritesTheFourValuesAndCloses) {
  DeleteSettingsTree();
  const int result = RunEditor([] {
    Editor e = OpenedEditor();
    OptionsWindow o = OpenOptions(e);
    // Pressing Stay On Top before Save makes OnTop the one value that differs from the defaults,
    // so the test shows that Save writes the current choice and not a fixed default.
    Click(o.Button("Stay On Top"));
    WaitUntil([&] { return Text(o.onTopLabel) == "Yes"; });
    Click(o.Button("Save"));
    EXPECT_TRUE(WaitForWindowGone(o.window));
    EXPECT_EQ(FindTopWindow("#32770"), nullptr) << "no error shown";
    PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ReadSetting("FontName"), "Tahoma");
  EXPECT_EQ(ReadSetting("FontSize"), "120");
  // These are the defaults a fresh user saves: the same face and size the label shows, and a
  // height written as a positive number.
  EXPECT_EQ(ReadSetting("FontHeight"), "12");
  EXPECT_EQ(ReadSetting("OnTop"), "True");
  EXPECT_EQ(ReadSetting("DownloadUrl"), "") << "the address is never written";
  DeleteSettingsTree();
}

TEST(OptionsWindow, AFailedSaveSaysSoAndStillCloses) {
  DeleteSettingsTree();
  // A volatile top key takes no lasting keys below it, so the first write fails.
  HKEY blocker;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Tervane", 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE, nullptr,
                            &blocker, nullptr),
            ERROR_SUCCESS);
  // Only the key's creation matters here, so the handle is closed at once; the volatile key stays
  // in place until DeleteSettingsTree removes it.
  RegCloseKey(blocker);
  const int result = RunEditor([] {
    OptionsWindow o = OpenOptions(OpenedEditor());
    Click(o.Button("Save"));
    MessageBoxInfo box = WaitForMessageBox();
    EXPECT_EQ(box.caption, "Error!");
    EXPECT_EQ(box.text, "Error saving options to registry!");
    // The error box belongs to the options window, which still closes once the box is answered.
    EXPECT_EQ(GetWindow(box.window, GW_OWNER), o.window);
    AnswerMessageBox(box, "OK");
    EXPECT_TRUE(WaitForWindowGone(o.window));
    // The editor is found by its class, since the one OpenedEditor returned was not kept.
    PostClose(FindTopWindow(kEditorClass));
  });
  EXPECT_EQ(result, 1);
  DeleteSettingsTree();
}
