// Every command that reads a signature file, given what it cannot read (a
// pipe, a device, a folder, a program, an endless line) and text that the
// editor's reading passes over (after a 0x1A byte, behind lone CR line
// ends): it refuses the first with status 2 and says so of the second.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;
using quillo::clitest::CliRun;
using quillo::clitest::RunQuillo;
using quillo::dbtest::TempFolder;

const std::string Pe = std::string(QUILLO_TEST_DATA) + "/pe/tiny_a.exe";

struct Reader {
  const char* name;
  std::vector<std::string> (*args)(const std::string& file, const TempFolder& folder);
  bool readsDatabase;  // else YARA rules: only the kind of file is checked
};

const Reader Readers[] = {
    {"check", [](const std::string& db, const TempFolder&) -> std::vector<std::string> { return {"check", db}; }, true},
    {"normalize",
     [](const std::string& db, const TempFolder&) -> std::vector<std::string> { return {"normalize", db}; }, true},
    {"merge", [](const std::string& db, const TempFolder& f) -> std::vector<std::string> {
       return {"merge", f.File("merged.txt"), db};
     }, true},
    {"match", [](const std::string& db, const TempFolder&) -> std::vector<std::string> { return {"match", db, Pe}; },
     true},
    {"lint", [](const std::string& db, const TempFolder&) -> std::vector<std::string> { return {"lint", db}; }, true},
    {"scan", [](const std::string& db, const TempFolder&) -> std::vector<std::string> { return {"scan", db, Pe}; },
     true},
    {"yara", [](const std::string& db, const TempFolder&) -> std::vector<std::string> {
       return {"yara", "export", db};
     }, true},
    {"yara", [](const std::string& rules, const TempFolder&) -> std::vector<std::string> {
       return {"yara", "import", rules};
     }, false},
    {"diff", [](const std::string& db, const TempFolder& f) -> std::vector<std::string> {
       return {"diff", db, f.Put("other.txt", "")};
     }, true},
    {"diff", [](const std::string& db, const TempFolder& f) -> std::vector<std::string> {
       return {"diff", f.Put("other.txt", ""), db};
     }, true},
};

const std::string Entries =
    "[Alpha]\r\nsignature = 55 8B EC 6A FF 68 00 00\r\nep_only = true\r\n"
    "[Beta]\r\nsignature = 60 E8 00 00 00 00 5D 81\r\nep_only = false\r\n";

struct FileCase {
  const char* what;
  std::string (*make)(const TempFolder& folder);  // returns the file's path
  bool refused;      // status 2; otherwise the command goes on
  bool isContent;    // about a file's text: not for YARA rules
  const char* says;  // on standard error; empty: nothing at all about the file
};

const FileCase Cases[] = {
    {"a pipe",
     [](const TempFolder& f) {
       ::mkfifo(f.File("db").c_str(), 0644);
       return f.File("db");
     },
     true, false, "': not a regular file (a device, pipe or socket): not read"},
    {"a device",
     [](const TempFolder& f) {
       fs::create_symlink("/dev/null", f.File("db"));
       return f.File("db");
     },
     true, false, "': not a regular file (a device, pipe or socket): not read"},
    {"a folder",
     [](const TempFolder& f) {
       fs::create_directory(f.File("db"));
       return f.File("db");
     },
     true, false, "': a folder, not a signature file"},
    {"a program given where the database goes",
     [](const TempFolder& f) { return f.Put("db", quillo::dbtest::ReadBytes(Pe)); },
     true, true, "': a program file (it begins with MZ), not a signature database"},
    {"a line longer than the bound",
     [](const TempFolder& f) { return f.Put("db", Entries + std::string((1u << 20) + 1, 'A') + "\n" + Entries); },
     true, true, "': line 7 is longer than 1048576 bytes: not a signature database"},
    {"text after a 0x1A byte",
     [](const TempFolder& f) { return f.Put("db", Entries + "\x1A\r\n" + Entries); },
     false, true,
     "': the text ends at the 0x1A byte on line 7, as the editor reads it; not read after it: 126 bytes, 2 entry "
     "headers\n"},
    {"CR-only line ends",
     [](const TempFolder& f) {
       std::string text = Entries;
       for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at + 1, 1);
       return f.Put("db", text);
     },
     false, true,
     "': 5 line ends are a lone CR (the first on line 1), which the editor's reading takes for no line end, so each "
     "joins two lines; not read in the joined text: 1 entry header\n"},
    {"a 0x1A byte that only ends the file", [](const TempFolder& f) { return f.Put("db", Entries + "\x1A\r\n"); },
     false, true, ""},
};

TEST(ReadingSignatureFiles, EveryReaderRefusesWhatItCannotReadAndSaysWhatItPassesOver) {
  for (const Reader& reader : Readers)
    for (const FileCase& c : Cases) {
      if (c.isContent && !reader.readsDatabase) continue;
      SCOPED_TRACE(std::string(reader.name) + ": " + c.what);
      TempFolder folder;
      const std::string file = c.make(folder);
      // A reader that waits on the pipe is stopped, not waited for.
      const CliRun run = RunQuillo(reader.args(file, folder), folder, "timeout 20 ");
      const std::string said = "quillo " + std::string(reader.name) + ": '" + file + c.says;
      if (c.refused) {
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(folder.File("merged.txt")));
      } else if (*c.says) {
        EXPECT_NE(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
      } else {
        EXPECT_NE(run.status, 2) << run.err;
        EXPECT_EQ(run.err.find("'" + file + "'"), std::string::npos) << run.err;
      }
    }
}

}  // namespace
