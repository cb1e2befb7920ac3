// quillo scan, run as a user runs it: output, the false-positive report and
// bad input (unreadable files and folders, a folder loop, truncated PE
// files, a 2 GiB sparse file).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "cli_run.h"
#include "database_test_support.h"
#include "epsig_pe_image.h"

namespace {

using quillo::clitest::CliRun;
using quillo::dbtest::TempFolder;
using quillo::testpe::PatternText;
using quillo::testpe::PeImage;

// A PE image whose entry point is at file offset 0x400.
PeImage SmallPe() {
  PeImage pe;
  pe.sections = {{0x1000, 0x400, 0x400}};
  return pe;
}

// Text for a signature to find inside a file, away from the entry point.
const std::string BodyText = "QUILLO BODY";
const std::string BodySig = "?? 55 49 4C 4C 4F 20 42 4F 44 59";  // any byte, then "UILLO BODY"
constexpr size_t BodyAt = 0x600;

std::string SmallPeBytes(const PeImage& pe = SmallPe()) {
  const std::vector<unsigned char> image = pe.Build();
  std::string bytes(image.begin(), image.end());
  return bytes.replace(BodyAt, BodyText.size(), BodyText);
}

class ScanCli : public ::testing::Test {
 protected:
  // `prefix` runs the command as another user, for instance.
  CliRun Quillo(const std::vector<std::string>& args, const std::string& prefix = "") {
    return quillo::clitest::RunQuillo(args, folder_, prefix);
  }
  std::string Put(const std::string& name, const std::string& bytes) { return folder_.Put(name, bytes); }
  std::string PutPe(const std::string& name) { return Put(name, SmallPeBytes()); }
  std::string Folder(const std::string& name) {
    std::filesystem::create_directories(folder_.File(name));
    return folder_.File(name);
  }
  // The entry-point signature of SmallPe, one taken from its body, and one
  // that matches nothing.
  std::string Db() {
    return Put("db.txt", "[At EP]\nsignature = " + PatternText(0x400, 12) + "\nep_only = true\n\n" +
                             "[Body]\nsignature = " + BodySig + "\nep_only = false\n\n" +
                             "[Nowhere]\nsignature = 01 02 03 04 05 06 07 08\nep_only = false\n");
  }
  TempFolder folder_;
};

TEST_F(ScanCli, PrintsEveryMatchWithItsOffsetAndASummary) {
  const std::string db = Db();
  const std::string dir = Folder("corpus");
  PutPe("corpus/a.exe");
  Put("corpus/readme.txt", "not a program");
  const CliRun run = Quillo({"scan", db, dir});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, dir + "/a.exe\tAt EP\t1024\n" + dir + "/a.exe\tBody\t1536\n");
  EXPECT_NE(run.err.find("database: 3 signatures (1 ep_only, 2 anywhere, 0 left out)"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("scanned 2 files (1 PE, 1 not PE, 0 could not be scanned); 0 named above;"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("2 matches of 2 signatures"), std::string::npos) << run.err;

  const CliRun json = Quillo({"scan", db, dir + "/a.exe", "--format", "json", "--threads", "1"});
  EXPECT_EQ(json.out, "[\n  {\"file\": \"" + dir + "/a.exe\", \"signature\": \"At EP\", \"index\": 0, \"offset\": 1024, " +
                          "\"ep_only\": true, \"clean\": false},\n  {\"file\": \"" + dir + "/a.exe\", \"signature\": \"Body\", " +
                          "\"index\": 1, \"offset\": 1536, \"ep_only\": false, \"clean\": false}\n]\n");
  EXPECT_EQ(Quillo({"scan", db, dir + "/readme.txt"}).status, 1);  // nothing matched
  const CliRun progress = Quillo({"scan", db, dir, "--progress"});
  EXPECT_NE(progress.err.find("\nfiles 2/2, 0.0/0.0 MB, "), std::string::npos) << progress.err;
  EXPECT_NE(progress.err.find(" files/s, "), std::string::npos);
  EXPECT_NE(progress.err.find(" MB/s, ETA 0:00\n"), std::string::npos) << progress.err;
  EXPECT_EQ(run.err.find("files 2/2"), std::string::npos);  // not asked for, not a terminal
  EXPECT_EQ(Quillo({"scan", db, "--threads", "0", dir}).status, 2);
}

TEST_F(ScanCli, ReportsSignaturesThatMatchCleanFilesAndExitsWith3) {
  const std::string db = Put("db.txt", "[Planted]\nsignature = 4D 5A ?? ?? ?? ?? ?? ?? 61 6E 79\nep_only = false\n\n" +
                                           std::string("[Sound]\nsignature = ") + PatternText(0x400, 8) +
                                           "\nep_only = true\n");
  const std::string dir = Folder("corpus");
  PutPe("corpus/one.exe");
  PutPe("corpus/two.exe");
  Folder("corpus/clean");
  // A clean program that the planted signature matches ("MZ" + 6 bytes + "any").
  PeImage clean = SmallPe();
  clean.sections = {{0x1000, 0x200, 0x480}};  // another entry point: Sound does not match
  Put("corpus/clean/tool.exe", SmallPeBytes(clean).replace(8, 3, "any"));
  Put("corpus/two.exe", SmallPeBytes().replace(8, 3, "any"));

  const CliRun run = Quillo({"scan", db, dir, "--clean", dir + "/clean"});
  EXPECT_EQ(run.status, 3) << run.err;
  // The clean folder inside the scanned one counts as clean only, and its
  // files come last.
  EXPECT_EQ(run.out, dir + "/one.exe\tSound\t1024\n" + dir + "/two.exe\tPlanted\t0\n" + dir + "/two.exe\tSound\t1024\n" +
                         dir + "/clean/tool.exe\tPlanted\t0\tclean\n");
  EXPECT_NE(run.err.find("false positives: 1 signature matches clean files (1 clean PE file scanned)\n"
                         "  clean  scanned  signature\n      1        1  Planted\n"),
            std::string::npos)
      << run.err;
  const CliRun json = Quillo({"scan", db, dir + "/one.exe", "--clean", dir + "/clean", "--format=json"});
  EXPECT_EQ(json.status, 3);
  EXPECT_NE(json.out.find("\"signature\": \"Planted\", \"index\": 0, \"offset\": 0, \"ep_only\": false, \"clean\": true}"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"ep_only\": true, \"clean\": false}"), std::string::npos) << json.out;

  const CliRun both = Quillo({"scan", db, dir + "/one.exe", "--clean", dir + "/clean", dir + "/two.exe"});
  EXPECT_EQ(both.status, 3);
  EXPECT_NE(both.err.find("(2 clean PE files scanned)"), std::string::npos) << both.err;
  const std::string harmless = Put("harmless.exe", SmallPeBytes(clean));
  const CliRun quiet = Quillo({"scan", db, dir + "/two.exe", "--clean", harmless});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_NE(quiet.err.find("false positives: none; no signature matches a clean file (1 clean PE file scanned)\n"),
            std::string::npos)
      << quiet.err;
}

// A clean set that holds no PE file, or none given, shows nothing about the
// signatures: the scan says so and exits 2, never "none".
TEST_F(ScanCli, CleanWithoutACleanPeFileIsTrouble) {
  const std::string db = Db();
  const std::string pe = PutPe("a.exe");
  Folder("texts");
  Put("texts/notes.txt", "not a program");
  Folder("empty");
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"scan", db, pe, "--clean", folder_.File("missing")}, "no clean PE file could be read"},
      {{"scan", db, pe, "--clean", folder_.File("texts")}, "no clean PE file could be read"},
      {{"scan", db, pe, "--clean", folder_.File("empty"), "/dev/zero"}, "no clean PE file could be read"},
      {{"scan", db, pe, "--clean"}, "--clean needs a PATH"},
      {{"scan", db, pe, "--clean", "--threads", "1"}, "--clean needs a PATH"},
      {{"scan", db, pe, "--clean="}, "--clean needs a PATH"},
      // Every file to scan is claimed by the clean set: nothing is left to scan.
      {{"scan", db, pe, "--clean", pe}, "nothing was scanned"},
  };
  for (const auto& c : cases) {
    const CliRun run = Quillo(c.args);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("false positives: none"), std::string::npos) << run.err;
  }
}

