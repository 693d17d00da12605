// Search availability: the mask of is_defined for each kind of entry,
// with the result counters, and its helpers HasHoloMero and HasPtr.
#include <gtest/gtest.h>

#include <string>

#include "db_suite.h"
#include "fixture.h"
#include "qx.h"

namespace {

constexpr unsigned kFound = 0x30300020;  // bits of every word found

constexpr unsigned bit(int t) { return 1u << t; }

qxtest::Db availability_db() {
  qxtest::Db db;
  db.data["noun"] = {
      {"plain", "@self 03 n 01 plain 0 000 | nothing"},
      {"hyper", "@self 03 n 01 hyper 0 001 @ @plain n 0000 | a kind"},
      {"partmero",
       "@self 03 n 01 wheelhost 0 001 %p @plain n 0000 | has a part"},
      {"memberholo", "@self 03 n 01 member 0 001 #m @plain n 0000 | member of"},
      {"substholo",
       "@self 03 n 01 stuff 0 001 #s @plain n 0000 | substance of"},
      {"twomero",
       "@self 03 n 01 both 0 002 %m @plain n 0000 %s @plain n 0000 | two"},
  };
  db.index["noun"] = {
      "plain n 1 0 1 0 @n:plain",
      "hyper n 1 1 @ 1 0 @n:hyper",
      "partidx n 1 1 %p 1 0 @n:plain",  // index lists a meronym; synset has
                                        // none
      "wheelhost n 1 0 1 0 @n:partmero",
      "memberholo n 1 1 #m 1 0 @n:memberholo",
      "a_b n 2 0 2 0 @n:plain @n:twomero",
      "a-b n 1 1 @ 1 0 @n:hyper",
      "holos n 2 0 2 0 @n:memberholo @n:substholo",
  };
  db.index["verb"] = {"run v 1 2 @ #m 1 0 00000000"};
  db.index["adj"] = {
      "big a 1 1 & 1 0 00000000",
      "good a 1 1 ! 1 0 00000000",
      "adjholo a 1 1 #p 1 0 00000000",
  };
  db.index["adv"] = {"fast r 1 0 1 0 00000000", "away r 1 1 @ 1 0 00000000"};
  return db;
}

class AvailabilityTest : public qxtest::DbSuite<availability_db> {
 protected:
  static void SetUpTestSuite() {
    DbSuite::SetUpTestSuite();
    ASSERT_FALSE(offsets().empty());
  }
  static unsigned defined(const char *word, int pos) {
    std::string w = word;
    return is_defined(w.data(), pos);
  }
};

TEST_F(AvailabilityTest, MaskOfEachKindOfEntry) {
  const struct {
    const char *word;
    int pos;
    unsigned mask;
  } cases[] = {
      {"nothing", NOUN, 0},
      {"fast", ADV, kFound},
      {"away", ADV, kFound | bit(HYPERNYMPTR)},
      {"plain", NOUN, kFound | bit(RELATIVESSEARCH)},
      // A noun with hypernyms also has coordinate terms.
      {"hyper", NOUN,
       kFound | bit(RELATIVESSEARCH) | bit(HYPERNYMPTR) | bit(COORDSEARCH)},
      // Meronym bit from the index entry; no inherited-meronym search.
      {"partidx", NOUN,
       kFound | bit(RELATIVESSEARCH) | bit(PARTMEROPTR) | bit(MERONYMPTR)},
      // Inherited-meronym search from the synsets alone.
      {"wheelhost", NOUN, kFound | bit(RELATIVESSEARCH) | bit(HMERONYMSEARCH)},
      {"memberholo", NOUN,
       kFound | bit(RELATIVESSEARCH) | bit(MEMBERHOLOPTR) | bit(HOLONYMPTR) |
           bit(HHOLONYMSEARCH)},
      // A verb: relatives, never coordinate terms or holonym groups.
      {"run", VERB,
       kFound | bit(RELATIVESSEARCH) | bit(HYPERNYMPTR) | bit(MEMBERHOLOPTR)},
      // An adjective with similar-to pointers has antonyms.
      {"big", ADJ, kFound | bit(ANTONYMPTR)},
      {"good", ADJ, kFound | bit(ANTONYMPTR)},
      {"adjholo", ADJ, kFound | bit(PARTHOLOPTR)},
      // Variants gather their bits: a-b brings the hypernym.
      {"a_b", NOUN,
       kFound | bit(RELATIVESSEARCH) | bit(HMERONYMSEARCH) | bit(HYPERNYMPTR) |
           bit(COORDSEARCH)},
      {"run", NOUN, 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(defined(c.word, c.pos), c.mask)
        << c.word << " pos " << c.pos << std::hex << " mask 0x"
        << defined(c.word, c.pos);
}

TEST_F(AvailabilityTest, FillsTheResultCounters) {
  qxresults.textresult = const_cast<char *>("stale");
  qxresults.synsetresult = reinterpret_cast<Synset *>(1);
  qxresults.sensesprinted = 7;
  std::string word = "A_B";
  EXPECT_NE(is_defined(word.data(), NOUN), 0u);
  EXPECT_EQ(word, "a_b");  // lowered in place
  EXPECT_EQ(qxresults.formcount, 2);
  EXPECT_EQ(qxresults.formsenses[0], 2);
  EXPECT_EQ(qxresults.formsenses[1], 1);
  EXPECT_EQ(qxresults.sensesprinted, 0);
  EXPECT_EQ(qxresults.textresult, nullptr);
  EXPECT_EQ(qxresults.synsetresult, nullptr);

  EXPECT_EQ(defined("nothing", NOUN), 0u);
  EXPECT_EQ(qxresults.formcount, 0);
  EXPECT_EQ(is_defined(nullptr, NOUN), 0u);
}

TEST_F(AvailabilityTest, HasHoloMeroCountsOverSenses) {
  const struct {
    const char *word;
    int meronyms;  // HasHoloMero(entry, HMERONYMSEARCH)
    int holonyms;  // HasHoloMero(entry, HHOLONYMSEARCH)
  } cases[] = {
      {"plain", 0, 0},
      {"a_b", 2, 0},    // the second sense has two kinds of meronym
      {"holos", 0, 2},  // one holonym in each of two senses
      {"wheelhost", 1, 0},
  };
  for (const auto &c : cases) {
    IndexEntry *idx = index_lookup(c.word, NOUN);
    ASSERT_NE(idx, nullptr) << c.word;
    EXPECT_EQ(HasHoloMero(idx, HMERONYMSEARCH), c.meronyms) << c.word;
    EXPECT_EQ(HasHoloMero(idx, HHOLONYMSEARCH), c.holonyms) << c.word;
    free_index(idx);
  }
}

TEST_F(AvailabilityTest, HasPtr) {
  IndexEntry *idx = index_lookup("a_b", NOUN);
  ASSERT_NE(idx, nullptr);
  Synset *s = read_synset(NOUN, idx->offset[1], "");
  free_index(idx);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(HasPtr(s, MEMBERMEROPTR), 1);
  EXPECT_EQ(HasPtr(s, SUBSTANCEMEROPTR), 1);
  EXPECT_EQ(HasPtr(s, PARTMEROPTR), 0);
  EXPECT_EQ(HasPtr(s, MERONYMPTR), 0);  // the summary type is no pointer's
  free_synset(s);
}

}  // namespace
