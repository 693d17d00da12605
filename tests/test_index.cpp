// Index entries: index_lookup on good and malformed lines, both releases'
// line formats, and the spelling-variant iterator getindex.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_suite.h"
#include "fixture.h"
#include "qx.h"

namespace {

qxtest::Db index_db() {
  qxtest::Db db;
  db.data["noun"] = {
      {"a", "@self 03 n 01 a 0 000 | first"},
      {"b", "@self 03 n 01 b 0 000 | second"},
  };
  db.index["noun"] = {
      "dog n 2 2 @ ~ 2 1 @n:a @n:b", "bare n 1 0 1 0 @n:a", "nosense n 0 0 0 0",
      "ice_cream n 1 0 1 0 @n:a", "ice-cream n 1 0 1 0 @n:b",
      "icecream n 1 0 1 0 @n:a", "st.john n 1 0 1 0 @n:a",
      "stjohn n 1 0 1 0 @n:b", "st-john n 1 0 1 0 @n:b", "x.y-z n 1 0 1 0 @n:a",
      "x.y_z n 1 0 1 0 @n:a", "x.yz n 1 0 1 0 @n:a", "xy-z n 1 0 1 0 @n:a",
      "big n 1 0 1 0 @n:a", "old15 n 1 0 2 @n:a @n:b",
      std::string(255, 'w') + " n 1 0 1 0 @n:a",
      // Malformed lines, each followed by a good one that must stay intact.
      "m1 n 1 0 3 0 @n:a @n:b",        // fewer offsets than announced
      "m2 n 1 x 1 0 @n:a",             // non-numeric pointer count
      "m3 n 1 0 -1 0",                 // negative sense count
      "m4 n 1 0 99999999999 0 @n:a",   // huge sense count
      "m5 n 1 2000000000 @ 1 0 @n:a",  // more pointers than tokens
      "m6 n 1 0 1 0 12ab",             // non-numeric offset
      "m7 n 1 0 1 0 -5",               // negative offset
      "m8 n 1 0 1",                    // ends before the tagged count
      "m9 n",                          // ends after the part of speech
      "ma n one 0 1 0 @n:a",           // non-numeric polysemy count
      "mb n 1 0 1 x @n:a",             // non-numeric tagged count
  };
  return db;
}

class IndexTest : public qxtest::DbSuite<index_db> {
 protected:
  // The words of every entry getindex yields for word, freeing each.
  static std::vector<std::string> variants(std::string &word, int pos = NOUN) {
    std::vector<std::string> out;
    for (IndexEntry *idx = getindex(word.data(), pos); idx;
         idx = getindex(nullptr, pos)) {
      out.emplace_back(idx->wd);
      free_index(idx);
    }
    return out;
  }
};

TEST_F(IndexTest, ReadsEveryFieldOfALine) {
  IndexEntry *idx = index_lookup("dog", NOUN);
  ASSERT_NE(idx, nullptr);
  EXPECT_STREQ(idx->wd, "dog");
  EXPECT_STREQ(idx->pos, "n");
  EXPECT_EQ(idx->polycount, 2);
  ASSERT_EQ(idx->numptruse, 2);
  EXPECT_EQ(idx->ptruse[0], HYPERNYMPTR);
  EXPECT_EQ(idx->ptruse[1], HYPOPTR);
  EXPECT_EQ(idx->taggedsenses, 1);
  ASSERT_EQ(idx->numsenses, 2);
  EXPECT_EQ(idx->offset[0], at("n:a"));
  EXPECT_EQ(idx->offset[1], at("n:b"));
  free_index(idx);
}

TEST_F(IndexTest, EntryWithoutPointersOrSenses) {
  IndexEntry *idx = index_lookup("bare", NOUN);
  ASSERT_NE(idx, nullptr);
  EXPECT_EQ(idx->numptruse, 0);
  EXPECT_EQ(idx->ptruse, nullptr);
  free_index(idx);

  idx = index_lookup("nosense", NOUN);
  ASSERT_NE(idx, nullptr);
  EXPECT_EQ(idx->numsenses, 0);
  EXPECT_NE(idx->offset, nullptr);
  free_index(idx);
}

TEST_F(IndexTest, LookupIsExact) {
  for (const char *word : {"Dog", "do", "dogs", "", "dog n"})
    EXPECT_EQ(index_lookup(word, NOUN), nullptr) << word;
  EXPECT_EQ(index_lookup(nullptr, NOUN), nullptr);
  EXPECT_EQ(index_lookup("dog", VERB), nullptr);  // empty verb index
  EXPECT_EQ(index_lookup("dog", 0), nullptr);
  EXPECT_EQ(index_lookup("dog", 6), nullptr);
}

TEST_F(IndexTest, OlderReleaseLinesHaveNoTaggedCount) {
  const char *saved = qxrelease;
  qxrelease = "1.5";
  IndexEntry *idx = index_lookup("old15", NOUN);
  qxrelease = saved;
  ASSERT_NE(idx, nullptr);
  EXPECT_EQ(idx->taggedsenses, -1);
  ASSERT_EQ(idx->numsenses, 2);
  EXPECT_EQ(idx->offset[0], at("n:a"));
  EXPECT_EQ(idx->offset[1], at("n:b"));
  free_index(idx);
  // Read as a release 1.6 line, the same text lacks one offset.
  EXPECT_EQ(index_lookup("old15", NOUN), nullptr);
}

TEST_F(IndexTest, MalformedLinesGiveNull) {
  for (const char *word :
       {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "ma", "mb"})
    EXPECT_EQ(index_lookup(word, NOUN), nullptr) << word;
  // Their neighbours are unaffected.
  IndexEntry *idx = index_lookup("nosense", NOUN);
  ASSERT_NE(idx, nullptr);
  EXPECT_STREQ(idx->wd, "nosense");
  free_index(idx);
}

TEST_F(IndexTest, WordLengthLimit) {
  std::string longest(255, 'w');
  IndexEntry *idx = index_lookup(longest.c_str(), NOUN);
  ASSERT_NE(idx, nullptr);
  EXPECT_EQ(std::string(idx->wd), longest);
  free_index(idx);

  std::string too_long(256, 'w');
  EXPECT_EQ(index_lookup(too_long.c_str(), NOUN), nullptr);
  std::string huge(100000, 'w');
  EXPECT_EQ(getindex(huge.data(), NOUN), nullptr);
  EXPECT_EQ(getindex(nullptr, NOUN), nullptr);
}

TEST_F(IndexTest, ClosedIndexIsReported) {
  FILE *saved = indexfps[VERB];
  indexfps[VERB] = nullptr;
  qxtest::MessageCapture capture;
  EXPECT_EQ(index_lookup("dog", VERB), nullptr);
  indexfps[VERB] = saved;
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0],
            "Quorvex library error: verb indexfile not open\n");
}

