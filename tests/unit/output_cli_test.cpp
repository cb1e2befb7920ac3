// Every command that writes -o OUT, run against the same table of OUTs: the
// input itself, links to it, names planted where a temporary file might go,
// read-only and private files, links, a device, a pipe, a folder, a full
// disk. Each command replaces OUT whole or refuses and leaves it as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "cli_run.h"

namespace {

namespace fs = std::filesystem;
using quillo::clitest::CliRun;
using quillo::clitest::RunQuillo;
using quillo::dbtest::ReadBytes;
using quillo::dbtest::TempFolder;
using quillo::dbtest::WriteBytes;

// Enough entries that every output passes the 2 KiB file size limit of the
// full-disk case; one dodgy entry gives lint something to remove.
std::string BigDatabase() {
  std::string text = "[Short]\nsignature = 55 8B\nep_only = true\n";
  for (int k = 0; k < 150; ++k) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X %02X", k / 16, k % 16);
    text += "[Entry " + std::to_string(k) + "]\nsignature = 55 8B EC 6A FF 68 " + hex + " 11 22\nep_only = false\n";
  }
  return text;
}

std::string BigRules() {
  std::string text;
  for (int k = 0; k < 150; ++k)
    text += "rule r" + std::to_string(k) + " { strings: $s = { 55 8B EC 6A FF 68 " + std::to_string(10 + k % 90) +
            " " + std::to_string(10 + k / 90) + " } condition: $s }\n";
  return text;
}

struct Writer {
  const char* name;
  std::vector<std::string> (*args)(const std::string& input, const std::string& out);
  bool readsRules;           // its input is YARA rules, not a database
  int okStatus;              // when OUT was written
  bool mayRewriteItsInput;   // merge OUT FILE... where OUT is a FILE
};

const Writer Writers[] = {
    {"lint", [](const std::string& in, const std::string& out) -> std::vector<std::string> {
       return {"lint", in, "--remove", "dodgy", "-o", out};
     }, false, 1, false},
    {"normalize", [](const std::string& in, const std::string& out) -> std::vector<std::string> {
       return {"normalize", in, "-o", out};
     }, false, 0, false},
    {"merge", [](const std::string& in, const std::string& out) -> std::vector<std::string> {
       return {"merge", out, in};
     }, false, 0, true},
    {"yara export", [](const std::string& in, const std::string& out) -> std::vector<std::string> {
       return {"yara", "export", in, "-o", out};
     }, false, 0, false},
    {"yara import", [](const std::string& in, const std::string& out) -> std::vector<std::string> {
       return {"yara", "import", in, "-o", out};
     }, true, 0, false},
};

