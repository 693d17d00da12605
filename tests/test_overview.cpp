// The overview: summary lines per spelling variant with the tagged-text
// remarks, senses shown once over all variants, glosses whatever dflag
// says, a summary too long for its placeholder, more senses than the
// duplicate list's first size, and an index without the tagged field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_suite.h"
#include "fixture.h"
#include "qx.h"

namespace {

// Builds a small noun database and runs overview searches on it through findtheinfo, comparing the
// returned text in full or in part and then reading the counters the search left in the global
// qxresults. The suite shares this database, while the two limit tests write and open their own in
// a temporary directory. Because qxresults and dflag are global, counters are checked before
// another search runs, and changed settings are put back.
qxtest::Db overview_db() {
  qxtest::Db db;
  db.data["noun"] = {
      {"ic0", "@self 13 n 01 ice-cream 0 000 | a frozen sweet"},
      {"ic2", "@self 13 n 01 ice_cream 0 000 | a cone of it"},
      {"ic3a", "@self 13 n 01 icecream 0 000 | a tub of it"},
      {"ic3b", "@self 13 n 01 icecream 0 000 | a scoop of it"},
      {"ic3c", "@self 13 n 01 icecream 0 000 | a bar of it"},
      {"pc", "@self 13 n 02 pop-corn 0 pop_corn 0 000 | burst maize"},
      {"pc2", "@self 13 n 01 popcorn 0 000 | a salty snack"},
      {"long",
       "@self 13 n 01 " + std::string(120, 'l') + " 0 000 | a long word"},
  };
  // The two numbers before the offsets are the sense count and the tagged count: "3 3" for
  // icecream becomes "3 senses (first 3 from tagged texts)". Both pop-corn and pop_corn point at
  // pc, so the second of them has no new sense to show.
  db.index["noun"] = {
      "ice-cream n 1 0 1 0 @n:ic0",
      "ice_cream n 1 0 1 1 @n:ic2",
      "icecream n 3 0 3 3 @n:ic3a @n:ic3b @n:ic3c",
      "pop-corn n 1 0 1 0 @n:pc",
      "pop_corn n 1 0 1 0 @n:pc",
      "popcorn n 1 0 1 1 @n:pc2",
      std::string(120, 'l') + " n 1 0 1 1 @n:long",
  };
  return db;
}

// A summary as it stands over the overview's placeholder of 99 blanks.
std::string summary(const std::string &text) {
  // The text may have at most 99 characters, as the subtraction is unsigned. "\nThe noun gem has 1
  // sense" has 25, so 74 blanks follow.
  return text + std::string(99 - text.size(), ' ') + "\n";
}

class Overview : public qxtest::DbSuite<overview_db> {
 protected:
  static std::string overview(const std::string &word) {
    // findtheinfo takes a writable char pointer, hence the copy. The final 0 selects every sense.
    std::string w = word;
    return findtheinfo(w.data(), NOUN, OVERVIEWSEARCH, 0);
  }
};

TEST_F(Overview, EachVariantHasItsSummaryAndTaggedRemark) {
  EXPECT_EQ(overview("ice-cream"),
            summary("\nThe noun ice-cream has 1 sense (no senses from tagged "
                    "texts)\n") +
                "1. ice-cream -- (a frozen sweet)\n" +
                summary("\nThe noun ice cream has 1 sense (first 1 from tagged "
                        "texts)\n") +
                "1. ice cream -- (a cone of it)\n" +
                summary("\nThe noun icecream has 3 senses (first 3 from tagged "
                        "texts)\n") +
                "1. icecream -- (a tub of it)\n"
                "2. icecream -- (a scoop of it)\n"
                "3. icecream -- (a bar of it)\n");
  // The variants are counted in the order shown, so index 2 is icecream; 1 + 1 + 3 senses make the
  // 5 printed.
  EXPECT_EQ(qxresults.formcount, 3);
  EXPECT_EQ(qxresults.formsenses[2], 3);
  EXPECT_EQ(qxresults.formprinted[2], 3);
  EXPECT_EQ(qxresults.sensesprinted, 5);
}

TEST_F(Overview, VariantWithOnlyListedSensesAddsNothing) {
  EXPECT_EQ(overview("pop-corn"),
            summary("\nThe noun pop-corn has 1 sense (no senses from tagged "
                    "texts)\n") +
                "1. pop-corn, pop corn -- (burst maize)\n" +
                summary("\nThe noun popcorn has 1 sense (first 1 from tagged "
                        "texts)\n") +
                "1. popcorn -- (a salty snack)\n");
  // pop_corn still counts as a form, at index 1, although it printed nothing.
  EXPECT_EQ(qxresults.formcount, 3);
  EXPECT_EQ(qxresults.formprinted[1], 0);
}

TEST_F(Overview, GlossIsShownWhateverDflagSays) {
  dflag = 0;
  std::string text = overview("popcorn");
  EXPECT_NE(text.find("1. popcorn -- (a salty snack)\n"), std::string::npos);
  EXPECT_EQ(dflag, 0);
  // dflag is global and outlives this test, so the value the other tests expect is put back.
  dflag = 1;
}

TEST_F(Overview, LongSummaryIsInsertedBeforeTheSenseLines) {
  // With 120 letters the summary cannot fit in 99 characters, so the expected text has no padding
  // blanks.
  std::string word(120, 'l');
  EXPECT_EQ(overview(word), "\nThe noun " + word +
                                " has 1 sense (first 1 from tagged texts)\n\n"
                                "1. " +
                                word + " -- (a long word)\n");
}

TEST_F(Overview, UnknownWordWritesNothing) {
  EXPECT_EQ(overview("nosuchword"), "");
  EXPECT_EQ(qxresults.formcount, 0);
}

TEST(OverviewLimits, MoreSensesThanTheDuplicateListFirstHeld) {
  // 80 distinct synsets under many_x and again under its variant many-x:
  // each is shown once, and the second variant shows none of them again.
  qxtest::TempDir dir;
  qxtest::Db db;
  std::string offsets;
  // Labels run from m0 to m79 and glosses from "sense 1" to "sense 80", so the last sense printed
  // can be recognised by its number.
  for (int i = 0; i < 80; ++i) {
    std::string label = "m" + std::to_string(i);
    db.data["noun"].push_back(
        {label, "@self 03 n 01 many 0 000 | sense " + std::to_string(i + 1)});
    offsets += " @n:" + label;
  }
  db.index["noun"] = {"many_x n 80 0 80 0" + offsets,
                      "many-x n 80 0 80 0" + offsets};
  qxtest::write_db(dir.path(), db);
  ASSERT_EQ(qxtest::open_db(dir.path()), 0);

  std::string w = "many_x";
  std::string text = findtheinfo(w.data(), NOUN, OVERVIEWSEARCH, 0);
  EXPECT_NE(text.find("\n80. many -- (sense 80)\n"), std::string::npos);
  EXPECT_EQ(qxresults.sensesprinted, 80);
  EXPECT_EQ(qxresults.formcount, 2);

  // The word is set afresh because the previous search was given this buffer to write in.
  w = "many_x";
  text = findtheinfo(w.data(), NOUN, SYNONYMSEARCH, 0);
  EXPECT_NE(text.find("\nSense 80\nmany -- (sense 80)\n"), std::string::npos);
  EXPECT_EQ(qxresults.sensesprinted, 80);
  EXPECT_EQ(text.find("senses of many-x"), std::string::npos);
}

TEST(OverviewLimits, IndexWithoutTaggedFieldKeepsThePlaceholderBlanks) {
  qxtest::TempDir dir;
  qxtest::Db db;
  db.data["noun"] = {{"gem", "@self 03 n 01 gem 0 000 | a precious stone"}};
  db.index["noun"] = {"gem n 1 0 1 @n:gem"};  // no tagged-sense count
  qxtest::write_db(dir.path(), db);
  {
    // The release is set just while the database is opened, then the block's end restores the
    // environment.
    qxtest::ScopedEnv release("QXDBVERSION", "1.5");
    ASSERT_EQ(qxtest::open_db(dir.path()), 0);
  }
  std::string w = "gem";
  std::string text = findtheinfo(w.data(), NOUN, OVERVIEWSEARCH, 0);
  // Reopening under 1.6 comes after the search and before the check, so later tests find the usual
  // release even if the comparison fails.
  qxtest::ScopedEnv back("QXDBVERSION", "1.6");
  qxtest::open_db(dir.path());

  EXPECT_EQ(text, summary("\nThe noun gem has 1 sense") +
                      "1. gem -- (a precious stone)\n");
}

}  // namespace