TEST_F(IndexTest, VariantsComeInOrderEachOnce) {
  const struct {
    const char *input;
    const char *lowered;
    std::vector<std::string> found;
  } cases[] = {
      // Underscore to hyphen, then removal; variants 2 and 4 equal the word.
      {"Ice_Cream", "ice_cream", {"ice_cream", "ice-cream", "icecream"}},
      // Only the period variant differs; st-john is never tried.
      {"St.John", "st.john", {"st.john", "stjohn"}},
      // All five variants differ.
      {"X.Y-Z", "x.y-z", {"x.y-z", "x.y_z", "x.yz", "xy-z"}},
      // The word itself need not be indexed.
      {"ice cream", "ice cream", {}},
      {"icecream", "icecream", {"icecream"}},
      // A position marker is cut off.
      {"big(a)", "big", {"big"}},
      {"BIG(p) lot", "big", {"big"}},
  };
  for (const auto &c : cases) {
    std::string word = c.input;
    EXPECT_EQ(variants(word), c.found) << c.input;
    EXPECT_STREQ(word.c_str(), c.lowered) << c.input;
  }
}

TEST_F(IndexTest, VariantsOfAnotherSpelling) {
  std::string word = "ice-cream";
  // ice_cream is variant 2 here and comes after the word itself.
  EXPECT_EQ(variants(word),
            (std::vector<std::string>{"ice-cream", "ice_cream", "icecream"}));
}

TEST_F(IndexTest, IterationEndsAndStaysEnded) {
  std::string word = "big";
  IndexEntry *idx = getindex(word.data(), NOUN);
  ASSERT_NE(idx, nullptr);
  free_index(idx);
  EXPECT_EQ(getindex(nullptr, NOUN), nullptr);
  EXPECT_EQ(getindex(nullptr, NOUN), nullptr);
}

TEST_F(IndexTest, NewStringAbandonsTheOldIteration) {
  std::string first = "ice_cream", second = "dog";
  IndexEntry *idx = getindex(first.data(), NOUN);
  ASSERT_NE(idx, nullptr);
  free_index(idx);
  // Two entries of ice_cream are still pending; restarting releases them
  // (the sanitizer build reports a leak otherwise) and forgets them.
  idx = getindex(second.data(), NOUN);
  ASSERT_NE(idx, nullptr);
  EXPECT_STREQ(idx->wd, "dog");
  free_index(idx);
  EXPECT_EQ(getindex(nullptr, NOUN), nullptr);
}

}  // namespace
