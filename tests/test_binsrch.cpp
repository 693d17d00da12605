// Sorted-file search: bin_search on hand-made files (first, last, absent,
// prefix and empty keys, header lines, edge files), against a linear scan
// of generated files, and after an edit of a file searched many times.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fixture.h"
#include "qx.h"
#include "records.h"

namespace {

using qxtest::File;

File open_text(const qxtest::TempDir &dir, const std::string &text) {
  const std::string path = qxtest::write_file(dir.path(), "sorted", text);
  return File(std::fopen(path.c_str(), "r"));
}

// The result as a string, or "<null>".
std::string found(const char *key, FILE *fp) {
  const char *line = bin_search(key, fp);
  return line ? std::string(line) : "<null>";
}

const char kFile[] =
    "  1 header lines begin with a blank\n"
    "  2 and so have the empty key\n"
    "apple a fruit\n"
    "bee an insect\n"
    "beef meat\n"
    "cat a pet\n"
    "dog another pet\n"
    "zebra striped\n"
    "\xC3\xA9t\xC3\xA9 summer\n";  // bytes above 127 sort after ASCII

TEST(BinSearch, FindsKeysOfAHandMadeFile) {
  qxtest::TempDir dir;
  File fp = open_text(dir, kFile);
  const struct {
    const char *key;
    const char *line;
  } cases[] = {
      {"apple", "apple a fruit\n"},  // first keyed line, after the headers
      {"bee", "bee an insect\n"},
      {"beef", "beef meat\n"},
      {"cat", "cat a pet\n"},
      {"zebra", "zebra striped\n"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9 summer\n"},  // last line
      {"aardvark", "<null>"},                               // before every key
      {"zz", "<null>"},                                     // after every key
      {"be", "<null>"},     // proper prefix of a key
      {"beefy", "<null>"},  // a key is a proper prefix of it
      {"Cat", "<null>"},    // case counts
      {"cat a", "<null>"},  // a key never holds the blank
      {"1", "<null>"},      // header text is not a key
  };
  for (const auto &c : cases)
    EXPECT_EQ(found(c.key, fp.get()), c.line) << c.key;
}

TEST(BinSearch, FirstLineIsReachedThroughProbeOne) {
  qxtest::TempDir dir;
  const struct {
    const char *text, *first, *second;
  } cases[] = {
      {"a 1\nb 2\n", "a 1\n", "b 2\n"},
      {"ab 1\nb 2\n", "ab 1\n", "b 2\n"},
      {"a\nbcdefgh 2\n", "a\n", "bcdefgh 2\n"},
      {"a 1\nb 2\nc 3\nd 4\n", "a 1\n", "b 2\n"},
  };
  for (const auto &c : cases) {
    File fp = open_text(dir, c.text);
    const std::string first(c.first), second(c.second);
    EXPECT_EQ(
        found(first.substr(0, first.find_first_of(" \n")).c_str(), fp.get()),
        first);
    EXPECT_EQ(
        found(second.substr(0, second.find_first_of(" \n")).c_str(), fp.get()),
        second);
  }
}

TEST(BinSearch, EdgeFiles) {
  qxtest::TempDir dir;
  const struct {
    std::string text;
    const char *key;
    const char *line;
  } cases[] = {
      {"", "a", "<null>"},
      {"", "", "<null>"},
      {"a", "a", "<null>"},  // fewer than two bytes: never probed
      {"\n", "", "<null>"},
      {"ab", "ab", "ab"},  // one line without its newline
      {"abc def", "abc", "abc def"},
      {"a 1\nb 2", "b", "b 2"},  // last line without its newline
      {"a 1\nb 2", "a", "a 1\n"},
      {"one\ntwo\n", "two", "two\n"},  // no blank: the whole line is the key
      {"one\ntwo\n", "tw", "<null>"},
      {"a 1\r\nb 2\r\n", "b", "b 2\r\n"},  // CRLF: the key ends at the blank
      {"a\r\nb\r\n", "b", "<null>"},       // ... or keeps its "\r"
      {"a\r\nb\r\n", "b\r", "b\r\n"},
      {"", "x", "<null>"},
  };
  for (const auto &c : cases) {
    File fp = open_text(dir, c.text);
    EXPECT_EQ(found(c.key, fp.get()), c.line) << c.text;
  }
  File fp = open_text(dir, "");
  EXPECT_EQ(bin_search(nullptr, fp.get()), nullptr);
  EXPECT_EQ(bin_search("a", nullptr), nullptr);
}

TEST(BinSearch, EmptyKeyIsNotFoundWithoutEmptyKeyedLines) {
  qxtest::TempDir dir;
  File fp = open_text(dir, "a 1\nb 2\nc 3\n");
  EXPECT_EQ(found("", fp.get()), "<null>");
}

TEST(BinSearch, NulBytesDoNotStopTheSearch) {
  qxtest::TempDir dir;
  // Sorted as bytes: the line of NULs has the smallest key.
  const std::string text = std::string("\0\0\0\n", 4) + "a 1\nm 2\n" +
                           std::string("n\0x 3\n", 6) + "z 4\n";
  File fp = open_text(dir, text);
  EXPECT_EQ(found("a", fp.get()), "a 1\n");
  EXPECT_EQ(found("m", fp.get()), "m 2\n");
  EXPECT_EQ(found("n", fp.get()), "<null>");  // its key holds a NUL: "n\0x"
  EXPECT_EQ(found("z", fp.get()), "z 4\n");
}

// A line of 8192 bytes or more keeps its first 8191 bytes in the buffer;
// the rest is discarded, so the neighbours are still found.
TEST(BinSearch, OverLongLines) {
  qxtest::TempDir dir;
  const std::string long_tail(20000, 'x');
  const std::string long_key(9000, 'k');  // a key cut by the line limit
  const std::string text = "a 1\nb " + long_tail + "\nc 2\n" + long_key +
                           "\nl 3\n" + "m " + std::string(8185, 'y') +
                           "\nz 4\n";
  File fp = open_text(dir, text);
  EXPECT_EQ(found("a", fp.get()), "a 1\n");
  const std::string b = found("b", fp.get());
  EXPECT_EQ(b.size(), QX_SORTLINE - 1u);
  EXPECT_EQ(b.substr(0, 4), "b xx");
  EXPECT_EQ(found("c", fp.get()), "c 2\n");
  EXPECT_EQ(found(long_key.substr(0, 8191).c_str(), fp.get()), "<null>");
  EXPECT_EQ(found(long_key.c_str(), fp.get()), "<null>");
  EXPECT_EQ(found("l", fp.get()), "l 3\n");
  // 8187 bytes with its newline: still within the limit, kept whole.
  EXPECT_EQ(found("m", fp.get()), "m " + std::string(8185, 'y') + "\n");
  EXPECT_EQ(found("z", fp.get()), "z 4\n");
}

// Keys are compared in the line buffer, so a key of 1024 bytes or more
// that fits a line is still compared whole.
TEST(BinSearch, LongKeysCompareWhole) {
  qxtest::TempDir dir;
  const std::string k1(2000, 'k');
  const std::string k2 = k1 + "k";
  File fp = open_text(dir, "a 1\n" + k1 + " one\n" + k2 + " two\nz 2\n");
  EXPECT_EQ(found(k1.c_str(), fp.get()), k1 + " one\n");
  EXPECT_EQ(found(k2.c_str(), fp.get()), k2 + " two\n");
  EXPECT_EQ(found(std::string(1500, 'k').c_str(), fp.get()), "<null>");
}

// Generated files: every present key is found with its whole line, and
// absent keys are not, whatever the line lengths and header lines.
TEST(BinSearch, AgreesWithALinearScan) {
  qxtest::TempDir dir;
  std::mt19937 rng(20240611);
  const std::string letters = "abcd";
  auto random_key = [&](std::size_t max_len) {
    std::string k;
    const std::size_t len = 1 + rng() % max_len;
    for (std::size_t i = 0; i < len; ++i) k += letters[rng() % letters.size()];
    return k;
  };
  for (int round = 0; round < 150; ++round) {
    std::vector<std::string> keys;
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) keys.push_back(random_key(5));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::string text;
    const int headers = static_cast<int>(rng() % 3);
    for (int i = 0; i < headers; ++i)
      text += "  header " + std::to_string(i) + "\n";
    std::vector<std::string> lines;
    for (const std::string &k : keys) {
      lines.push_back(k + " " + std::string(rng() % 30, 'v') + "\n");
      text += lines.back();
    }
    File fp = open_text(dir, text);
    for (std::size_t i = 0; i < keys.size(); ++i)
      ASSERT_EQ(found(keys[i].c_str(), fp.get()), lines[i]) << text;
    for (int probe = 0; probe < 20; ++probe) {
      const std::string k = random_key(6);
      const bool present = std::binary_search(keys.begin(), keys.end(), k);
      ASSERT_EQ(bin_search(k.c_str(), fp.get()) != nullptr, present)
          << k << "\n"
          << text;
    }
  }
}

// A file searched often enough for its map to remember the keys its probes
// met, then edited through another stream of this process: every line has
// moved, and each key is found (or not) as in the edited file.
TEST(BinSearch, EditAfterManySearchesIsSeen) {
  qxtest::TempDir dir;
  std::vector<std::string> keys;
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "w%05d", 2 * i);
    keys.emplace_back(key);
    text += keys.back() + " old\n";
  }
  const std::string path = qxtest::write_file(dir.path(), "sorted", text);
  File fp(std::fopen(path.c_str(), "r"));
  for (int round = 0; round < 2; ++round)
    for (const std::string &k : keys)
      ASSERT_NE(bin_search(k.c_str(), fp.get()), nullptr);
  {
    File writer(std::fopen(path.c_str(), "r+"));
    ASSERT_NE(insert_line("w00001 new\n", "w00001", writer.get()), nullptr);
  }
  EXPECT_EQ(found("w00001", fp.get()), "w00001 new\n");
  for (const std::string &k : keys)
    ASSERT_EQ(found(k.c_str(), fp.get()), k + " old\n");
  EXPECT_EQ(found("w00003", fp.get()), "<null>");
}

}  // namespace
