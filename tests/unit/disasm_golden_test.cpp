// Golden listings: every NAME.bin (raw code, listed as the window lists it)
// or NAME.sig (one signature per line: the bytes and text of its first
// instruction) under tests/data/disasm is compared with NAME.txt. A difference is shown as a unified
// diff. With QUILLO_GOLDEN=rebase the expected files are rewritten instead.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "disasm/listing.h"

namespace quillo {
namespace {

namespace fs = std::filesystem;

const fs::path GoldenFolder = fs::path(QUILLO_TEST_DATA) / "disasm";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The listing of a raw code file, or of each signature of a .sig file.
std::string ListingOf(const fs::path& source) {
  const std::string content = ReadAll(source);
  if (source.extension() == ".bin") {
    std::vector<uint8_t> bytes(content.begin(), content.end());
    const uint32_t count = static_cast<uint32_t>(bytes.size());
    bytes.resize(bytes.size() + ListingSlack, 0);
    return Joined(ListInstructions(bytes.data(), count, SignatureStartAddress));
  }
  // Signatures: the first instruction of each, as its bytes and its text.
  std::string text;
  std::istringstream lines(content);
  for (std::string sig; std::getline(lines, sig);) {
    if (sig.empty() || sig[0] == '#') continue;
    std::vector<uint8_t> bytes = SigTextBytes(sig);
    bytes.resize(bytes.size() + ListingSlack, 0);
    const std::vector<std::string> first = ListInstructions(bytes.data(), 1, SignatureStartAddress);
    if (first.empty()) {
      text += sig + " | (no line)\n";
      continue;
    }
    std::string shown = first[0].substr(10, 30);  // the bytes column
    shown.erase(shown.find_last_not_of(' ') + 1);
    text += shown + " | " + first[0].substr(40) + "\n";
  }
  return text;
}

// `diff -u` of the expected file and the actual text.
std::string UnifiedDiff(const fs::path& expected, const std::string& actual) {
  const fs::path actualPath =
      fs::temp_directory_path() / ("quillo_golden_" + std::to_string(::getpid()) + ".txt");
  WriteAll(actualPath, actual);
  const std::string command = "diff -u '" + expected.string() + "' '" + actualPath.string() + "' 2>&1";
  std::string diff;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0 && diff.size() < 20000) diff.append(buffer, n);
    pclose(pipe);
  }
  fs::remove(actualPath);
  return diff.empty() ? "(no diff tool; compare the files by hand)" : diff;
}

std::vector<fs::path> GoldenSources() {
  std::vector<fs::path> sources;
  for (const auto& entry : fs::directory_iterator(GoldenFolder)) {
    const fs::path& path = entry.path();
    if (path.extension() == ".bin" || path.extension() == ".sig") sources.push_back(path);
  }
  std::sort(sources.begin(), sources.end());
  return sources;
}

TEST(DisasmGolden, ListingsMatchTheirExpectedText) {
  const char* mode = std::getenv("QUILLO_GOLDEN");
  const bool rebase = mode && std::string(mode) == "rebase";
  const std::vector<fs::path> sources = GoldenSources();
  ASSERT_FALSE(sources.empty()) << GoldenFolder;
  for (const fs::path& source : sources) {
    fs::path expected = source;
    expected.replace_extension(".txt");
    const std::string actual = ListingOf(source);
    if (rebase) {
      WriteAll(expected, actual);
      continue;
    }
    ASSERT_TRUE(fs::exists(expected)) << expected << " is missing: run with QUILLO_GOLDEN=rebase";
    if (ReadAll(expected) != actual)
      ADD_FAILURE() << source.filename() << " lists differently:\n" << UnifiedDiff(expected, actual);
  }
}

}  // namespace
}  // namespace quillo
