// Shared by the editor's GUI tests: the editor's controls found the way a
// user sees them, small database fixtures, and waits on the list and the
// status line.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "gui_harness.h"

namespace gui {

constexpr const char* kEditorClass = "MainSigEditorWindowClass";

struct Editor {
  HWND window = nullptr;
  HWND list = nullptr;
  HWND find = nullptr;
  HWND name = nullptr;
  HWND sig = nullptr;
  HWND epOnly = nullptr;
  HWND status = nullptr;
  HWND Button(const char* caption) const { return FindChild(window, "Button", caption); }
  std::string Status() const { return Text(status); }
};

// The three edit fields in creation order: Find, Name, Sig. The status line
// is the static whose text starts with "Status : ".
inline Editor FindEditorControls(HWND window) {
  Editor e;
  e.window = window;
  if (!window) return e;
  e.list = FindWindowExA(window, nullptr, WC_LISTVIEWA, nullptr);
  const std::vector<HWND> edits = Children(window, "Edit");
  if (edits.size() == 3) {
    e.find = edits[0];
    e.name = edits[1];
    e.sig = edits[2];
  }
  e.epOnly = FindChild(window, "Button", "&EP Only");
  for (HWND label : Children(window, "Static"))
    if (Text(label).rfind("Status : ", 0) == 0) e.status = label;
  return e;
}

// Waits for the editor with at least `rows` rows in its list.
inline Editor OpenedEditor(int rows = 0) {
  HWND window = WaitForWindow(kEditorClass);
  Editor e = FindEditorControls(window);
  WaitUntil([&] {
    if (!e.status || !e.find) e = FindEditorControls(window);
    return e.list && e.status && e.find && ListCount(e.list) >= rows;
  });
  if (!e.find) ADD_FAILURE() << "edits: " << Children(window, "Edit").size() << " status " << (e.status != nullptr);
  return e;
}

struct Entry {
  std::string name;
  std::string sig;
  bool epOnly;
};

inline std::string UserDbText(const std::vector<Entry>& entries) {
  std::string text = "; test database\r\n\r\n";
  for (const Entry& e : entries)
    text += "[" + e.name + "]\r\nsignature = " + e.sig + "\r\nep_only = " + (e.epOnly ? "true" : "false") + "\r\n\r\n";
  return text;
}

inline std::string UserDbPath() { return HostFolder() + "UserDB.TXT"; }

// The entries of a saved UserDB.TXT, in file order.
inline std::vector<Entry> SavedEntries() {
  std::vector<Entry> entries;
  const std::string text = ReadFileBytes(UserDbPath());
  size_t at = 0;
  while ((at = text.find("\r\n[", at)) != std::string::npos) {
    const size_t nameEnd = text.find("]\r\nsignature = ", at);
    const size_t sigEnd = text.find("\r\nep_only = ", nameEnd);
    if (nameEnd == std::string::npos || sigEnd == std::string::npos) break;
    const size_t sigStart = nameEnd + 15;
    entries.push_back({text.substr(at + 3, nameEnd - at - 3), text.substr(sigStart, sigEnd - sigStart),
                       text.compare(sigEnd + 12, 4, "true") == 0});
    at = sigEnd;
  }
  return entries;
}

// How often the saved file holds an entry with this name, signature and flag.
inline int SavedCount(const std::vector<Entry>& saved, const Entry& entry) {
  int count = 0;
  for (const Entry& e : saved) count += e.name == entry.name && e.sig == entry.sig && e.epOnly == entry.epOnly;
  return count;
}

// Every entry of `db` whose name is not in `touched` is in the saved file
// exactly once.
inline void ExpectUntouchedSavedOnce(const std::vector<Entry>& db, const std::vector<std::string>& touched) {
  const std::vector<Entry> saved = SavedEntries();
  for (const Entry& e : db) {
    bool wasTouched = false;
    for (const std::string& name : touched) wasTouched = wasTouched || name == e.name;
    if (!wasTouched) {
      EXPECT_EQ(SavedCount(saved, e), 1) << "untouched entry \"" << e.name << "\"";
    }
  }
}

inline void WriteUserDb(const std::vector<Entry>& entries) { WriteFileBytes(UserDbPath(), UserDbText(entries)); }

// The texts of one column, top row first.
inline std::vector<std::string> ListColumn(HWND list, int column) {
  std::vector<std::string> texts;
  const int count = ListCount(list);
  for (int row = 0; row < count; ++row) texts.push_back(ListText(list, row, column));
  return texts;
}

inline bool WaitForText(HWND window, const std::string& expected, int timeoutMs = kDefaultTimeoutMs) {
  return WaitUntil([&] { return Text(window) == expected; }, timeoutMs);
}

inline bool WaitForListCount(HWND list, int count, int timeoutMs = kDefaultTimeoutMs) {
  return WaitUntil([&] { return ListCount(list) == count; }, timeoutMs);
}

// A signature of `bytes` bytes starting with `lead` (hex pairs), filled
// with a varied, unmasked pattern.
inline std::string SigOfLength(const std::string& lead, int bytes) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string sig = lead;
  int have = lead.empty() ? 0 : static_cast<int>((lead.size() + 1) / 3);
  for (int i = have; i < bytes; ++i) {
    const int value = (i * 37 + 11) & 0xFF;
    if (!sig.empty()) sig += ' ';
    sig += kHex[value >> 4];
    sig += kHex[value & 15];
  }
  return sig;
}

