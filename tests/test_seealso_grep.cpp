// See-also lines, familiarity ratings and the compound search of an index
// file: which lemmas a word is accepted in, the event call every 2000
// lines, and the error when the index is not open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_suite.h"
#include "fixture.h"
#include "qx.h"
#include "search_text.h"

namespace {

// The last field of a pointer holds two digits for the source word and two for the target, 00
// meaning the whole synset: 0002 picks word 2 of the damp synset, and 0200 makes the soggy pointer
// leave word 2 of wet.
qxtest::Db seealso_db() {
  qxtest::Db db;
  db.data["adj"] = {
      {"wet",
       "@self 00 a 02 wet 0 soaked 0 003 ^ @moist a 0000 ^ @damp a 0002 ^ "
       "@soggy a 0200 | covered with liquid"},
      {"moist", "@self 00 a 01 moist 0 000 | a little wet"},
      {"damp", "@self 00 a 02 clammy 0 damp 0 000 | unpleasantly wet"},
      {"soggy", "@self 00 a 01 soggy 0 000 | soaked through"},
  };
  // damp lists the soggy synset before its own, so its own is sense 2. soggy has no index line,
  // which is why its item ends in #0.
  db.index["adj"] = {"moist a 1 0 1 0 @a:moist",
                     "damp a 2 0 2 0 @a:soggy @a:damp",
                     "clammy a 1 0 1 0 @a:damp"};
  // Near misses stand among the matches: bulldogged and hotdogs have letters on both sides of dog,
  // and do is shorter than the word sought.
  std::vector<std::string> nouns = {"bulldogged",      "dog",     "dog_days",
                                    "dog-ear",         "dogma",   "hot_dog",
                                    "hotdog",          "hotdogs", "dog_dog",
                                    "kick_the_bucket", "do"};
  for (const std::string &n : nouns)
    db.index["noun"].push_back(n + " n 1 0 1 0 @n:x");
  db.data["noun"] = {{"x", "@self 03 n 01 x 0 000 | a placeholder"}};
  return db;
}

class SeeAlsoGrep : public qxtest::DbSuite<seealso_db> {
 protected:
  // The result text and abortsearch outlive a test, so both are cleared before the next one.
  void SetUp() override {
    qx::result_reset();
    abortsearch = 0;
  }

