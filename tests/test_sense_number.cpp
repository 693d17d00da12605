// The sense number read straight from an index line (index_sense_number,
// which getsearchsense uses) against the entry index_lookup builds: the
// same answer for every word and sense of the bundled indexes, for offsets
// a word does not have, and for malformed lines (which have no entry, even
// where the offset sought comes before the fault).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "owned.h"
#include "qx.h"
#include "sense_number.h"

namespace {

const std::string kDict = QX_BINARY_DIR "/dict";

// What index_lookup's entry says: -1 without an entry, else the 1-based
// place of offset among its senses, 0 when it is not one of them.
int entry_sense_number(const std::string &word, int pos, long offset) {
  qx::IndexPtr idx{index_lookup(word.c_str(), pos)};
  if (!idx) return -1;
  for (int k = 0; k < idx->numsenses; ++k)
    if (idx->offset[k] == offset) return k + 1;
  return 0;
}

TEST(SenseNumber, EveryBundledSenseAsTheEntrySays) {
  ASSERT_EQ(qxtest::open_db(kDict), 0);
  const char *const parts[] = {"", "noun", "verb", "adj", "adv"};
  int compared = 0;
  for (int pos = NOUN; pos <= ADV; ++pos) {
    std::ifstream in(kDict + "/" + parts[pos] + ".idx");
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == ' ') continue;
      const std::string word = line.substr(0, line.find(' '));
      qx::IndexPtr idx{index_lookup(word.c_str(), pos)};
      ASSERT_NE(idx, nullptr) << word;
      for (int k = 0; k < idx->numsenses; ++k) {
        ASSERT_EQ(qx::index_sense_number(word.c_str(), pos, idx->offset[k]),
                  entry_sense_number(word, pos, idx->offset[k]))
            << word;
        ++compared;
      }
      EXPECT_EQ(qx::index_sense_number(word.c_str(), pos, 1), 0) << word;
    }
  }
  EXPECT_GT(compared, 1000);
  EXPECT_EQ(qx::index_sense_number("zzzz_not_a_word", NOUN, 0), -1);
  EXPECT_EQ(qx::index_sense_number("", NOUN, 0), -1);
}

TEST(SenseNumber, MalformedLinesHaveNoEntry) {
  qxtest::TempDir dir;
  qxtest::write_db(dir.path(), {});
  // Each row: an index line, sought at offset 100.
  const std::vector<std::string> lines = {
      "a1 n 2 1 @ 2 0 100 200",   // well formed: sense 1
      "a2 n 2 1 @ 2 0 300 100",   // well formed: sense 2
      "a3 n 2 1 @ 2 0 300 400",   // well formed: not a sense
      "a4 n 2 1 @ 2 0 100 x",     // a later offset not a number
      "a5 n 2 1 @ 3 0 100 200",   // fewer offsets than counted
      "a6 n 2 9 @ 2 0 100 200",   // more pointer symbols than the line has
      "a7 n -2 1 @ 2 0 100 200",  // negative polysemy count
      "a8 n 2 1 @ 2 -1 100 200",  // negative tagged count
      "a9",                       // no part of speech
      "b1 n 2 0 2 0 100 100",     // the offset twice: the first place
      "b2 n 2 1 @ 2 0 100 -200",  // a negative offset after the match
      "b3 n 2 1 @ 2 0 0100 200",  // leading zero: the same number
  };
  std::string text;
  for (const std::string &l : lines) text += l + "\n";
  qxtest::write_file(dir.path(), "noun.idx", text);
  ASSERT_EQ(qxtest::open_db(dir.path()), 0);
  const int expected[] = {1, 2, 0, -1, -1, -1, -1, -1, -1, 1, -1, 1};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string word = lines[i].substr(0, lines[i].find(' '));
    EXPECT_EQ(qx::index_sense_number(word.c_str(), NOUN, 100),
              entry_sense_number(word, NOUN, 100))
        << lines[i];
    EXPECT_EQ(qx::index_sense_number(word.c_str(), NOUN, 100), expected[i])
        << lines[i];
  }
}

}  // namespace
