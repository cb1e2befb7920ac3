// How quillo writes names into text lines and JSON: one table of names,
// valid and invalid UTF-8, control characters and the escape characters
// themselves, through the TSV escaping, the JSON writer and back through
// the JSON reader of scan merge.
#include <gtest/gtest.h>

#include "json_text.h"
#include "parts/json_value.h"
#include "text_escape.h"

namespace {

using quillo::cli::Escaped;
using quillo::cli::IsUtf8;
using quillo::cli::JsonNameListMember;
using quillo::cli::JsonNameMember;
using quillo::cli::JsonString;

struct NameCase {
  const char* what;
  std::string bytes;
  bool utf8;
  std::string escaped;  // for text lines
  std::string json;     // the string literal
};

const NameCase Names[] = {
    {"plain", "a.exe", true, "a.exe", "\"a.exe\""},
    {"two, three and four byte forms", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true,
     "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
    {"highest code point U+10FFFF", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},
    {"Latin-1 byte", "caf\xE9", false, "caf\\xe9", "\"caf\\ufffd\""},
    {"overlong NUL C0 80", "a\xC0\x80", false, "a\\xc0\\x80", "\"a\\ufffd\\ufffd\""},
    {"overlong E0 80 AF", "\xE0\x80\xAF", false, "\\xe0\\x80\\xaf", "\"\\ufffd\\ufffd\\ufffd\""},
    {"surrogate ED A0 80", "\xED\xA0\x80", false, "\\xed\\xa0\\x80", "\"\\ufffd\\ufffd\\ufffd\""},
    {"past U+10FFFF F4 90 80 80", "\xF4\x90\x80\x80", false, "\\xf4\\x90\\x80\\x80",
     "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
    {"F5 lead", "\xF5\x80\x80\x80", false, "\\xf5\\x80\\x80\\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
    {"lone continuation", "x\x80y", false, "x\\x80y", "\"x\\ufffdy\""},
    {"cut sequence at the end", "x\xE2\x82", false, "x\\xe2\\x82", "\"x\\ufffd\\ufffd\""},
    {"TAB, LF, CR, backslash", "a\tb\nc\rd\\e", true, "a\\tb\\nc\\rd\\\\e", "\"a\\u0009b\\u000ac\\u000dd\\\\e\""},
    {"NUL", std::string("a\0b", 3), true, "a\\x00b", "\"a\\u0000b\""},
    {"ESC sequence", "\x1B[2Jx", true, "\\x1b[2Jx", "\"\\u001b[2Jx\""},
    {"DEL and C1 CSI", "\x7F\xC2\x9B", true, "\\x7f\\xc2\\x9b", "\"\\u007f\\u009b\""},
    {"quote", "say \"hi\"", true, "say \"hi\"", "\"say \\\"hi\\\"\""},
};

TEST(TextOutput, EscapesNamesForTextLines) {
  for (const NameCase& c : Names) {
    EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.what;
    EXPECT_EQ(Escaped(c.bytes), c.escaped) << c.what;
    // Nothing that could split a column, end a line or reach the terminal.
    for (char b : Escaped(c.bytes)) EXPECT_FALSE(static_cast<unsigned char>(b) < 0x20 || b == 0x7F) << c.what;
  }
}

TEST(TextOutput, WritesStrictJsonAndHexForNamesThatAreNotUtf8) {
  for (const NameCase& c : Names) {
    EXPECT_EQ(JsonString(c.bytes), c.json) << c.what;
    EXPECT_TRUE(IsUtf8(JsonString(c.bytes))) << c.what;
    const std::string member = JsonNameMember("file", c.bytes);
    EXPECT_EQ(member.find("\"file_hex\": "), c.utf8 ? std::string::npos : c.json.size() + 10) << c.what << member;
  }
  EXPECT_EQ(JsonNameMember("file", "a\xFF" "b"), "\"file\": \"a\\ufffdb\", \"file_hex\": \"61ff62\"");
  // Two names that read alike in the text member stay apart in hex.
  EXPECT_NE(JsonNameMember("file", "\xFE"), JsonNameMember("file", "\xFF"));
}

TEST(TextOutput, ListsOfNamesGetAListOfHexWhenAnyIsNotUtf8) {
  EXPECT_EQ(JsonNameListMember("files", {"a", "b"}), "\"files\": [\"a\", \"b\"]");
  EXPECT_EQ(JsonNameListMember("files", {}), "\"files\": []");
  EXPECT_EQ(JsonNameListMember("files", {"a", "\xE9"}),
            "\"files\": [\"a\", \"\\ufffd\"], \"files_hex\": [\"61\", \"e9\"]");
}

// What the writer writes, the reader of scan merge gives back byte for byte.
TEST(TextOutput, JsonReaderGivesBackTheExactName) {
  using quillo::parts::JsonValue;
  for (const NameCase& c : Names) {
    JsonValue object;
    std::string error, name;
    ASSERT_TRUE(quillo::parts::ParseJson("{" + JsonNameMember("file", c.bytes) + "}", object, error))
        << c.what << error;
    ASSERT_TRUE(quillo::parts::NameMember(object, "file", name)) << c.what;
    EXPECT_EQ(name, c.bytes) << c.what;
  }
  JsonValue bad;
  std::string error, name;
  for (const char* hex : {"6", "6g", "zz"}) {
    ASSERT_TRUE(quillo::parts::ParseJson(std::string("{\"file\": \"a\", \"file_hex\": \"") + hex + "\"}", bad, error));
    EXPECT_FALSE(quillo::parts::NameMember(bad, "file", name)) << hex;
    bad = {};
  }
}

}  // namespace