// Devices, pipes and empty folders hold nothing to scan: trouble, not "no
// match"; a device is never read and a pipe never waited on.
TEST_F(ScanCli, OnlyUnscannablePathsExitWith2) {
  const std::string db = Db();
  const std::string fifo = folder_.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string empty = Folder("empty");
  for (const std::vector<std::string>& paths : std::vector<std::vector<std::string>>{
           {"/dev/zero"}, {fifo}, {empty}, {"/dev/zero", fifo, empty}}) {
    std::vector<std::string> args = {"scan", db};
    args.insert(args.end(), paths.begin(), paths.end());
    const CliRun run = Quillo(args);
    EXPECT_EQ(run.status, 2) << paths[0];
    EXPECT_NE(run.err.find("quillo scan: nothing was scanned: no file at or under the PATHs could be read"),
              std::string::npos)
        << run.err;
  }
  const CliRun zero = Quillo({"scan", db, "/dev/zero", fifo});
  EXPECT_NE(zero.err.find("'/dev/zero': skipped: not a regular file"), std::string::npos) << zero.err;
  EXPECT_NE(zero.err.find("'" + fifo + "': skipped: not a regular file"), std::string::npos) << zero.err;
  // Beside a file that can be read, they are named and the scan goes on.
  const CliRun mixed = Quillo({"scan", db, "/dev/zero", fifo, PutPe("a.exe")});
  EXPECT_EQ(mixed.status, 0) << mixed.err;
  EXPECT_EQ(Quillo({"scan", db, Put("notes.txt", "text")}).status, 1);  // read, not PE: no match
}

