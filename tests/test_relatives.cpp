// The sister, twin and verb-group rules and the exception test of the noun
// grouping: which senses each rule joins, exception pairs and their
// lookup under the smaller offset, chaining past an exception, the word
// table, the assertions, and the limits of the sets and of the exception
// file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "db_suite.h"
#include "fixture.h"
#include "grouping.h"
#include "qx.h"

namespace {

using qxtest::Groups;
using qxtest::hyper;
using qxtest::noun_groups;
using Words = std::vector<std::string>;

std::string synset(const Words &words, const Words &ptrs,
                   const std::string &gloss = "a sense") {
  return qxtest::synset('n', words, ptrs, gloss);
}

// Adds a word whose senses are the given synsets, labelled word0, word1...
void add_word_senses(qxtest::Db &db, const std::string &word,
                     const std::vector<std::string> &lines) {
  Words labels;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    labels.push_back(word + std::to_string(k));
    db.data["noun"].push_back({labels.back(), lines[k]});
  }
  db.index["noun"].push_back(qxtest::index_line(word, 'n', labels));
}

qxtest::Db relatives_db() {
  qxtest::Db db;
  db.data["noun"] = {{"pad", synset({"pad"}, {})}};
  for (const char *h : {"ha", "hb", "hc", "hd"})
    db.data["noun"].push_back({h, synset({h}, {})});
  add_word_senses(db, "sister",
                  {synset({"sister"}, {hyper("ha")}),
                   synset({"sister"}, {hyper("hc"), hyper("ha")}),
                   synset({"sister"}, {hyper("hd")})});
  add_word_senses(db, "two",
                  {synset({"two", "x1", "x2", "x3"}, {}),
                   synset({"two", "x1", "y2", "y3"}, {})});
  add_word_senses(db, "three",
                  {synset({"three", "Alpha", "beta(a)", "g0"}, {}),
                   synset({"THREE", "alpha", "Beta", "g1"}, {})});
  // Sisters excepted under the smaller offset; under the larger only; in
  // the middle of a list (twins); with a line that lists nothing.
  add_word_senses(
      db, "exc",
      {synset({"exc"}, {hyper("ha")}), synset({"exc"}, {hyper("ha")})});
  add_word_senses(
      db, "rev",
      {synset({"rev"}, {hyper("ha")}), synset({"rev"}, {hyper("ha")})});
  add_word_senses(
      db, "mid",
      {synset({"mid", "m1", "m2"}, {}), synset({"mid", "m1", "m2"}, {})});
  add_word_senses(
      db, "bare",
      {synset({"bare"}, {hyper("hb")}), synset({"bare"}, {hyper("hb")})});
  // 0 and 1 excepted, each a sister of 2.
  add_word_senses(
      db, "chain",
      {synset({"chain"}, {hyper("hc")}), synset({"chain"}, {hyper("hc")}),
       synset({"chain"}, {hyper("hc")})});
  db.index["noun"].push_back("bad n 2 0 2 0 @n:ha 00000003");
  db.cousin_exc = {"@n:exc0 @n:exc1", "@n:rev1 @n:rev0",
                   "@n:mid0 @n:ha @n:mid1 @n:bare1", "@n:bare0 ",
                   "@n:chain0 @n:chain1"};
  return db;
}

class Relatives
    : public qxtest::DbSuite<relatives_db, qxtest::Open::kEachTest> {
 protected:
  static unsigned long offset(const std::string &label) {
    return static_cast<unsigned long>(at("n:" + label));
  }
};

TEST_F(Relatives, WhichSensesTheRulesJoin) {
  struct Case {
    const char *word;
    Groups groups;
  } cases[] = {
      {"sister", {{1, 2}, {3}}},  // a hypernym in common, whatever else
      {"two", {{1}, {2}}},        // two shared words are not enough
      {"three", {{1, 2}}},        // three are, in any case, markers cut
      {"exc", {{1}, {2}}},        // listed under the smaller offset
      {"rev", {{1, 2}}},          // listed under the larger one only
      {"mid", {{1}, {2}}},        // twins too, listed amid other offsets
      {"bare", {{1, 2}}},         // a line with the key alone
      {"chain", {{1, 2, 3}}},     // excepted, but both joined to sense 3
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(noun_groups(c.word), c.groups);
  }
}

TEST_F(Relatives, ExceptionTestLooksUnderTheSmallerOffset) {
  EXPECT_EQ(groupexc(offset("exc0"), offset("exc1")), 1);
  EXPECT_EQ(groupexc(offset("exc1"), offset("exc0")), 1);
  EXPECT_EQ(groupexc(offset("mid0"), offset("bare1")), 1);  // last on its line
  EXPECT_EQ(groupexc(offset("rev0"), offset("rev1")), 0);
  EXPECT_EQ(groupexc(offset("bare0"), offset("bare1")), 0);
  EXPECT_EQ(groupexc(offset("sister0"), offset("sister1")), 0);  // no line
}