  static std::string grep(const char *word) {
    qx::result_reset();
    qxgrep(word, NOUN);
    return qx::result_text();
  }
};

TEST_F(SeeAlsoGrep, SeeAlsoItemsShareOneLineWithSenseNumbers) {
  // From wet: moist (whole synset), damp (word 2 of its synset); soggy
  // leaves word 2 (soaked) and is skipped.
  Synset *wet = read_synset(ADJ, at("a:wet"), "wet");
  // Sense numbers must appear even with this flag at 0, and it must be 0 again when printseealso
  // returns.
  qxsnsflag = 0;
  printseealso(wet);
  EXPECT_EQ(std::string(qx::result_text()),
            "          Also See-> moist#1; damp#2\n");
  EXPECT_EQ(qxsnsflag, 0);
  free_synset(wet);

  qx::result_reset();
  Synset *soaked = read_synset(ADJ, at("a:wet"), "soaked");
  printseealso(soaked);
  EXPECT_EQ(std::string(qx::result_text()),
            "          Also See-> moist#1; damp#2; soggy#0\n");
  free_synset(soaked);

  qx::result_reset();
  Synset *moist = read_synset(ADJ, at("a:moist"), "moist");
  printseealso(moist);  // no see-also pointers: not even a line break
  EXPECT_STREQ(qx::result_text(), "");
  free_synset(moist);
}

TEST_F(SeeAlsoGrep, FamiliarityCategories) {
  struct Case {
    int count;
    const char *pos;
    const char *expected;
  };
  // The counts probe category edges: 4 is still uncommon but 5 common, and 32 very familiar but 33
  // extremely familiar.
  const Case cases[] = {
      {0, "n", "w used as a noun is extremely rare (polysemy count = 0)\n"},
      {1, "v", "w used as a verb is very rare (polysemy count = 1)\n"},
      {2, "s", "w used as an adjective is rare (polysemy count = 2)\n"},
      {4, "r", "w used as an adverb is uncommon (polysemy count = 4)\n"},
      {5, "n", "w used as a noun is common (polysemy count = 5)\n"},
      {16, "n", "w used as a noun is familiar (polysemy count = 16)\n"},
      {32, "n", "w used as a noun is very familiar (polysemy count = 32)\n"},
      {33, "n",
       "w used as a noun is extremely familiar (polysemy count = 33)\n"},
  };
  for (const Case &c : cases) {
    // These strings own the characters e points to, so they must live until freq_word returns.
    std::string wd = "w", pos = c.pos;
    IndexEntry e{};
    e.wd = wd.data();
    e.pos = pos.data();
    e.polycount = c.count;
    qx::result_reset();
    freq_word(&e);
    EXPECT_STREQ(qx::result_text(), c.expected);
  }
  freq_word(nullptr);
}

TEST_F(SeeAlsoGrep, CompoundAcceptsTheWordAtAnEndOrBetweenJoiners) {
  // Lemmas come in byte order, where - sorts before _ and _ before small letters, and each _ is
  // printed as a space.
  EXPECT_EQ(grep("dog"),
            "dog\ndog-ear\ndog days\ndog dog\ndogma\nhot dog\nhotdog\n");
  EXPECT_EQ(grep("kick the"), "kick the bucket\n");
  // The word is longer than every stored lemma; bulldogged, which is only its beginning, must not
  // match.
  EXPECT_EQ(grep("bulldogged_and_more"), "");
}

TEST_F(SeeAlsoGrep, EmptyWordListsEveryLemma) {
  std::string all = grep("");
  int lines = 0;
  for (char c : all) lines += c == '\n';
  EXPECT_EQ(lines, 11);
}

TEST_F(SeeAlsoGrep, IndexNotOpenIsReported) {
  qxtest::MessageCapture capture;
  FILE *saved = indexfps[ADV];
  indexfps[ADV] = nullptr;
  qxgrep("dog", ADV);
  // Restored before the assertions, because a failing ASSERT leaves the function at once and the
  // adverb index would stay missing for later tests.
  indexfps[ADV] = saved;
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0],
            "Quorvex library error: Can't perform compounds search because "
            "adv index file is not open\n");
  EXPECT_STREQ(qx::result_text(), "");
}

int grep_hook_calls = 0;

TEST(CompoundSearch, GivesTheHostControlEvery2000Lines) {
  qxtest::TempDir dir;
  qxtest::Db db;
  db.data["noun"] = {{"x", "@self 03 n 01 x 0 000 | a placeholder"}};
  // 4001 is 2 * 2000 + 1, the fewest counted lines that bring a third call. The numbers have equal
  // length, so w100000 sorts first.
  for (int i = 0; i < 4001; ++i)
    db.index["noun"].push_back("w" + std::to_string(100000 + i) +
                               " n 1 0 1 0 @n:x");
  db.index["noun"].push_back("a n 1 0 1 0 @n:x");  // shorter than the word
  qxtest::write_db(dir.path(), db);
  ASSERT_EQ(qxtest::open_db(dir.path()), 0);

  interface_doevents_func = [] {
    ++grep_hook_calls;
    return 0;
  };
  qx::result_reset();
  qxgrep("w1", NOUN);
  EXPECT_EQ(grep_hook_calls, 3);  // counted lines 1, 2001 and 4001

  // Interrupted at the first call: only the first lemma was written.
  interface_doevents_func = [] {
    abortsearch = 1;
    return 0;
  };
  qx::result_reset();
  qxgrep("w1", NOUN);
  EXPECT_STREQ(qx::result_text(), "w100000\n");
  // The hook and the flag are global; left set, they would interrupt searches in later tests.
  interface_doevents_func = nullptr;
  abortsearch = 0;
}

}  // namespace
