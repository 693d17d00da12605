// Base forms: strend and wordbase, the exception iterator exc_lookup, and
// morphword's order of stages and rules, including a database with one
// exception file missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "db_suite.h"
#include "fixture.h"
#include "qx.h"

namespace {

std::string str(const char *s) { return s ? s : "<null>"; }

qxtest::Db morph_db() {
  qxtest::Db db;
  db.index["noun"] = {
      "dog n 1 0 1 0 00000000",    "box n 1 0 1 0 00000000",
      "fox n 1 0 1 0 00000000",    "foxe n 1 0 1 0 00000000",
      "spoon n 1 0 1 0 00000000",  "cup n 1 0 1 0 00000000",
      "glas n 1 0 1 0 00000000",   "a n 1 0 1 0 00000000",
      "church n 1 0 1 0 00000000", "bus n 1 0 1 0 00000000",
  };
  db.index["verb"] = {
      "go v 1 0 1 0 00000000",   "doe v 1 0 1 0 00000000",
      "do v 1 0 1 0 00000000",   "fly v 1 0 1 0 00000000",
      "bake v 1 0 1 0 00000000", "walk v 1 0 1 0 00000000",
  };
  db.index["adj"] = {"large a 1 0 1 0 00000000", "big a 1 0 1 0 00000000",
                     "good a 1 0 1 0 00000000"};
  db.exc["noun"] = {"ax axle", "geese Goose", "mice mouse", "grass grassland"};
  db.exc["verb"] = {"ran run", "went go"};
  db.exc["adj"] = {"better good well", "worse  bad   ill", "lonely   ",
                   "keyonly", "longform " + std::string(300, 'f')};
  db.exc["adv"] = {"best well"};
  return db;
}

class MorphTest : public qxtest::DbSuite<morph_db> {};

TEST(Strend, EndingMustBeShorterThanTheWord) {
  const struct {
    const char *word, *ending;
    int result;
  } cases[] = {
      {"dogs", "s", 1},     {"s", "s", 0},   {"ful", "ful", 0},
      {"cupful", "ful", 1}, {"dog", "s", 0}, {"glass", "ss", 1},
      {"a", "", 1},         {"", "", 0},     {"es", "ses", 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(strend(c.word, c.ending), c.result)
        << c.word << " / " << c.ending;
}

TEST(Wordbase, AppliesOneRuleWhenItsEndingMatches) {
  const struct {
    const char *word;
    int rule;
    const char *result;
  } cases[] = {
      {"boxes", 0, "boxe"},
      {"boxes", 2, "box"},
      {"dog", 2, "dog"},
      {"flies", 7, "fly"},
      {"ies", 7, "ies"},
      {"running", 13, "runn"},
      {"baking", 12, "bake"},
      {"larger", 16, "large"},
      {"dog", 99, "dog"},
      {"dog", -1, "dog"},
      {"", 0, ""},
  };
  for (const auto &c : cases)
    EXPECT_STREQ(wordbase(c.word, c.rule), c.result)
        << c.word << " rule " << c.rule;
}

TEST_F(MorphTest, RulesInTableOrderFirstIndexedWins) {
  const struct {
    const char *word;
    int pos;
    const char *base;
  } cases[] = {
      {"dogs", NOUN, "dog"},
      {"boxes", NOUN, "box"},   // boxe (rule 0) is not indexed
      {"foxes", NOUN, "foxe"},  // rule 0 is tried before rule 2
      {"churches", NOUN, "church"},
      {"buses", NOUN, "bus"},
      {"spoonsful", NOUN, "spoonful"},  // spoons -> spoon, "ful" put back
      {"cupful", NOUN, nullptr},        // cup takes no rule
      {"ful", NOUN, nullptr},
      {"glass", NOUN, nullptr},  // ends in "ss"
      {"as", NOUN, nullptr},     // shorter than 3
      {"Dogs", NOUN, "dog"},     // the candidate is lowered
      {"goes", VERB, "go"},      // goe, goe, then go
      {"does", VERB, "doe"},     // doe comes first
      {"flies", VERB, "fly"},
      {"baked", VERB, "bake"},
      {"walking", VERB, "walk"},
      {"larger", ADJ, "large"},
      {"bigger", ADJ, nullptr},   // no rule undoubles a consonant
      {"fastest", ADV, nullptr},  // adverbs have no rules
      {"dog", NOUN, nullptr},
      {nullptr, NOUN, nullptr},
      {"dogs", 0, nullptr},
      {"dogs", 5, nullptr},
  };
  for (const auto &c : cases)
    EXPECT_EQ(str(morphword(c.word, c.pos)), str(c.base))
        << str(c.word) << " pos " << c.pos;
}

TEST_F(MorphTest, ExceptionsComeFirstAndAreNotChecked) {
  const struct {
    const char *word;
    int pos;
    const char *base;
  } cases[] = {
      {"ax", NOUN, "axle"},          // shorter than 3 but listed
      {"grass", NOUN, "grassland"},  // ends in "ss" but listed
      {"mice", NOUN, "mouse"},       // not in the index: still returned
      {"geese", NOUN, "Goose"},      // exactly as stored
      {"ran", VERB, "run"},
      {"better", ADJ, "good"},  // only the first of two
      {"best", ADV, "well"},
      {"Ran", VERB, nullptr},  // the exception key is matched exactly
      {"ran", NOUN, nullptr},  // lists are per part of speech
  };
  for (const auto &c : cases)
    EXPECT_EQ(str(morphword(c.word, c.pos)), str(c.base)) << c.word;
}

TEST_F(MorphTest, NextCallEmptiesTheRuleResult) {
  const char *first = morphword("dogs", NOUN);
  ASSERT_STREQ(first, "dog");
  EXPECT_EQ(morphword(nullptr, NOUN), nullptr);
  EXPECT_STREQ(first, "");
}

TEST_F(MorphTest, OverlongWordsAreNotReduced) {
  std::string word(300, 'a');
  word += "s";
  EXPECT_EQ(morphword(word.c_str(), NOUN), nullptr);
  EXPECT_EQ(exc_lookup(word.c_str(), NOUN), nullptr);
  EXPECT_STREQ(wordbase(word.c_str(), 0), "");
}

std::vector<std::string> all_bases(const char *word, int pos) {
  std::vector<std::string> out;
  for (const char *b = exc_lookup(word, pos); b; b = exc_lookup(nullptr, pos))
    out.emplace_back(b);
  return out;
}

TEST_F(MorphTest, ExceptionIteratorYieldsEveryBaseForm) {
  using Forms = std::vector<std::string>;
  EXPECT_EQ(all_bases("better", ADJ), (Forms{"good", "well"}));
  EXPECT_EQ(all_bases("worse", ADJ), (Forms{"bad", "ill"}));  // runs of blanks
  EXPECT_EQ(all_bases("lonely", ADJ), Forms{});    // blanks after the key only
  EXPECT_EQ(all_bases("keyonly", ADJ), Forms{});   // no blank at all
  EXPECT_EQ(all_bases("longform", ADJ), Forms{});  // too long to hold whole
  EXPECT_EQ(all_bases("nothing", ADJ), Forms{});
  EXPECT_EQ(all_bases("", ADJ), Forms{});
  EXPECT_EQ(exc_lookup("better", 0), nullptr);
  EXPECT_EQ(exc_lookup("better", 5), nullptr);
}

TEST_F(MorphTest, ExceptionIteratorEndsAndRestarts) {
  EXPECT_STREQ(exc_lookup("better", ADJ), "good");
  // A word without a line ends the iteration under way.
  EXPECT_EQ(exc_lookup("nothing", ADJ), nullptr);
  EXPECT_EQ(exc_lookup(nullptr, ADJ), nullptr);

  // morphword leaves the iteration at its first base form.
  EXPECT_STREQ(morphword("better", ADJ), "good");
  EXPECT_STREQ(exc_lookup(nullptr, ADJ), "well");
  EXPECT_EQ(exc_lookup(nullptr, ADJ), nullptr);
  EXPECT_EQ(exc_lookup(nullptr, ADJ), nullptr);
}

// A database whose verb exception file is missing.
class MorphMissingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qxtest::write_db(dir_.path(), morph_db());
    std::remove(dir_.file("verb.exc").c_str());
    qxtest::MessageCapture capture;
    EXPECT_EQ(qxtest::open_db(dir_.path()), -1);
  }
  qxtest::TempDir dir_;
};

TEST_F(MorphMissingFileTest, OtherListsStillServe) {
  EXPECT_EQ(morphword("ran", VERB), nullptr);  // no list, no rule
  EXPECT_STREQ(morphword("goes", VERB), "go");
  EXPECT_STREQ(morphword("mice", NOUN), "mouse");
  EXPECT_STREQ(morphword("better", ADJ), "good");
}

}  // namespace
