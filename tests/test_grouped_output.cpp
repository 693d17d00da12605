// Grouped search output through findtheinfo (types 19 and 24): the exact
// layout of a group, the order of groups and of ungrouped senses, merged
// groups that write nothing, verbs, the parts of speech that write nothing,
// the interruption after the sister rule, the result counters, senses
// beyond the group records and senses whose synset cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "db_suite.h"
#include "fixture.h"
#include "grouping.h"
#include "qx.h"
#include "search_text.h"

namespace {

using qxtest::Groups;
using qxtest::groups_of;
using qxtest::hyper;
using qxtest::index_line;
using qxtest::synset;

// Builds a database whose senses are related in chosen ways, runs grouped searches on it and
// checks which senses come out together and in what order. Two noun senses are joined when they
// share a direct hypernym (sisters) or at least three words (twins), and two verb senses when a
// verb-group pointer links them. Most tests go through search and reduce the text to lists of
// sense numbers with groups_of. relatives_of_run instead calls add_relatives and printrelatives
// directly, to fix the order in which pairs are joined.
std::string verb_group(const std::string &label) {
  return "$ @" + label + " v 0000";
}

qxtest::Db output_db() {
  qxtest::Db db;
  // The pad record comes first in the noun and verb data, and no index line refers to it.
  auto &noun = db.data["noun"];
  noun = {
      {"pad", synset('n', {"pad"}, {}, "unused")},
      {"life", synset('n', {"life"}, {}, "being alive")},
      {"plant", synset('n', {"plant"}, {hyper("life")}, "a growing thing")},
      {"ground", synset('n', {"ground"}, {}, "land")},
      {"tilt", synset('n', {"tilt"}, {}, "a lean")},
      {"place", synset('n', {"place"}, {}, "a spot")},
      {"rose", synset('n', {"rose"}, {hyper("plant")}, "a flower")},
      // bank: 0 and 1 share a hypernym, 1 and 2 share four words.
      {"b0", synset('n', {"bank"}, {hyper("ground")}, "a river side")},
      {"b1", synset('n', {"bank", "slope", "incline", "rise"},
                    {hyper("ground")}, "a sloping side")},
      {"b2", synset('n', {"bank", "slope", "incline", "rise"}, {hyper("tilt")},
                    "a banked turn")},
      {"b3",
       synset('n', {"bank", "store", "depot"}, {hyper("place")}, "a reserve")},
      {"b4", synset('n', {"bank"}, {}, "a row of keys")},
      // order: 0 and 1 twins only (case and marker ignored), 3 and 4 sisters.
      {"o0", synset('n', {"order", "rule", "law"}, {hyper("place")}, "a rule")},
      {"o1",
       synset('n', {"Order", "Rule", "law(p)"}, {hyper("tilt")}, "a command")},
      {"o2", synset('n', {"order"}, {hyper("plant")}, "a kind")},
      {"o3", synset('n', {"order"}, {hyper("ground")}, "a state")},
      {"o4", synset('n', {"order"}, {hyper("ground")}, "a sequence")},
      {"o5", synset('n', {"order"}, {}, "a request")},
      {"crowd", synset('n', {"crowd"}, {}, "many people")},
  };
  std::vector<std::string> many;
  // 78 senses go past the 75 that can be grouped. Labels count from 0 and senses from 1, so m0, m1
  // and m76 are senses 1, 2 and 77; the last shares the hypernym but lies beyond the limit.
  for (int k = 0; k < 78; ++k) {
    std::string label = "m" + std::to_string(k);
    bool in_crowd = k == 0 || k == 1 || k == 76;
    noun.push_back({label, synset('n', {"many"},
                                  in_crowd ? std::vector{hyper("crowd")}
                                           : std::vector<std::string>{},
                                  "sense " + std::to_string(k + 1))});
    many.push_back(label);
  }
  // "ice-cream" and "ice_cream" are separate entries with different synsets, so a search that
  // tries both spellings finds one sense for each.
  db.index["noun"] = {
      index_line("rose", 'n', {"rose"}),
      index_line("bank", 'n', {"b0", "b1", "b2", "b3", "b4"}),
      index_line("order", 'n', {"o0", "o1", "o2", "o3", "o4", "o5"}),
      index_line("many", 'n', many),
      index_line("ice-cream", 'n', {"rose"}),
      index_line("ice_cream", 'n', {"plant"}),
  };
  db.data["verb"] = {
      {"pad", synset('v', {"pad"}, {}, "unused")},
      {"r0", synset('v', {"run"}, {verb_group("r2")}, "move fast")},
      {"r1", synset('v', {"run"}, {"@ @other v 0000"}, "operate")},
      {"r2", synset('v', {"run"}, {verb_group("r0")}, "go quickly")},
      {"r3", synset('v', {"run"}, {verb_group("other")}, "flow")},
      {"other", synset('v', {"stream"}, {}, "pour")},
  };
  // r0 and r2 point at each other and form a verb group. r3 points at a synset that run does not
  // list, and r1 has just a hypernym.
  db.index["verb"] = {
      index_line("run", 'v', {"r0", "r1", "r2", "r3"}),
      // The second offset points into a line, so it reads as no synset.
      "broken v 3 0 3 0 @v:r1 00000003 @v:r3",
  };
  db.data["adj"] = {{"quick", synset('a', {"quick"}, {}, "fast")}};
  db.index["adj"] = {index_line("quick", 'a', {"quick"})};
  db.data["adv"] = {{"quick", synset('r', {"quick"}, {}, "fast")}};
  db.index["adv"] = {index_line("quick", 'r', {"quick"})};
  return db;
}

// Both ends are included: singles(3, 5) gives {3}, {4}, {5}. A start above the end gives no
// groups.
Groups singles(int from, int to) {
  Groups g;
  for (int k = from; k <= to; ++k) g.push_back({k});
  return g;
}

class GroupedOutput
    : public qxtest::DbSuite<output_db, qxtest::Open::kEachTest> {
 protected:
  // The hook is a global pointer, so it is cleared after each test; otherwise an interruption set
  // up in one test would reach the searches of the next.
  void TearDown() override { interface_doevents_func = nullptr; }

  // findtheinfo takes a writable word, so the literal is copied first. The result is returned as a
  // string of its own, which lets two searches be compared in one statement.
  static std::string search(const char *word, int pos, int type) {
    std::string w = word;
    return findtheinfo(w.data(), pos, type, 0);
  }
};

TEST_F(GroupedOutput, OneSenseWithItsDirectHypernymAndOneSeparator) {
  EXPECT_EQ(search("rose", NOUN, RELATIVESSEARCH),
            "\nSense 1\nrose -- (a flower)\n"
            "       => plant -- (a growing thing)\n"
            "--------------\n");
}

TEST_F(GroupedOutput, ChainedSistersAndTwinsFormOneGroup) {
  std::string text = search("bank", NOUN, RELATIVESSEARCH);
  // Senses 1 and 2 are sisters under ground, and 2 and 3 are twins with four words in common.
  // Senses 1 and 3 share only the word bank, so it is sense 2 that brings them into one group.
  EXPECT_EQ(groups_of(text), (Groups{{1, 2, 3}, {4}, {5}}));
  // The layout of a group: each sense with its hypernyms, one separator.
  EXPECT_EQ(text.substr(0, text.find("\nSense 4")),
            "\nSense 1\nbank -- (a river side)\n"
            "       => ground -- (land)\n"
            "\nSense 2\nbank, slope, incline, rise -- (a sloping side)\n"
            "       => ground -- (land)\n"
            "\nSense 3\nbank, slope, incline, rise -- (a banked turn)\n"
            "       => tilt -- (a lean)\n"
            "--------------\n");
}

TEST_F(GroupedOutput, SisterGroupsComeBeforeTwinGroups) {
  // Senses 4 and 5 are sisters and come first, although the twins 1 and 2 have lower numbers.
  // Senses 3 and 6 match nothing and follow on their own, in sense order.
  EXPECT_EQ(groups_of(search("order", NOUN, RELATIVESSEARCH)),
            (Groups{{4, 5}, {1, 2}, {3}, {6}}));
}

// What printrelatives writes for the verb "run" after add_relatives has
// joined each pair of 0-based sense numbers, in order.
std::string relatives_of_run(const std::vector<std::pair<int, int>> &pairs) {
  // The entry belongs to this function until free_index, and both the joining and the printing
  // need it.
  IndexEntry *idx = index_lookup("run", VERB);
  if (idx == nullptr) {
    ADD_FAILURE() << "no index entry for the verb run";
    return "";
  }
  qx::result_reset();
  // Groups are kept in shared state between calls, so they are cleared before the first pair and
  // again after printing.
  free_rellist();
  for (const auto &[a, b] : pairs) add_relatives(VERB, idx, a, b);
  printrelatives(idx, VERB);
  free_rellist();
  free_index(idx);
  return qx::result_text();
}

TEST_F(GroupedOutput, MergedGroupWritesNothingAndNoSeparator) {
  const std::string text = relatives_of_run({
      {0, 1}, {3, 2}, {1, 2},  // joins the first two groups
  });
  // The first two pairs make groups {1,2} and {3,4} in 1-based numbers. The third pair links
  // senses 2 and 3, so one group is written with all four and the emptied one adds not even a
  // separator.
  EXPECT_EQ(groups_of(text), (Groups{{1, 2, 3, 4}}));
}

TEST_F(GroupedOutput, GroupsFollowTheirFirstPairNotTheirSenses) {
  const std::string text = relatives_of_run({
      {3, 2}, {1, 0}, {0, 75},  // beyond the group records: ignored
  });
  // The pair {3, 2} came first, so senses 3 and 4 lead, and within a group the senses are in
  // ascending order. Number 75 counts from 0 and means sense 76, one past the last record.
  EXPECT_EQ(groups_of(text), (Groups{{3, 4}, {1, 2}}));
}

TEST_F(GroupedOutput, VerbGroupsForEitherSearchType) {
  // The links between r0 and r2 join senses 1 and 3, and both search types must give the same
  // groups for a verb.
  for (int type : {VERBGROUPPTR, RELATIVESSEARCH}) {
    SCOPED_TRACE(type);
    // Sense 4 points at a synset that is not one of the verb's senses.
    std::string text = search("run", VERB, type);
    EXPECT_EQ(groups_of(text), (Groups{{1, 3}, {2}, {4}}));
    // A sense on its own is laid out like a group: header, words, hypernyms and a separator.
    EXPECT_NE(text.find("\nSense 2\nrun -- (operate)\n"
                        "       => stream -- (pour)\n--------------\n"),
              std::string::npos);
  }
}

TEST_F(GroupedOutput, NounGroupingForEitherSearchType) {
  // For nouns the two search types must give identical text, not just the same groups.
  EXPECT_EQ(search("bank", NOUN, VERBGROUPPTR),
            search("bank", NOUN, RELATIVESSEARCH));
}

TEST_F(GroupedOutput, AdjectivesAndAdverbsWriteNothing) {
  for (int pos : {ADJ, ADV}) {
    for (int type : {VERBGROUPPTR, RELATIVESSEARCH}) {
      SCOPED_TRACE(testing::Message() << pos << " " << type);
      EXPECT_EQ(search("quick", pos, type), "");
      // The word was found and counted as one form; it is the grouping that writes nothing for
      // these parts of speech.
      EXPECT_EQ(qxresults.formcount, 1);
      EXPECT_EQ(qxresults.sensesprinted, 0);
    }
  }
}

TEST_F(GroupedOutput, CountersOfEveryVariant) {
  // The hyphenated word is looked up as typed and with an underscore. That makes two forms, each
  // with one sense found and one printed.
  search("ice-cream", NOUN, RELATIVESSEARCH);
  EXPECT_EQ(qxresults.formcount, 2);
  EXPECT_EQ(qxresults.formsenses[0], 1);
  EXPECT_EQ(qxresults.formsenses[1], 1);
  EXPECT_EQ(qxresults.formprinted[0], 1);
  EXPECT_EQ(qxresults.formprinted[1], 1);
  search("bank", NOUN, RELATIVESSEARCH);
  // Slot 0 now holds 5 and not 6, so a new search starts its counters afresh.
  EXPECT_EQ(qxresults.formsenses[0], 5);
  EXPECT_EQ(qxresults.sensesprinted, 5);
}

TEST_F(GroupedOutput, InterruptionAfterTheSisterRuleWritesNothing) {
  // A lambda without captures is needed for a plain function pointer, so the counter is static. It
  // keeps its value between runs of the test and is therefore set to 0 each time.
  static int calls;
  calls = 0;
  interface_doevents_func = [] {
    // The flag goes up at the first hook call, before any group is printed, so the notice is the
    // whole output.
    if (++calls == 1) abortsearch = 1;
    return 0;
  };
  EXPECT_EQ(search("bank", NOUN, RELATIVESSEARCH), "\nSearch Interrupted...\n");
  EXPECT_EQ(qxresults.sensesprinted, 0);
}

TEST_F(GroupedOutput, SensesBeyondTheRecordsAreWrittenAloneAfterTheRest) {
  // Senses 1, 2 and 77 share a hypernym; only senses 1 to 75 are grouped.
  Groups expected{{1, 2}};
  // Sense 77 is expected alone in spite of its shared hypernym. One pair and 76 single senses make
  // up the 78 printed.
  for (auto &g : singles(3, 78)) expected.push_back(g);
  EXPECT_EQ(groups_of(search("many", NOUN, RELATIVESSEARCH)), expected);
  EXPECT_EQ(qxresults.sensesprinted, 78);
}

TEST_F(GroupedOutput, UnreadableSenseIsLeftOut) {
  // Collects the messages caused by the unreadable offset, so the test can check that the failure
  // was reported.
  qxtest::MessageCapture log;
  // The sense in the middle is skipped without renumbering: the third offset is still sense 3.
  EXPECT_EQ(groups_of(search("broken", VERB, RELATIVESSEARCH)),
            (Groups{{1}, {3}}));
  EXPECT_FALSE(log.messages.empty());
}

}  // namespace
