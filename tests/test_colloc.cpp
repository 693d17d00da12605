// Collocations and phrasal verbs: the result sequences of the morphstr
// iterator (whole-string exception, whole-string rules, phrasal verbs, word
// by word), hasprep's whole-word prepositions and morphprep's candidates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_suite.h"
#include "fixture.h"
#include "qx.h"

namespace {

using Seq = std::vector<std::string>;

// Every result of one morphstr iteration, up to a bound that a runaway
// iterator would hit.
Seq results(const char *s, int pos) {
  Seq out;
  for (const char *r = morphstr(s, pos); r && out.size() < 10;
       r = morphstr(nullptr, pos))
    out.emplace_back(r);
  return out;
}

std::string entry(const std::string &w, char pos) {
  return w + " " + pos + " 1 0 1 0 00000000";
}

qxtest::Db colloc_db() {
  qxtest::Db db;
  for (const char *w :
       {"attorney", "attorney_general", "mother", "pearl", "mother_of_pearl",
        "dog", "stick", "general", "dog_stick", "bank", "cake"})
    db.index["noun"].push_back(entry(w, 'n'));
  for (const char *w :
       {"walk", "look", "looke_for", "look_for", "look_after", "pick_up_stick",
        "go_for", "gaze_up", "gaze_upon", "re-do_up", "ma'am_up", "walk_into",
        "hold_up_banks", "hold_up_bank", "bake_up_cake", "bak_up_cakes",
        "bake_bread"})
    db.index["verb"].push_back(entry(w, 'v'));
  db.index["adj"] = {entry("large", 'a'), entry("big_deal", 'a')};
  db.exc["noun"] = {"men_of_letters man_of_letters men_of_letters", "feet foot",
                    "dog_stick canine_rod"};
  db.exc["verb"] = {"went go"};
  db.exc["adj"] = {"bigger big"};
  return db;
}

class Colloc : public qxtest::DbSuite<colloc_db> {};

TEST_F(Colloc, ResultSequences) {
  const struct {
    const char *in;
    int pos;
    Seq want;
  } cases[] = {
      // Blanks and underscores are the same separator.
      {"attorneys general", NOUN, {"attorney_general"}},
      {"attorneys_general", NOUN, {"attorney_general"}},
      // Hyphenated pieces are reduced one by one and rejoined with '-'; the
      // index finds the form through its underscore variant.
      {"attorneys-general", NOUN, {"attorney-general"}},
      // Each separator stays where it stood.
      {"mothers-of_pearls", NOUN, {"mother-of_pearl"}},
      // Lowered, and cut at the parenthesis, before any lookup.
      {"Attorneys General(p)", NOUN, {"attorney_general"}},
      // The whole string goes through morphword first.
      {"attorney_generals", NOUN, {"attorney_general"}},
      // Already base forms: the word-by-word form equals the input.
      {"attorney_general", NOUN, {}},
      {"attorney general", NOUN, {}},
      // Word by word, but the joined form is not in the index.
      {"dogs_generals", NOUN, {}},
      // Further base forms of an exception line come without the
      // comparison that rejects the input itself.
      {"men of letters", NOUN, {"man_of_letters", "men_of_letters"}},
      {"feet", NOUN, {"foot"}},
      // A one-word verb: word-by-word path, accepted by the index test.
      {"walked", VERB, {"walk"}},
      {"walk", VERB, {}},
      // Verbs skip the whole-string rules (bake_bread is indexed).
      {"bake_breads", VERB, {}},
      // Phrasal verbs: rule 12 (looke) before rule 13 (look).
      {"looking_for", VERB, {"looke_for"}},
      // "after" is no preposition of the table: word by word.
      {"looking after", VERB, {"look_after"}},
      {"went for", VERB, {"go_for"}},
      // Three words: the last one may go to its noun base.
      {"picking_up_sticks", VERB, {"pick_up_stick"}},
      // Per verb base: the rest before the changed end; rule 12's base with
      // the changed end before rule 13's with the rest.
      {"holding_up_banks", VERB, {"hold_up_banks"}},
      {"baking_up_cakes", VERB, {"bake_up_cake"}},
      // No verb base fits: the changed end, untested.
      {"zorbing_up_sticks", VERB, {"zorbing_up_stick"}},
      // A phrasal verb gets one result, null included.
      {"zorbing_up_stick", VERB, {}},
      // "upon" is no "up": the word-by-word path needs "gaze" itself.
      {"gazing_up", VERB, {"gaze_up"}},
      {"gazing_upon", VERB, {}},
      {"walking_into", VERB, {"walk_into"}},
      // A verb with a hyphen or an apostrophe is no phrasal verb.
      {"re-doing_up", VERB, {}},
      {"ma'aming_up", VERB, {}},
      // Satellites are adjectives.
      {"larger", SATELLITE, {"large"}},
      {"bigger deals", ADJ, {}},  // adjectives have no plural rule
      {"", NOUN, {}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(results(c.in, c.pos), c.want) << c.in << " / " << c.pos;
}

TEST_F(Colloc, SatelliteIsAdjective) {
  for (const char *s : {"larger", "bigger", "big deal", "largest big_deals"})
    EXPECT_EQ(results(s, SATELLITE), results(s, ADJ)) << s;
}

TEST_F(Colloc, RefusedAndOutOfRangeInput) {
  std::string longer(300, 'a');
  longer += "s_general";
  EXPECT_EQ(results(longer.c_str(), NOUN), Seq{});
  // A refused string also ends the iteration it abandoned.
  EXPECT_STREQ(morphstr("men_of_letters", NOUN), "man_of_letters");
  EXPECT_EQ(morphstr(longer.c_str(), NOUN), nullptr);
  EXPECT_EQ(morphstr(nullptr, NOUN), nullptr);
  EXPECT_EQ(results("dogs", 0), Seq{});
  EXPECT_EQ(results("dogs", 6), Seq{});
}

TEST_F(Colloc, NewStringAbandonsTheIteration) {
  EXPECT_STREQ(morphstr("men_of_letters", NOUN), "man_of_letters");
  EXPECT_EQ(results("walked", VERB), Seq{"walk"});
}

// A result lives in a buffer that the next call rewrites; handing it back
// as the next input must still work.
TEST_F(Colloc, InputMayBeAnEarlierResult) {
  const char *word_by_word = morphstr("dogs_sticks", NOUN);
  ASSERT_STREQ(word_by_word, "dog_stick");
  EXPECT_EQ(results(word_by_word, NOUN), Seq{"canine_rod"});

  ASSERT_STREQ(morphstr("men_of_letters", NOUN), "man_of_letters");
  const char *from_exception_line = morphstr(nullptr, NOUN);
  ASSERT_STREQ(from_exception_line, "men_of_letters");
  EXPECT_EQ(results(from_exception_line, NOUN),
            (Seq{"man_of_letters", "men_of_letters"}));
}

TEST(Hasprep, WholeWordsAfterTheFirst) {
  const struct {
    const char *s;
    int words;
    int result;
  } cases[] = {
      {"look_for", 2, 2},          {"look_upon", 2, 0},
      {"run_into", 2, 2},          {"get_in", 2, 2},
      {"put_up_with", 3, 2},       {"take_the_cake_to", 4, 4},
      {"up_the_hill", 3, 0},       {"come_between", 2, 2},
      {"fall_off_the_wall", 4, 2}, {"look_inside", 2, 0},
      {"look_for", 1, 0},          {"look", 1, 0},
      {"stand_up_", 3, 2},         {nullptr, 2, 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(hasprep(c.s, c.words), c.result) << (c.s ? c.s : "<null>");
}

TEST_F(Colloc, MorphprepDirectly) {
  EXPECT_STREQ(morphprep("looking_for"), "looke_for");
  EXPECT_EQ(morphprep("nounderscore"), nullptr);
  EXPECT_EQ(morphprep(nullptr), nullptr);
  EXPECT_EQ(morphprep("re-doing_up"), nullptr);
}

}  // namespace
