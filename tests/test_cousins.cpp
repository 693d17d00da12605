// The cousin rule of the noun grouping: top nodes at or above a sense, the
// depth limit of the hypernym trace, a node paired with itself, senses under
// one unpaired node, cousin exceptions, and the top-node table: built once
// per process, its slot lookup, and the tops files it must survive (missing,
// not numbers, too many nodes, no free slot). The table outlives every test
// of a process, so tests that need their own tops file run in a fresh one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "db_suite.h"
#include "fixture.h"
#include "fresh_process.h"
#include "grouping.h"
#include "qx.h"

namespace {

using qxtest::Groups;
using qxtest::in_fresh_process;
using qxtest::index_line;
using qxtest::noun_groups;
using Words = std::vector<std::string>;

std::string synset(const std::string &word, const Words &hypers = {}) {
  Words ptrs;
  for (const std::string &h : hypers) ptrs.push_back(qxtest::hyper(h));
  return qxtest::synset('n', {word}, ptrs, "a sense of " + word);
}

// Adds a word with one sense per hypernym list, labelled word0, word1...
void add_senses(qxtest::Db &db, const std::string &word,
                const std::vector<Words> &hypers) {
  Words labels;
  for (std::size_t k = 0; k < hypers.size(); ++k) {
    labels.push_back(word + std::to_string(k));
    db.data["noun"].push_back({labels.back(), synset(word, hypers[k])});
  }
  db.index["noun"].push_back(index_line(word, 'n', labels));
}

void add_nodes(qxtest::Db &db, const Words &labels) {
  for (const std::string &l : labels) db.data["noun"].push_back({l, synset(l)});
}

// The database every test of a process shares, with its one tops file.
qxtest::Db cousins_db() {
  qxtest::Db db;
  db.data["noun"] = {{"pad", synset("pad")}};
  // l1 -> l2 -> ... -> l20, each the hypernym of the one before.
  for (int k = 1; k <= 20; ++k) {
    Words up;
    if (k < 20) up.push_back("l" + std::to_string(k + 1));
    db.data["noun"].push_back({"l" + std::to_string(k), synset("link", up)});
  }
  add_nodes(db, {"t2", "p", "tt", "u", "v", "ka", "kb"});
  db.data["noun"].push_back({"mid", synset("mid", {"tt"})});
  db.data["noun"].push_back({"ua", synset("ua", {"u"})});
  db.data["noun"].push_back({"ub", synset("ub", {"u"})});
  db.data["noun"].push_back({"kc", synset("kc", {"kb"})});
  // fa is its own hypernym three times over, with ka above it.
  db.data["noun"].push_back({"fa", synset("fa", {"fa", "fa", "fa", "ka"})});
  // nx is 19 levels above near0 along the chain na1..na18, 1 level
  // directly; nt above it is only in reach along the short way.
  add_nodes(db, {"nt", "nk"});
  db.data["noun"].push_back({"nx", synset("nx", {"nt"})});
  for (int k = 1; k <= 18; ++k)
    db.data["noun"].push_back(
        {"na" + std::to_string(k),
         synset("na", {k < 18 ? "na" + std::to_string(k + 1) : "nx"})});
  add_senses(db, "self", {{}, {"t2"}});  // sense 1 is itself a top node
  // Node l20 is 19 levels above sense 1, 20 above sense 2.
  add_senses(db, "deep", {{"l2"}, {"l1"}, {"p"}});
  add_senses(db, "twice", {{"tt"}, {"mid"}});
  add_senses(db, "under", {{"ua"}, {"ub"}});
  add_senses(db, "kin", {{"ka"}, {"kb"}, {"kc"}});
  add_senses(db, "fan", {{"fa"}, {"kb"}});
  add_senses(db, "near", {{"na1", "nx"}, {"nk"}});
  db.cousin_tops = {"@n:self0 @n:t2", "@n:l20 @n:p", "@n:tt @n:tt",
                    "@n:u @n:v",      "@n:ka @n:kb", "@n:nt @n:nk"};
  db.cousin_exc = {"@n:kin0 @n:kin1"};
  return db;
}

class Cousins : public qxtest::DbSuite<cousins_db, qxtest::Open::kEachTest> {};

TEST_F(Cousins, WhichSensesArePairedTopsApart) {
  struct Case {
    const char *word;
    Groups groups;
  } cases[] = {
      {"self", {{1, 2}}},       // a sense's own node counts
      {"deep", {{1, 3}, {2}}},  // 19 levels up found, 20 not
      {"twice", {{1, 2}}},      // a node paired with itself
      {"under", {{1}, {2}}},    // one node, but unpaired with itself
      {"kin", {{1, 3}, {2}}},   // senses 1 and 2 excepted
      {"fan", {{1, 2}}},        // through a node that is its own hypernym
      {"near", {{1, 2}}},       // a node met far up, then close by
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(noun_groups(c.word), c.groups);
  }
}

TEST_F(Cousins, TraceReportsHypernymsOfLevelsOneToNineteen) {
  std::vector<uint32_t> seen;
  Synset *s = read_synset(NOUN, at("n:deep1"), "");
  ASSERT_NE(s, nullptr);
  trace_hyperptrs(
      s,
      [](uint32_t off, void *data) {
        static_cast<std::vector<uint32_t> *>(data)->push_back(off);
      },
      &seen, 1);
  free_synset(s);
  std::vector<uint32_t> levels;
  for (int k = 1; k <= 19; ++k)
    levels.push_back(static_cast<uint32_t>(at("n:l" + std::to_string(k))));
  EXPECT_EQ(seen, levels);
}

TEST_F(Cousins, TopsFileIsReadOncePerProcess) {
  ASSERT_EQ(noun_groups("self"), (Groups{{1, 2}}));
  const std::string tops = qxtest::read_file(dir().file("cousin.tps"));
  qxtest::write_file(dir().path(), "cousin.tps", "");
  ASSERT_EQ(re_qxinit(), 0);
  EXPECT_EQ(noun_groups("self"), (Groups{{1, 2}}));
  qxtest::write_file(dir().path(), "cousin.tps", tops);
}

TEST_F(Cousins, AssertionsNameTheirConditions) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string at =
      "Assertion failed at .*search_cousins.cpp line [0-9]+: ";
  EXPECT_DEATH(findcousins(nullptr), at + "idx");
  EXPECT_DEATH(record_topnode(1, nullptr), at + "sets");
}

