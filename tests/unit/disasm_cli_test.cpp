// quillo disasm, run as a user runs it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "epsig_pe_image.h"

namespace {

namespace fs = std::filesystem;

// Captures one run of the command: its exit code, or -1 when the shell did not end normally, plus
// the full text it wrote to stdout and stderr.
struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Reads the whole file in binary mode, so the comparisons see every byte the command wrote, line
// endings included.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class DisasmCli : public ::testing::Test {
 protected:
  // The process id in the name gives each test process running at the same time its own scratch
  // directory. SetUp creates it, and TearDown deletes it along with the captured output and any
  // written files.
  fs::path dir_ = fs::temp_directory_path() / ("quillo_disasm_cli_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override { fs::remove_all(dir_); }

  // Arguments are passed in single quotes: none of them holds one.
  CliRun Run(const std::vector<std::string>& args) {
    // Each run overwrites dir_/out and dir_/err, so a run's output is read back into the CliRun
    // before the next Run starts.
    std::string command = std::string("'") + QUILLO_CLI + "' disasm";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >'" + (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
    CliRun run;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code. WEXITSTATUS is taken only when
    // WIFEXITED reports a normal exit, and a run killed by a signal gives -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = Slurp(dir_ / "out");
    run.err = Slurp(dir_ / "err");
    return run;
  }

  std::string WriteFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    const fs::path path = dir_ / name;
    // The file sits in dir_, so TearDown removes it; the returned path is passed as the --ep
    // argument.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path.string();
  }
};

TEST_F(DisasmCli, ListsASignatureAsTheWindowDoes) {
  const CliRun run = Run({"55 8B EC 83 EC 10"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "00401000: 55                            Push   EBP\n"
            "00401001: 8BEC                          Mov    EBP, ESP\n"
            "00401003: 83EC10                        Sub    ESP, 00000010h\n");
  EXPECT_EQ(run.err, "");

  // Several arguments are one signature; masks are nops.
  EXPECT_EQ(Run({"55", "8b", "EC", "83EC10"}).out, run.out);
  EXPECT_EQ(Run({"E8 ?? ?? ?? ??"}).out, "00401000: E890909090                    Call   90D0A095h\n");
}

TEST_F(DisasmCli, StartsAtTheGivenAddress) {
  const std::string expected =
      "10000000: 55                            Push   EBP\n"
      "10000001: EBFD                          Jmp    10000000h\n";
  // Plain hex, a 0x or $ prefix, and an h suffix must all give the same listing. The jmp at
  // 10000001h ends at 10000003h and its displacement FDh is -3, so it targets 10000000h.
  for (const char* address : {"10000000", "0x10000000", "$10000000", "10000000h"})
    EXPECT_EQ(Run({"--address", address, "55 EB FD"}).out, expected) << address;
  EXPECT_EQ(Run({"--address=10000000", "55 EB FD"}).out, expected);
}

TEST_F(DisasmCli, BadInputGivesOneLineAndStatus2) {
  const std::vector<std::vector<std::string>> cases = {
      {},                                   // no signature
      {"   "},                              // only spaces
      {"55 XY"},                            // not hexadecimal
      {"8"},                                // no whole byte
      {"--address", "zz", "55"},            // bad address
      {"--address", "0", "55"},             // 0 means "where the bytes are"
      {"--address", "123456789", "55"},     // more than 32 bits
      {"--bogus", "55"},                    // unknown option
      {"--ep", (dir_ / "missing.exe").string()},
      {"--ep", "x.exe", "55"},              // file and signature at once
  };
  // Every case must fail in the same way: status 2, nothing on stdout, and exactly one stderr line
  // that starts with "quillo disasm: ". rfind with position 0 tests only the start.
  for (const auto& args : cases) {
    const CliRun run = Run(args);
    std::string shown;
    // Joins the arguments so that a failing expectation names the case that broke it.
    for (const std::string& a : args) shown += a + " ";
    EXPECT_EQ(run.status, 2) << shown;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << shown << run.err;
    EXPECT_EQ(run.err.rfind("quillo disasm: ", 0), 0u) << shown << run.err;
  }
}

TEST_F(DisasmCli, HelpExplainsTheOptions) {
  const CliRun run = Run({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("usage: quillo disasm"), std::string::npos);
  EXPECT_NE(run.out.find("--address"), std::string::npos);
  EXPECT_NE(run.out.find("--ep"), std::string::npos);
}

TEST_F(DisasmCli, ListsTheEntryPointOfAPeFile) {
  quillo::testpe::PeImage pe;
  // Entry RVA 1000h is the start of the only section (RVA 1000h, 200h raw bytes at file offset
  // 400h). Code is therefore read from offset 400h and listed from 00400000h + 1000h = 00401000h.
  pe.imageBase = 0x00400000;
  pe.entryRva = 0x1000;
  pe.sections = {{0x1000, 0x200, 0x400}};
  std::vector<unsigned char> image = pe.Build();
  const unsigned char code[] = {0x55, 0x8B, 0xEC, 0xC3};
  std::copy(std::begin(code), std::end(code), image.begin() + 0x400);
  // Fills the rest of the section, 600h - 404h = 508 bytes, with 90h, so the listing should end
  // after 3 + 508 lines.
  std::fill(image.begin() + 0x404, image.begin() + 0x600, 0x90);

  const CliRun run = Run({"--ep", WriteFile("app.exe", image)});
  EXPECT_EQ(run.status, 0);
  const std::string start =
      "00401000: 55                            Push   EBP\n"
      "00401001: 8BEC                          Mov    EBP, ESP\n"
      "00401003: C3                            Ret    \n"
      "00401004: 90                            Nop    \n";
  EXPECT_EQ(run.out.substr(0, start.size()), start);
  // The rest of the 512-byte section: 508 nops.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3 + 508);

  // A PE32+ file starts at the low 32 bits of its 64-bit ImageBase
  // (140000000h) plus its entry point (1000h).
  const CliRun wide = Run({"--ep", std::string(QUILLO_TEST_DATA) + "/pe/tiny64.exe"});
  EXPECT_EQ(wide.status, 0);
  const std::string wideStart = "40001000: 55                            Push   EBP\n";
  EXPECT_EQ(wide.out.substr(0, wideStart.size()), wideStart);

  // A file that is no PE image has nothing to list.
  const CliRun notPe = Run({"--ep", WriteFile("short.bin", {0x4D, 0x5A})});
  EXPECT_EQ(notPe.status, 2);
  EXPECT_EQ(notPe.out, "");
}

}  // namespace
