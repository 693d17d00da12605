// bin_search answered from the table of a mapped file's lines in key order:
// on hand-made files it gives the result and leaves the line buffer exactly
// as the probes over a stream that is not mapped do, for every key and near
// miss; it stays out of files it could not answer for, and it is dropped
// when the file is edited.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "binsrch_map.h"
#include "binsrch_order.h"
#include "fixture.h"
#include "qx.h"
#include "qxinternal.h"
#include "records.h"

namespace {

using qxtest::File;

// A file's lines' keys and, for each, keys just before and after it and
// ones that share its first eight bytes.
std::vector<std::string> keys_and_misses(const std::string &text) {
  std::vector<std::string> out = {"\x01",       "\xff\xff", "a",
                                  "zzzzzzzzzz", "n",        "n\x01x"};
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    const std::string key = line.substr(0, line.find(' '));
    if (!key.empty() && key.find('\0') == std::string::npos) {
      out.push_back(key);
      out.push_back(key + "a");
      out.push_back(key + " ");
      out.push_back(key.substr(0, key.size() - 1));
      std::string after = key;
      after.back() = static_cast<char>(after.back() + 1);
      out.push_back(after);
    }
    at = end + 1;
  }
  std::erase(out, std::string());
  return out;
}

// The table needs the map and the in-memory tables.
bool tables_on() {
  const char *no_mmap = std::getenv("QX_NO_MMAP");
  return !qx::memcache_disabled() &&
         (no_mmap == nullptr || no_mmap[0] == '\0' ||
          std::string(no_mmap) == "0");
}

// What bin_search gives and leaves in its buffer.
struct Answer {
  bool found;
  std::string buffer;
  bool operator==(const Answer &) const = default;
};

Answer search(const std::string &key, FILE *fp) {
  const bool found = bin_search(key.c_str(), fp) != nullptr;
  return {found, qx::ctx().bin_line};
}

// The stream over a copy of the bytes that no map serves.
struct PlainStream {
  std::string bytes;
  FILE *fp;
  explicit PlainStream(std::string text)
      : bytes(std::move(text)), fp(fmemopen(bytes.data(), bytes.size(), "r")) {}
  ~PlainStream() { std::fclose(fp); }
};

// Asks the mapped file often enough to have its table built (a context's
// first calls never look for one).
void warm(FILE *fp, const std::string &text) {
  for (std::size_t i = 0; i <= 8192 + text.size() / 64 + 1; ++i)
    bin_search("a", fp);
}

std::string many_lines(const std::string &stem, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    char key[64];
    std::snprintf(key, sizeof key, "%s%05d", stem.c_str(), i * 3);
    text += std::string(key) + " n 1 0 1 0 00000000\n";
  }
  return text;
}

// Searches every key of text (and keys just beside them) in a mapped file
// warmed up until it has its table, and in a stream that is not mapped:
// the answers and the lines left must agree. `answered` says whether the
// table is expected to answer for this file or leave it to the probes.
void check_file(const char *what, const std::string &text, bool answered) {
  qxtest::TempDir dir;
  const std::string path = qxtest::write_file(dir.path(), "sorted", text);
  File mapped(std::fopen(path.c_str(), "r"));
  PlainStream plain(text);
  warm(mapped.get(), text);
  bool found = false;
  EXPECT_EQ(qx::search_ordered(mapped.get(), "a", qx::ctx().bin_line, found),
            answered)
      << what << ": whether the table answers";
  for (const std::string &key : keys_and_misses(text))
    ASSERT_EQ(search(key, mapped.get()), search(key, plain.fp))
        << what << ", key '" << key << "'";
}

TEST(BinSearchOrder, AnswersAndLeavesTheBufferAsTheProbes) {
  if (!tables_on()) GTEST_SKIP() << "no maps or no tables";
  const std::string shared(40, 'p');  // 40 keys share their first 8 bytes
  const struct {
    const char *what;
    std::string text;
  } cases[] = {
      {"many keys", many_lines("w", 3000)},
      {"notice lines first", "  1 notice\n  2 more\n" + many_lines("k", 500)},
      {"an empty first line", "\n" + many_lines("e", 500)},
      {"one prefix for many keys", many_lines(shared, 200)},
      {"no final newline", many_lines("n", 400) + "zz last"},
      {"keys without a blank", "alpha\nbeta\ngamma\n" + many_lines("x", 300)},
      {"bytes above 127", many_lines("b", 300) + "\xC3\xA9t\xC3\xA9 summer\n"},
      {"two lines", "a 1\nb 2\n"},
      {"a key holding a NUL",  // "n\0": its prefix is also that of "n"
       many_lines("m", 300) + std::string("n\0 3\n", 5) + "z 4\n"},
  };
  for (const auto &c : cases) check_file(c.what, c.text, true);
}

TEST(BinSearchOrder, LeavesFilesItCannotAnswerForToTheProbes) {
  if (!tables_on()) GTEST_SKIP() << "no maps or no tables";
  const struct {
    const char *what;
    std::string text;
  } cases[] = {
      {"keys out of order", many_lines("b", 300) + "a 1\n"},
      {"a key twice", many_lines("c", 300) + "c00897 again\n"},
      {"an empty key after a word", many_lines("d", 300) + "\n"},
      {"a line as long as a probe keeps",
       many_lines("e", 300) + "f " + std::string(QX_SORTLINE, 'x') + "\n"},
  };
  for (const auto &c : cases) check_file(c.what, c.text, false);
}

TEST(BinSearchOrder, TableIsDroppedWhenTheFileIsEdited) {
  if (!tables_on()) GTEST_SKIP() << "no maps or no tables";
  qxtest::TempDir dir;
  const std::string text = many_lines("w", 2000);
  const std::string path = qxtest::write_file(dir.path(), "sorted", text);
  File mapped(std::fopen(path.c_str(), "r"));
  warm(mapped.get(), text);
  ASSERT_EQ(search("w00001", mapped.get()).found, false);
  bool found = false;
  ASSERT_TRUE(qx::search_ordered(mapped.get(), "a", qx::ctx().bin_line, found));
  {
    File writer(std::fopen(path.c_str(), "r+"));
    ASSERT_NE(insert_line("w00001 new\n", "w00001", writer.get()), nullptr);
  }
  // The edit is seen at once, and the table is made anew only later.
  EXPECT_FALSE(
      qx::search_ordered(mapped.get(), "a", qx::ctx().bin_line, found));
  EXPECT_EQ(search("w00001", mapped.get()).buffer, "w00001 new\n");
  warm(mapped.get(), text);
  PlainStream plain(qxtest::read_file(path));
  for (const std::string &key : keys_and_misses(plain.bytes))
    ASSERT_EQ(search(key, mapped.get()), search(key, plain.fp)) << key;
}

}  // namespace