// Six senses, each under its own node a to f, and the given tops lines.
qxtest::Db six_nodes_db(Words tops) {
  qxtest::Db db;
  db.data["noun"] = {{"pad", synset("pad")}};
  add_nodes(db, {"a", "b", "c", "d", "e", "f"});
  add_senses(db, "six", {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}});
  db.cousin_tops = std::move(tops);
  return db;
}

TEST(CousinTopsFile, ReadingStopsAtTheFirstTokenThatIsNoNumber) {
  struct Case {
    const char *name;
    Words tops;
    Groups groups;
  } cases[] = {
      {"blank lines and blanks",
       {"", "@n:a   @n:b", "", "  @n:c @n:d"},
       {{1, 2}, {3, 4}, {5}, {6}}},
      {"a word",
       {"@n:a @n:b", "@n:c @n:d", "top @n:e @n:f"},
       {{1, 2}, {3, 4}, {5}, {6}}},
      {"a number run into letters",
       {"@n:a @n:b", "@n:c 12x @n:e @n:f"},
       {{1, 2}, {3}, {4}, {5}, {6}}},
      {"an odd count",
       {"@n:a @n:b", "@n:c @n:d @n:e"},
       {{1, 2}, {3, 4}, {5}, {6}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    in_fresh_process([&] {
      qxtest::TempDir dir;
      qxtest::write_db(dir.path(), six_nodes_db(c.tops));
      ASSERT_EQ(qxtest::open_db(dir.path()), 0);
      EXPECT_EQ(noun_groups("six"), c.groups);
    });
  }
}

TEST(CousinTopsFile, MissingFileSkipsTheRuleUntilItIsThere) {
  in_fresh_process([] {
    qxtest::TempDir dir;
    qxtest::Db db = six_nodes_db({"@n:a @n:c"});
    db.data["noun"].push_back({"s0", synset("sis", {"a"})});
    db.data["noun"].push_back({"s1", synset("sis", {"a"})});
    db.data["noun"].push_back({"s2", synset("sis", {"c"})});
    db.index["noun"].push_back(index_line("sis", 'n', {"s0", "s1", "s2"}));
    qxtest::write_db(dir.path(), db);
    const std::string tops = qxtest::read_file(dir.file("cousin.tps"));
    std::filesystem::remove(dir.file("cousin.tps"));
    {
      qxtest::MessageCapture log;
      ASSERT_EQ(qxtest::open_db(dir.path()), -1);
      EXPECT_EQ(noun_groups("sis"), (Groups{{1, 2}, {3}}));  // sisters still
    }
    qxtest::write_file(dir.path(), "cousin.tps", tops);
    ASSERT_EQ(re_qxinit(), 0);
    EXPECT_EQ(noun_groups("sis"), (Groups{{1, 2, 3}}));
  });
}

TEST(CousinTopsFile, NodesBeyondTheSetsAreLeftOut) {
  in_fresh_process([] {
    // n0 to n299 in pairs take every number; (n0, n300) does not fit, the
    // pair (n1, n2) after it still counts.
    qxtest::TempDir dir;
    qxtest::Db db;
    db.data["noun"] = {{"pad", synset("pad")}};
    Words nodes;
    for (int k = 0; k <= 300; ++k) nodes.push_back("n" + std::to_string(k));
    add_nodes(db, nodes);
    for (int k = 0; k < 300; k += 2)
      db.cousin_tops.push_back("@n:n" + std::to_string(k) + " @n:n" +
                               std::to_string(k + 1));
    db.cousin_tops.push_back("@n:n0 @n:n300");
    db.cousin_tops.push_back("@n:n1 @n:n2");
    add_senses(db, "many", {{"n0"}, {"n1"}, {"n300"}, {"n2"}});
    qxtest::write_db(dir.path(), db);
    ASSERT_EQ(qxtest::open_db(dir.path()), 0);
    EXPECT_EQ(noun_groups("many"), (Groups{{1, 2, 4}, {3}}));
  });
}

TEST(CousinTopsFile, FullTableIsReportedAtEveryTryAndSistersStillWritten) {
  in_fresh_process([] {
    for (int k = 0; k < 1223; ++k)
      add_topnode(k, k, set_create(300), 5000000 + static_cast<uint32_t>(k));
    qxtest::TempDir dir;
    qxtest::Db db = six_nodes_db({"@n:a @n:c"});
    db.data["noun"].push_back({"s0", synset("sis", {"a"})});
    db.data["noun"].push_back({"s1", synset("sis", {"a"})});
    db.index["noun"].push_back(index_line("sis", 'n', {"s0", "s1"}));
    qxtest::write_db(dir.path(), db);
    ASSERT_EQ(qxtest::open_db(dir.path()), 0);
    qxtest::MessageCapture log;
    EXPECT_EQ(noun_groups("sis"), (Groups{{1, 2}}));
    EXPECT_EQ(noun_groups("six"), (Groups{{1}, {2}, {3}, {4}, {5}, {6}}));
    const std::string full =
        "Quorvex library error: cannot create topnode table for grouped "
        "sarches\n";
    EXPECT_EQ(log.messages, (std::vector<std::string>{full, full}));
  });
}

TEST(CousinTopsFile, SlotLookupWrapsAndFollowsEveryKeyChange) {
  in_fresh_process([] {
    const uint32_t home_last = 1222 + 1223;  // home slot 1222
    BitSet *s = set_create(300);
    EXPECT_EQ(find_topnode(home_last), -1);
    EXPECT_EQ(new_topnode(home_last), 1222);
    add_topnode(1222, 0, s, 7);
    EXPECT_EQ(new_topnode(home_last), 0);  // on past the last slot
    add_topnode(0, 1, s, home_last);
    EXPECT_EQ(find_topnode(home_last), 0);
    EXPECT_EQ(find_topnode(7), 1222);
    add_topnode(3, 2, s, 40);
    add_topnode(4, 3, s, 40);
    add_topnode(3, 2, s, 41);  // slot 4 still holds 40
    EXPECT_EQ(find_topnode(40), 4);
    EXPECT_EQ(find_topnode(41), 3);
    add_topnode(1223, 9, s, 99);  // outside the table: ignored
    EXPECT_EQ(find_topnode(99), -1);
    clear_topnodes();
    EXPECT_EQ(find_topnode(home_last), -1);
    EXPECT_EQ(find_topnode(0), 0);         // every key is 0 now
    EXPECT_EQ(new_topnode(home_last), 1);  // the slots stay taken
    set_destroy(s);
  });
}

}  // namespace