// Waits until Update and Remove are both enabled, or both disabled.
inline bool WaitForRowCommands(const Editor& e, bool enabled) {
  return WaitUntil([&] {
    return (IsWindowEnabled(e.Button("&Update")) != FALSE) == enabled &&
           (IsWindowEnabled(e.Button("&Remove")) != FALSE) == enabled;
  });
}

// Presses Save DB and closes the editor, which then has nothing left to ask
// (the close comes after the save in the editor's queue).
inline void SaveAndClose(const Editor& e) {
  Click(e.Button("&Save DB"));
  PostClose(e.window);
  HWND question = nullptr;
  WaitUntil([&] { return !IsWindow(e.window) || (question = FindTopWindow("#32770")) != nullptr; });
  if (question) {
    const MessageBoxInfo box = WaitForMessageBox();
    ADD_FAILURE() << "not saved: " << box.caption << ": " << box.text;
    AnswerMessageBox(box, FindChild(box.window, "Button", "&No") ? "&No" : "OK");
  }
  EXPECT_TRUE(WaitForWindowGone(e.window));
}

constexpr unsigned Rgb(int r, int g, int b) { return (static_cast<unsigned>(r) << 16) | (g << 8) | b; }

inline RECT RowRect(HWND list, int row) {
  RECT rect = {};
  rect.left = LVIR_BOUNDS;
  SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
  return rect;
}

// A point inside the Name cell where no text reaches.
inline unsigned CellColour(const Pixels& pixels, const RECT& row) { return pixels.at(row.left + 205, row.top + 2); }

// Saves a screenshot of `window` as NAME.bmp when screenshots were asked for.
inline void Screenshot(HWND window, const std::string& name) {
  char folder[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("QUILLO_SHOTS", folder, sizeof folder)) return;
  // Painted through before the picture (the send waits for the editor's thread).
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
  SaveBitmap(window, std::string(folder) + "\\" + name + ".bmp");
}

}  // namespace gui

