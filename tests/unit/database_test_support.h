// Shared by the database unit tests: a fresh store per test, recorders in
// the UI hooks, and a temporary folder for file tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/list_order.h"
#include "database/store.h"
#include "database/ui_hooks.h"
#include "support/text.h"

namespace quillo::dbtest {

struct Notice {
  NoticeKind kind;
  std::string caption;
  std::string text;
};

struct Prompt {
  std::string question;
  std::string caption;
};

// What the core showed and asked during one test.
struct UiRecord {
  std::vector<std::string> statuses;
  std::vector<Notice> notices;
  std::vector<Prompt> prompts;
  std::vector<int> answers;    // the answers to the prompts, in order
  int laterAnswers = DupeNo;   // once `answers` is used up
  int refreshes = 0;
  // A change made to the store while the next prompt is open (a stand-in for
  // a command the editor should not have let through).
  void (*duringPrompt)() = nullptr;
};

inline UiRecord Recorded;

inline void RecordStatus(const std::string& text) { Recorded.statuses.push_back(text); }
inline int RecordPrompt(const std::string& question, const std::string& caption) {
  Recorded.prompts.push_back({question, caption});
  if (Recorded.duringPrompt) {
    auto change = Recorded.duringPrompt;
    Recorded.duringPrompt = nullptr;
    change();
  }
  const size_t k = Recorded.prompts.size() - 1;
  return k < Recorded.answers.size() ? Recorded.answers[k] : Recorded.laterAnswers;
}
inline void RecordNotice(NoticeKind kind, const std::string& caption, const std::string& text) {
  Recorded.notices.push_back({kind, caption, text});
}
inline bool RecordYesNo(const std::string&, const std::string&) { return false; }
inline void RecordRefresh() {
  ++Recorded.refreshes;
  RefreshStore();
}

// Appends one filled slot.
inline int32_t AddSig(const std::string& name, const std::string& sig, bool epOnly = false) {
  const int32_t slot = AppendItem();
  TItem& item = Database[static_cast<size_t>(slot)];
  item.Name = name;
  item.Sig = sig;
  item.EpOnly = epOnly;
  return slot;
}

// The names of slots 0 .. ItemCount-1 (empty for emptied slots).
inline std::vector<std::string> SlotNames() {
  std::vector<std::string> names;
  for (int32_t i = 0; i < ItemCount; ++i) names.push_back(Database[static_cast<size_t>(i)].Name);
  return names;
}

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetStore();
    SortColumn = 0;
    Recorded = UiRecord{};
    Ui = UiHooks{RecordStatus, RecordPrompt, RecordNotice, RecordYesNo, RecordRefresh};
  }
  void TearDown() override {
    ResetUiHooks();
    ResetStore();
    SortColumn = 0;
  }
};

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// `text` (single-byte characters) as Notepad saves it with "Unicode": its
// byte-order mark, then every character as two bytes.
inline std::string Utf16File(const std::string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : text) {
    if (bigEndian) bytes.push_back('\0');
    bytes.push_back(c);
    if (!bigEndian) bytes.push_back('\0');
  }
  return bytes;
}

inline const std::string Utf8Mark = "\xEF\xBB\xBF";

// The text from its first header on (without the comment lines before it).
inline std::string FromFirstHeader(const std::string& text) { return text.substr(text.find('[')); }

inline std::string Fixture(const std::string& name) {
  return ReadBytes(std::filesystem::path(QUILLO_TEST_DATA) / "userdb" / name);
}

// A folder of its own for one test, removed with everything in it; it is
// also the host's folder for the test's lifetime.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/quillo_db_XXXXXX";
    path_ = mkdtemp(pattern);
    savedHostFolder_ = HostFolder;
    HostFolder = path_.string() + "/";
  }
  ~TempFolder() {
    HostFolder = savedHostFolder_;
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Writes a file into the folder; returns its path.
  std::string Put(const std::string& name, const std::string& bytes) const {
    WriteBytes(path_ / name, bytes);
    return File(name);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::string savedHostFolder_;
};

}  // namespace quillo::dbtest
