/*
 * Checks loading and saving options through a TSettingsStore of Read and Write callbacks, backed
 * here by MemoryKey's map instead of the registry. Reads go through ReadValueText, so its fixed
 * buffer, zero handling and parsing are exercised as in real use. Writes are recorded in order and
 * can be made to fail after a set count.
 */
#include "options/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "options/value_text.h"

using namespace quillo;

namespace {

// An in-memory registry key: each value is kept as raw bytes (a string value
// with its terminating zero) and read back through the same fixed buffer as
// the real registry read.
struct MemoryKey {
  // Value name to its stored bytes, terminating zero included, so a test can also store bytes with
  // no zero or with text after one.
  std::map<std::string, std::string> values;
  std::vector<std::string> writes;  // value names in the order written
  int writesBeforeFailure = -1;     // -1: never fails

  void SetText(const char* name, const std::string& text) { values[name] = text + '\0'; }

  // The callbacks capture this, so the key must outlive the store and every load or save that uses
  // it.
  TSettingsStore Store() {
    TSettingsStore store;
    store.Read = [this](const char* name) {
      return ReadValueText([&](unsigned char* buffer, uint32_t* size) {
        auto it = values.find(name);
        // A missing value, or one larger than the buffer size offered, fails the read, and the
        // options code then keeps the field as it was.
        if (it == values.end() || it->second.size() > *size) return false;
        std::memcpy(buffer, it->second.data(), it->second.size());
        *size = static_cast<uint32_t>(it->second.size());
        return true;
      });
    };
    store.Write = [this](const char* name, const std::string& text) {
      if (writesBeforeFailure == 0) return false;
      // With 2, two writes succeed, and the third and later ones fail without being recorded.
      if (writesBeforeFailure > 0) --writesBeforeFailure;
      writes.push_back(name);
      SetText(name, text);
      return true;
    };
    return store;
  }
};

TOptions LoadFrom(MemoryKey& key) {
  TOptions options;
  LoadOptions(key.Store(), options);
  return options;
}

}  // namespace

TEST(LoadOptions, AFreshUserKeepsEveryDefault) {
  MemoryKey key;
  const TOptions options = LoadFrom(key);
  EXPECT_EQ(options.FontName, "Tahoma");
  EXPECT_EQ(options.FontSize, 120);
  EXPECT_EQ(options.FontHeight, "12");
  EXPECT_FALSE(options.OnTop);
  EXPECT_EQ(options.DownloadUrl, DefaultDownloadUrl);
}

// Spaces around the text are ignored but a tab is not, and "on" is not one of the true spellings.
TEST(LoadOptions, OnTopIsTrueOnlyForTheThreeTrueSpellings) {
  const struct {
    const char* text;
    bool onTop;
  } cases[] = {
      {"  yes ", true}, {"1", true},    {"True", true},   {"TRUE", true}, {"on", false},
      {"0", false},     {"False", false}, {"yes!", false}, {" 1 1", false}, {"\t1", false},
  };
  for (const auto& c : cases) {
    MemoryKey key;
    key.SetText("OnTop", c.text);
    EXPECT_EQ(LoadFrom(key).OnTop, c.onTop) << '"' << c.text << '"';
  }
}

// Worked cases: "$0C" and "x1F" are hex 12 and 31. "4294967308" is 2^32 + 12, so its low 32 bits
// give 12, and 2^31 wraps to INT32_MIN. Leading spaces are skipped, but a trailing one makes the
// text fall back to 120.
TEST(LoadOptions, FontSizeParsesDecimalAndHexAndFallsBackTo120) {
  const struct {
    const char* text;
    int32_t size;
  } cases[] = {
      {"$0C", 12},          {"12pt", 120},        {"-9", -9},   {"+7", 7},   {"  42", 42}, {"0x10", 16},
      {"x1F", 31},          {"42 ", 120},         {"-", 120},   {"$", 120},  {"1.5", 120},
      {"4294967308", 12},                // low 32 bits of a larger number
      {"2147483648", INT32_MIN},         // ... which may turn negative
      {"99999999999999999999", 120},     // does not fit in 64 bits
  };
  for (const auto& c : cases) {
    MemoryKey key;
    key.SetText("FontSize", c.text);
    EXPECT_EQ(LoadFrom(key).FontSize, c.size) << '"' << c.text << '"';
  }
}