namespace gui {

// A database that looks like a maintainer's: families of packers with
// versions, entry-point and anywhere signatures of many lengths and masks,
// and a few dodgy ones.
inline std::vector<Entry> RealisticDb() {
  struct Family {
    const char* name;
    const char* lead;
  };
  static const Family kFamilies[] = {
      {"Argon Shrink", "60 BE ?? ?? ?? ?? 8D BE"},   {"BlueCape Protector", "55 8B EC 6A FF 68"},
      {"Cinder PE Crypt", "E8 00 00 00 00 5D 81 ED"}, {"Driftwood Packer", "EB 06 68 ?? ?? ?? ?? C3"},
      {"Emberlock", "B8 ?? ?? ?? ?? 50 64 FF 35"},     {"Fennec Wrapper", "53 56 57 55 E8 00 00 00"},
      {"Glasswing Compressor", "87 25 ?? ?? ?? ?? 61"}, {"Harbor Loader", "9C 60 E8 00 00 00 00 5D"},
      {"Ironleaf Obfuscator", "68 ?? ?? ?? ?? E8 01 00"}, {"Juniper SFX Stub", "55 8B EC 83 C4 F0 B8"},
      {"Kestrel Linker", "FF 25 ?? ?? ?? ?? 90 90"},   {"Lumen Crypter", "EB 10 66 62 3A 43 2B 2B"},
  };
  static const char* const kVersions[] = {"1.0", "1.20", "2.05 beta", "3.x", "0.9b -> Keldor Labs"};
  std::vector<Entry> entries;
  int n = 0;
  for (const Family& family : kFamilies) {
    for (int v = 0; v < 4; ++v, ++n) {
      const int bytes = 12 + (n * 29) % 110;
      Entry e;
      e.name = std::string(family.name) + " " + kVersions[(n + v) % 5];
      e.sig = SigOfLength(family.lead, bytes);
      e.epOnly = (n % 3) != 1;
      entries.push_back(e);
    }
  }
  entries.push_back({"Quick Stub (weak)", "EB 02 CD 20 90 90", true});
  entries.push_back({"Masked Mess", "55 8? EC 6A FF 68 00 00 00 00", false});
  entries.push_back({"All Wild", "?? ?? ?? ?? ?? ?? ?? ?? ?? ??", true});
  return entries;
}

}  // namespace gui

namespace gui {

// Six sound signatures and two dodgy ones, with names that tie when case is
// ignored, so that stable sorting shows. In name order:
//   0 alpha pack 1.1     rating 1   (24 bytes, anywhere)
//   1 Alpha Pack 1.1     rating 4   (60 bytes, EP)
//   2 Beta               rating 5   (110 bytes, EP)
//   3 Kernel Stub 2.0    rating 1   (8 bytes, EP)
//   4 mid kernel loader  rating 0   (10 bytes, anywhere)
//   5 Zed Crypt          dodgy      (6 bytes)
//   6 Zed Crypt 2        dodgy      (3 bytes)
inline std::vector<Entry> SmallDb() {
  return {
      {"Kernel Stub 2.0", "64 A1 00 00 00 00 55 89", true},
      {"alpha pack 1.1", "60 E8 00 00 00 00 5D 81 ED ?? ?? 40 00 B9 7B 00 00 00 8D BD 36 02 40 00", false},
      {"Zed Crypt", "EB 02 CD 20 90 90", true},
      {"Alpha Pack 1.1", SigOfLength("83 EC 10", 60), true},
      {"mid kernel loader", "55 8B EC 83 EC 10 53 56 57 33", false},
      {"Beta", SigOfLength("B8 00 10", 110), true},
      {"Zed Crypt 2", "EB 02 CD", false},
  };
}

inline const std::vector<std::string>& SmallDbNameOrder() {
  static const std::vector<std::string> order = {"alpha pack 1.1",    "Alpha Pack 1.1", "Beta",       "Kernel Stub 2.0",
                                                 "mid kernel loader", "Zed Crypt",      "Zed Crypt 2"};
  return order;
}

constexpr const char* kSmallDbCounts = "Status : 7 Signatures in Database !  (2 Dodgy!)";

}  // namespace gui

namespace gui {

// Writes `db`, runs the editor on it and hands the opened editor (its list
// filled) to `robot`; then closes it if the robot has not, and expects
// DoMyJob's 1.
inline void WithEditor(const std::vector<Entry>& db, const std::function<void(const Editor&)>& robot) {
  WriteUserDb(db);
  const int result = RunEditor([&] {
    const Editor e = OpenedEditor(static_cast<int>(db.size()));
    ASSERT_NE(e.list, nullptr);
    ASSERT_NE(e.find, nullptr);
    robot(e);
    if (IsWindow(e.window)) PostClose(e.window);
  });
  EXPECT_EQ(result, 1);
}

}  // namespace gui
