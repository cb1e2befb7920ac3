// Listing a corpus: every file once whatever the ways to it, in name order,
// with what cannot be listed named.
#include "scan/corpus_walk.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "database_test_support.h"

namespace {

using quillo::scan::CorpusFile;
using quillo::scan::CorpusWalk;

std::vector<std::string> Paths(const CorpusWalk& walk) {
  std::vector<std::string> paths;
  for (const CorpusFile& f : walk.Files()) paths.push_back(f.path + " " + std::to_string(f.size) + " " + std::to_string(f.set));
  return paths;
}

TEST(CorpusWalk, ListsEachFileOnceWhateverTheWayToIt) {
  const quillo::dbtest::TempFolder folder;
  namespace fs = std::filesystem;
  const std::string dir = folder.File("c");
  fs::create_directories(dir + "/b");
  folder.Put("c/a.exe", "aaaa");
  folder.Put("c/b/z.exe", "zz");
  fs::create_symlink(dir + "/a.exe", dir + "/b/link.exe");         // a second way to a.exe
  ASSERT_EQ(link((dir + "/a.exe").c_str(), (dir + "/b/hard.exe").c_str()), 0);  // a second name
  fs::create_directory_symlink(dir + "/b", dir + "/b2");           // a second way to b
  mkfifo((dir + "/pipe").c_str(), 0600);

  CorpusWalk walk;
  EXPECT_TRUE(walk.Add(dir + "/b/z.exe", 1));  // named first: its set is the first one given
  EXPECT_TRUE(walk.Add(dir, 0));
  EXPECT_FALSE(walk.Add(dir + "/none", 0));
  EXPECT_EQ(Paths(walk), (std::vector<std::string>{dir + "/b/z.exe 2 1", dir + "/a.exe 4 0"}));
  ASSERT_EQ(walk.Notes().size(), 2u);
  EXPECT_EQ(walk.Notes()[0].path, dir + "/pipe");
  EXPECT_EQ(walk.Notes()[0].what, "skipped: not a regular file");
  EXPECT_EQ(walk.Notes()[1].what, "cannot be read: No such file or directory");
}

}  // namespace