TEST_F(Relatives, WithoutTheExceptionFileNoPairIsExcepted) {
  qxtest::TempDir other;
  qxtest::write_db(other.path(), relatives_db());
  std::filesystem::remove(other.file("cousin.exc"));
  qxtest::MessageCapture log;
  ASSERT_EQ(qxtest::open_db(other.path()), -1);
  ASSERT_EQ(cousinexcfp, nullptr);
  EXPECT_EQ(noun_groups("exc"), (Groups{{1, 2}}));
  EXPECT_EQ(noun_groups("mid"), (Groups{{1, 2}}));
}

TEST_F(Relatives, WordTableSearchesFromItsEndAndStoresCopies) {
  char *table[3] = {};
  char word[] = "dog";
  EXPECT_EQ(add_word(word, table, 0), 0);
  EXPECT_EQ(add_word("Dog", table, 1), 1);
  EXPECT_EQ(add_word("dog", table, 2), 2);
  word[0] = 'h';
  EXPECT_STREQ(table[0], "dog");
  EXPECT_EQ(word_idx("dog", table, 3), 2);
  EXPECT_EQ(word_idx("dog", table, 2), 0);
  EXPECT_EQ(word_idx("DOG", table, 3), -1);
  EXPECT_EQ(word_idx("dog", table, 0), -1);
  for (char *w : table) std::free(w);
}

TEST_F(Relatives, AssertionsNameTheirConditions) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string at = "Assertion failed at .*search_group.cpp line [0-9]+: ";
  EXPECT_DEATH(findsisters(nullptr), at + "idx");
  EXPECT_DEATH(findtwins(nullptr), at + "idx");
  EXPECT_DEATH(findverbgroups(nullptr), at + "idx");
  EXPECT_DEATH(
      {
        char *table[MAXWRDS + 1] = {};
        add_word("one", table, MAXWRDS);
      },
      at + "nwords < MAXWRDS");
}

// A sense whose synset cannot be read (damaged data) is left out of every
// rule and of the output; the search goes on.
TEST_F(Relatives, UnreadableSenseIsLeftOut) {
  std::string word = "bad";
  const std::string out = findtheinfo(word.data(), NOUN, RELATIVESSEARCH, 0);
  EXPECT_NE(out.find("Sense 1\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Sense 2\n"), std::string::npos) << out;
}

// A word of count senses, the synsets given by make(k), in a database of
// its own; returns the groups of a grouped search.
template <class Make>
Groups grouped_in_own_db(int count, Make make,
                         std::vector<qxtest::DataLine> extra) {
  qxtest::TempDir dir;
  qxtest::Db db;
  db.data["noun"] = {{"pad", synset({"pad"}, {})}};
  for (auto &l : extra) db.data["noun"].push_back(l);
  std::vector<std::string> senses;
  for (int k = 0; k < count; ++k) senses.push_back(make(k));
  add_word_senses(db, "wide", senses);
  qxtest::write_db(dir.path(), db);
  if (qxtest::open_db(dir.path()) != 0) return {};
  return noun_groups("wide");
}

Groups pair_then_singles(int a, int b, int count) {
  Groups g{{a, b}};
  for (int k = 1; k <= count; ++k)
    if (k != a && k != b) g.push_back({k});
  return g;
}

TEST_F(Relatives, HypernymsBeyondTheSetsAreIgnored) {
  // Senses 1 to 60 have five hypernyms of their own (numbers 0 to 299);
  // sense 61 shares the very first, senses 62 and 63 one numbered 300.
  std::vector<qxtest::DataLine> hypers{{"late", synset({"late"}, {})}};
  for (int k = 0; k < 300; ++k) {
    std::string h = "h" + std::to_string(k);
    hypers.push_back({h, synset({h}, {})});
  }
  auto make = [](int k) {
    Words ptrs;
    if (k < 60)
      for (int m = 0; m < 5; ++m)
        ptrs.push_back(hyper("h" + std::to_string(5 * k + m)));
    else
      ptrs.push_back(hyper(k == 60 ? "h0" : "late"));
    return synset({"wide"}, ptrs);
  };
  EXPECT_EQ(grouped_in_own_db(63, make, hypers), pair_then_singles(1, 61, 63));
}

TEST_F(Relatives, WordsBeyondTheTableAreIgnored) {
  // Senses 1 to 10 hold thirty words of their own (the whole table);
  // sense 11 shares three of sense 1, senses 12 and 13 three new ones.
  auto make = [](int k) {
    Words words;
    if (k < 10)
      for (int m = 0; m < 30; ++m)
        words.push_back("w" + std::to_string(k) + "x" + std::to_string(m));
    else if (k == 10)
      words = {"w0x0", "w0x1", "w0x2"};
    else
      words = {"late1", "late2", "late3"};
    return synset(words, {});
  };
  EXPECT_EQ(grouped_in_own_db(13, make, {}), pair_then_singles(1, 11, 13));
}

}  // namespace
