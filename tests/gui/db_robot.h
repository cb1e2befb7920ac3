// Robot steps shared by the clean-up, import and file-fault tests: the
// editor once loaded, the duplicate prompt and message boxes answered like a
// user while a command runs, and files dropped from the shell.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editor_test_support.h"
#include "gui_harness.h"

namespace gui {

// The editor once its first load has shown the counts line.
inline Editor LoadedEditor(int timeoutMs = kDefaultTimeoutMs) {
  Editor e = FindEditorControls(WaitForWindow(kEditorClass, nullptr, timeoutMs));
  WaitUntil([&] {
    if (!e.status) e = FindEditorControls(e.window);
    return e.status && e.Status().find("Signatures in Database") != std::string::npos;
  }, timeoutMs);
  return e;
}

// One duplicate prompt as the robot saw it.
struct DupePromptSeen {
  HWND window = nullptr;
  std::string title;  // the prompt's caption
};

// What one scan showed: its prompts in order, and the message boxes
// (caption and text) that were answered OK on the way.
struct ScanSeen {
  std::vector<std::string> prompts;
  std::vector<MessageBoxInfo> boxes;
};

// Sends `message` to `target` from a thread of its own, as a user's action
// that may open prompts and message boxes, and answers them until the
// handler has returned: `answer` gets each duplicate prompt and presses one
// of its buttons (or closes it); message boxes are answered OK, questions No.
inline ScanSeen SendAndAnswer(HWND target, UINT message, WPARAM wParam, LPARAM lParam,
                              const std::function<void(const DupePromptSeen&)>& answer) {
  ScanSeen seen;
  std::atomic<bool> handled{false};
  std::thread sender([&] {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(target, message, wParam, lParam, SMTO_NORMAL, 60000, &result);
    handled = true;
  });
  WaitUntil(
      [&] {
        if (HWND prompt = FindTopWindow("DelDupeWindowClass")) {
          DupePromptSeen p{prompt, Text(prompt)};
          seen.prompts.push_back(p.title);
          answer(p);
          WaitForWindowGone(prompt);
          return false;
        }
        if (FindTopWindow("#32770")) {
          MessageBoxInfo box = WaitForMessageBox();
          seen.boxes.push_back(box);
          AnswerMessageBox(box, FindChild(box.window, "Button", "OK") ? "OK" : "&No");
          return false;
        }
        return handled.load();
      },
      60000);
  sender.join();
  return seen;
}

// A click on the button, answered as above.
inline ScanSeen PressAndAnswer(HWND button, const std::function<void(const DupePromptSeen&)>& answer) {
  return SendAndAnswer(button, BM_CLICK, 0, 0, answer);
}

// Presses the prompt's button with this caption.
inline void PressPromptButton(const DupePromptSeen& prompt, const char* caption) {
  HWND button = FindChild(prompt.window, "Button", caption);
  if (button) Click(button);
  else PostClose(prompt.window);
}

// An HDROP as the shell hands one over with WM_DROPFILES: a DROPFILES header
// and the ANSI paths, each zero-terminated, with one more zero at the end.
// The receiver frees it with DragFinish.
inline HDROP MakeDrop(const std::vector<std::string>& paths) {
  std::string list;
  for (const std::string& path : paths) {
    list += path;
    list += '\0';
  }
  list += '\0';
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size());
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->pt = POINT{100, 100};
  drop->fNC = FALSE;
  drop->fWide = FALSE;
  CopyMemory(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size());
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// Drops the files on the window and answers what the import brings up.
inline ScanSeen DropAndAnswer(HWND window, const std::vector<std::string>& paths,
                              const std::function<void(const DupePromptSeen&)>& answer) {
  return SendAndAnswer(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)), 0, answer);
}

}  // namespace gui