// What is at a path, without following a link at it, and the bytes it leads to.
struct Snapshot {
  bool exists = false;
  fs::file_type type = fs::file_type::none;
  std::string link;
  fs::perms perms = fs::perms::none;
  std::string bytes;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Snap(const std::string& path) {
  Snapshot s;
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  s.exists = !ec && fs::exists(st);
  if (!s.exists) return s;
  s.type = st.type();
  s.perms = st.permissions();
  if (s.type == fs::file_type::symlink) s.link = fs::read_symlink(path).string();
  if (fs::is_regular_file(path, ec)) s.bytes = ReadBytes(path);
  return s;
}

unsigned ModeOf(const std::string& path) { return static_cast<unsigned>(fs::status(path).permissions()) & 0777; }
std::string LinkOf(const std::string& path) {
  std::error_code ec;
  return fs::read_symlink(path, ec).string();
}

enum class Outcome {
  Written,       // OUT (or what its link leads to) holds the output
  Refused,       // exit 2 with the message; OUT as it was
  InputRule,     // OUT is the input: refused, except by a writer that may rewrite it
};

struct OutCase {
  const char* what;
  // Makes what the case puts at or beside OUT ("out" in the folder) and
  // returns the path given as OUT.
  std::string (*make)(const TempFolder& folder, const std::string& input);
  Outcome outcome;
  const char* says;
  const char* prefix;  // before the command: a umask or a file size limit
  // Further checks once OUT was written.
  void (*check)(const TempFolder& folder, const std::string& expected);
};

std::string Existing(const TempFolder& f, mode_t mode) {
  const std::string out = f.Put("out", "old content\n");
  ::chmod(out.c_str(), mode);
  return out;
}

// OUT as a symbolic link to `to`.
std::string LinkedOut(const TempFolder& f, const std::string& to) {
  fs::create_symlink(to, f.File("out"));
  return f.File("out");
}

const OutCase Cases[] = {
    {"OUT is the input", [](const TempFolder&, const std::string& in) { return in; },
     Outcome::InputRule, "the input is never overwritten", "", nullptr},
    {"OUT is a symbolic link to the input",
     [](const TempFolder& f, const std::string& in) { return LinkedOut(f, in); },
     Outcome::InputRule, "the input is never overwritten", "",
     [](const TempFolder& f, const std::string&) { EXPECT_NE(LinkOf(f.File("out")), ""); }},
    {"OUT is a hard link to the input",
     [](const TempFolder& f, const std::string& in) {
       fs::create_hard_link(in, f.File("out"));
       return f.File("out");
     },
     Outcome::InputRule, "the input is never overwritten", "", nullptr},
    {"a symbolic link planted at the old temporary name",
     [](const TempFolder& f, const std::string&) {
       f.Put("victim", "victim text\n");
       fs::create_symlink(f.File("victim"), f.File("out.new~"));
       return f.File("out");
     },
     Outcome::Written, "", "",
     [](const TempFolder& f, const std::string&) {
       EXPECT_EQ(ReadBytes(f.File("victim")), "victim text\n");
       EXPECT_EQ(LinkOf(f.File("out.new~")), f.File("victim"));
       EXPECT_FALSE(fs::is_symlink(f.File("out")));
     }},
    {"a file planted at the old temporary name",
     [](const TempFolder& f, const std::string&) {
       f.Put("out.new~", "the user's own file\n");
       return Existing(f, 0644);
     },
     Outcome::Written, "", "",
     [](const TempFolder& f, const std::string&) {
       EXPECT_EQ(ReadBytes(f.File("out.new~")), "the user's own file\n");
     }},
    {"a read-only OUT", [](const TempFolder& f, const std::string&) { return Existing(f, 0444); },
     Outcome::Refused, "is read-only", "", nullptr},
    {"a private OUT keeps its mode", [](const TempFolder& f, const std::string&) { return Existing(f, 0600); },
     Outcome::Written, "", "",
     [](const TempFolder& f, const std::string&) { EXPECT_EQ(ModeOf(f.File("out")), 0600u); }},
    {"a new OUT gets the mode the umask leaves", [](const TempFolder& f, const std::string&) { return f.File("out"); },
     Outcome::Written, "", "umask 027; ",
     [](const TempFolder& f, const std::string&) { EXPECT_EQ(ModeOf(f.File("out")), 0640u); }},
    {"OUT a symbolic link: the file it leads to is replaced",
     [](const TempFolder& f, const std::string&) {
       f.Put("real", "old content\n");
       ::chmod(f.File("real").c_str(), 0640);
       return LinkedOut(f, "real");
     },
     Outcome::Written, "", "",
     [](const TempFolder& f, const std::string& expected) {
       EXPECT_EQ(LinkOf(f.File("out")), "real");
       EXPECT_TRUE(ReadBytes(f.File("real")) == expected);
       EXPECT_EQ(ModeOf(f.File("real")), 0640u);
     }},
    {"OUT a symbolic link to no file yet", [](const TempFolder& f, const std::string&) { return LinkedOut(f, "later"); },
     Outcome::Written, "", "",
     [](const TempFolder& f, const std::string& expected) {
       EXPECT_EQ(LinkOf(f.File("out")), "later");
       EXPECT_TRUE(ReadBytes(f.File("later")) == expected);
     }},
    {"OUT leads to a device", [](const TempFolder& f, const std::string&) { return LinkedOut(f, "/dev/null"); },
     Outcome::Refused, "is not a regular file", "", nullptr},
    {"OUT is a pipe",
     [](const TempFolder& f, const std::string&) {
       ::mkfifo(f.File("out").c_str(), 0644);
       return f.File("out");
     },
     Outcome::Refused, "is not a regular file", "", nullptr},
    {"OUT is a folder",
     [](const TempFolder& f, const std::string&) {
       fs::create_directory(f.File("out"));
       return f.File("out");
     },
     Outcome::Refused, "is a folder", "", nullptr},
    {"the disk is full", [](const TempFolder& f, const std::string&) { return Existing(f, 0644); },
     Outcome::Refused, "not written: writing failed", "ulimit -f 4; ", nullptr},
};

// Names that only a writer's temporary file would have.
std::vector<std::string> StrayTemporaries(const TempFolder& folder) {
  std::vector<std::string> stray;
  for (const fs::directory_entry& e : fs::directory_iterator(folder.path())) {
    const std::string name = e.path().filename().string();
    if (name.find(".new~") != std::string::npos && name != "out.new~") stray.push_back(name);
  }
  return stray;
}

std::string InputName(const Writer& writer) { return writer.readsRules ? "in.yar" : "in.txt"; }
std::string InputText(const Writer& writer) { return writer.readsRules ? BigRules() : BigDatabase(); }

// The output for `input`, from the output of another run for `reference`
// (an export names its input in its first line).
std::string OutputFor(std::string text, const std::string& reference, const std::string& input) {
  for (size_t at = 0; (at = text.find(reference, at)) != std::string::npos; at += input.size())
    text.replace(at, reference.size(), input);
  return text;
}

void RunCase(const Writer& writer, const OutCase& c, const TempFolder& reference) {
  SCOPED_TRACE(std::string(writer.name) + ": " + c.what);
  TempFolder folder;
  const std::string inputText = InputText(writer);
  const std::string input = folder.Put(InputName(writer), inputText);
  const std::string expected = OutputFor(ReadBytes(reference.File("out")), reference.File(InputName(writer)), input);
  const std::string out = c.make(folder, input);
  const Snapshot before = Snap(out);
  const CliRun run = RunQuillo(writer.args(input, out), folder, c.prefix);
  const bool refused =
      c.outcome == Outcome::Refused || (c.outcome == Outcome::InputRule && !writer.mayRewriteItsInput);
  if (refused) {
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_TRUE(Snap(out) == before) << "OUT changed";
    EXPECT_EQ(ReadBytes(input), inputText);
  } else {
    EXPECT_EQ(run.status, writer.okStatus) << run.err;
    EXPECT_TRUE(ReadBytes(out) == expected) << "OUT does not hold the output";
    if (c.check) c.check(folder, expected);
  }
  EXPECT_EQ(StrayTemporaries(folder), std::vector<std::string>{});
}

TEST(OutputFile, EveryWriterReplacesOutWholeOrRefusesAndLeavesItAsItWas) {
  for (const Writer& writer : Writers) {
    TempFolder reference;
    const std::string input = reference.Put(InputName(writer), InputText(writer));
    const CliRun run = RunQuillo(writer.args(input, reference.File("out")), reference);
    ASSERT_EQ(run.status, writer.okStatus) << writer.name << ": " << run.err;
    ASSERT_GT(ReadBytes(reference.File("out")).size(), 2048u) << writer.name << ": the full-disk case needs more";
    for (const OutCase& c : Cases) RunCase(writer, c, reference);
  }
}

// normalize and yara write to standard output without -o, and with -o -.
TEST(OutputFile, DashIsStandardOutputWhereThatIsTheDefault) {
  TempFolder folder;
  const std::string db = folder.Put("in.txt", BigDatabase());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"normalize", db}, std::vector<std::string>{"yara", "export", db}}) {
    std::vector<std::string> dashed = args;
    dashed.insert(dashed.end(), {"-o", "-"});
    const std::string inFolder = "cd " + quillo::clitest::ShellQuoted(folder.path().string()) + " && ";
    const CliRun plain = RunQuillo(args, folder), dash = RunQuillo(dashed, folder, inFolder);
    EXPECT_EQ(dash.status, 0) << dash.err;
    EXPECT_EQ(dash.out, plain.out);
    EXPECT_FALSE(fs::exists(folder.File("-")));
  }
}

}  // namespace