// An empty value keeps whatever the field held before loading, default or not.
TEST(LoadOptions, EmptyValuesLeaveTheFieldsAsTheyAre) {
  MemoryKey key;
  for (const char* name : {"FontName", "FontSize", "FontHeight", "OnTop", "DownloadUrl"}) key.SetText(name, "");
  TOptions options;
  options.OnTop = true;
  options.FontSize = 9;
  LoadOptions(key.Store(), options);
  EXPECT_EQ(options.FontName, "Tahoma");
  EXPECT_EQ(options.FontSize, 9);
  EXPECT_EQ(options.FontHeight, "12");
  EXPECT_TRUE(options.OnTop);
  EXPECT_EQ(options.DownloadUrl, DefaultDownloadUrl);
}

TEST(LoadOptions, TextsAreTakenAsStoredUpToTheFirstZeroByte) {
  MemoryKey key;
  key.SetText("FontName", " Courier New ");
  key.SetText("FontHeight", "-16");
  key.SetText("DownloadUrl", "http://127.0.0.1:8080/UserDB.zip");
  // Built with an explicit length so the bytes after the zero are stored, and then ignored when
  // read.
  key.values["OnTop"] = std::string("1\0junk", 7);
  const TOptions options = LoadFrom(key);
  EXPECT_EQ(options.FontName, " Courier New ");
  EXPECT_EQ(options.FontHeight, "-16");
  EXPECT_EQ(options.DownloadUrl, "http://127.0.0.1:8080/UserDB.zip");
  EXPECT_TRUE(options.OnTop);
}

// 259 characters plus their zero fill 260 bytes and load. 260 characters plus a zero exceed the
// buffer, and 260 bytes without a zero fill it with no terminator, so both read as missing.
TEST(LoadOptions, AValueOf260CharactersReadsAsMissing) {
  MemoryKey key;
  key.SetText("FontName", std::string(259, 'a'));
  key.SetText("FontHeight", std::string(260, '1'));
  key.values["OnTop"] = std::string(260, '1');  // no terminating zero at all
  const TOptions options = LoadFrom(key);
  EXPECT_EQ(options.FontName, std::string(259, 'a'));
  EXPECT_EQ(options.FontHeight, "12");
  EXPECT_FALSE(options.OnTop);
}

TEST(SaveOptions, WritesTheFourSettingsInOrderAndReadsThemBack) {
  MemoryKey key;
  TOptions saved;
  saved.FontName = "Courier New";
  saved.FontSize = -9;
  saved.FontHeight = "-13";
  saved.OnTop = true;
  saved.DownloadUrl = "http://example.invalid/x.zip";
  ASSERT_TRUE(SaveOptions(key.Store(), saved));
  EXPECT_EQ(key.writes, (std::vector<std::string>{"FontName", "FontSize", "FontHeight", "OnTop"}));
  // Values are stored with their zero: "-9" is 3 bytes and "True" is 5.
  EXPECT_EQ(key.values["FontSize"], std::string("-9", 3));
  EXPECT_EQ(key.values["OnTop"], std::string("True", 5));

  const TOptions loaded = LoadFrom(key);
  EXPECT_EQ(loaded.FontName, saved.FontName);
  EXPECT_EQ(loaded.FontSize, saved.FontSize);
  EXPECT_EQ(loaded.FontHeight, saved.FontHeight);
  EXPECT_EQ(loaded.OnTop, saved.OnTop);
  EXPECT_EQ(loaded.DownloadUrl, DefaultDownloadUrl) << "the address is never written back";

  const auto first = key.values;
  // Saving what was loaded writes the same bytes again.
  ASSERT_TRUE(SaveOptions(key.Store(), loaded));
  EXPECT_EQ(key.values, first);
  saved.OnTop = false;
  ASSERT_TRUE(SaveOptions(key.Store(), saved));
  EXPECT_EQ(key.values["OnTop"], std::string("False", 6));
}

TEST(SaveOptions, TheFirstFailingWriteStopsTheSave) {
  MemoryKey key;
  key.writesBeforeFailure = 2;
  // FontName and FontSize are written, the third write fails, and nothing after it is stored.
  EXPECT_FALSE(SaveOptions(key.Store(), TOptions()));
  EXPECT_EQ(key.writes, (std::vector<std::string>{"FontName", "FontSize"}));
  EXPECT_EQ(key.values.count("FontHeight"), 0u);
  EXPECT_EQ(key.values.count("OnTop"), 0u);
}