// Files the superuser could still read are made unreadable by running the
// scan as nobody.
std::string AsUnprivileged(const std::filesystem::path& folder) {
  if (geteuid() != 0) return "";
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec);
  return "setpriv --reuid=65534 --regid=65534 --clear-groups ";
}

TEST_F(ScanCli, NamesBadInputAndGoesOn) {
  const std::string db = Db();
  const std::string dir = Folder("corpus");
  PutPe("corpus/good.exe");
  const std::string locked = PutPe("corpus/locked.exe");
  const std::string lockedDir = Folder("corpus/locked_dir");
  PutPe("corpus/locked_dir/inside.exe");
  std::filesystem::create_directory_symlink(dir, dir + "/loop");  // back into its own folder
  std::filesystem::create_symlink(dir + "/gone.exe", dir + "/dangling.exe");
  Put("corpus/truncated.exe", SmallPeBytes().substr(0, 0x200));   // before the entry point
  Put("corpus/cut_header.exe", SmallPeBytes().substr(0, 0x100));  // inside the section table
  for (const std::string& p : {locked, lockedDir}) chmod(p.c_str(), 0);
  const std::string prefix = AsUnprivileged(folder_.path());

  const CliRun run = Quillo({"scan", db, dir, "--threads", "2"}, prefix);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, dir + "/good.exe\tAt EP\t1024\n" + dir + "/good.exe\tBody\t1536\n");
  for (const std::string& named : {
           "'" + dir + "/locked.exe': cannot be opened for reading",
           "'" + dir + "/locked_dir': cannot be opened: Permission denied",
           "'" + dir + "/loop': skipped: a symbolic link back into its own folder (a loop)",
           "'" + dir + "/dangling.exe': cannot be read: a dangling symbolic link",
           "'" + dir + "/truncated.exe': truncated or hostile: the entry point lies past the end of the file",
           "'" + dir + "/cut_header.exe': truncated: the section table runs past the end of the file",
       })
    EXPECT_NE(run.err.find("quillo scan: " + named + "\n"), std::string::npos) << named << "\n" << run.err;
  EXPECT_NE(run.err.find("scanned 4 files (3 PE, 0 not PE, 1 could not be scanned); 6 named above;"), std::string::npos) << run.err;

  EXPECT_EQ(Quillo({"scan", db, dir + "/missing"}).status, 2);
  EXPECT_EQ(Quillo({"scan", folder_.File("no_db.txt"), dir}).status, 2);
}

// A 2 GiB file that is all hole but a PE header at its start and a planted
// signature near its end: found at the right offset, read in pieces, with
// memory staying small.
TEST_F(ScanCli, ScansAHugeSparseFileInBoundedMemory) {
  const uint64_t size = uint64_t{2} << 30;
  const uint64_t planted = size - 4096;
  const std::string db = Db();
  const std::vector<unsigned char> head = SmallPe().Build();
  const std::string path = Put("huge.exe", std::string(head.begin(), head.end()));
  {
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, BodyText.data(), BodyText.size(), static_cast<off_t>(planted)),
              static_cast<ssize_t>(BodyText.size()));
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
    close(fd);
  }
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  ASSERT_LT(st.st_blocks * 512, 1 << 20) << "the file system made the file solid";

  const CliRun run = Quillo({"scan", db, path});
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, path + "\tAt EP\t1024\n" + path + "\tBody\t" + std::to_string(planted) + "\n");
  EXPECT_NE(run.err.find("2147.5 MB"), std::string::npos) << run.err;
  // Far below the file's size; room for AddressSanitizer's own memory.
  EXPECT_LT(usage.ru_maxrss, 128 * 1024) << "KiB resident at most";
}

}  // namespace
