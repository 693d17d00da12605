// findtheinfo over a small database: a golden text for each search type with
// the default flags and for each display flag on its own, then the
// dispatcher's own rules: summaries, sense selection, duplicates, variants,
// interruption, overflow, the concordance message and the counters.
//
// Goldens live in tests/golden/text/; QX_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db_suite.h"
#include "fixture.h"
#include "golden.h"
#include "qx.h"

namespace {

qxtest::Db dispatch_db() {
  qxtest::Db db;
  db.data["noun"] = {
      {"entity",
       "@self 03 n 01 entity 0 002 ~ @animal n 0000 ~ @person n 0000 | "
       "whatever has its own being"},
      {"animal",
       "@self 05 n 01 animal 0 003 @ @entity n 0000 ~ @canine n 0000 %p @limb "
       "n 0000 | a living thing that feeds and moves"},
      {"canine",
       "@self 05 n 02 canine 0 canid 0 003 @ @animal n 0000 ~ @dog n 0000 ~ "
       "@wolf n 0000 | a meat-eating mammal of the dog family"},
      {"dog",
       "@self 05 n 02 dog 0 domestic_dog 0 005 @ @canine n 0000 ~ @puppy n "
       "0000 #m @pack n 0000 %p @paw n 0000 ^ @wolf n 0000 | a tame canine "
       "kept as a pet or for work"},
      {"wolf",
       "@self 05 n 01 wolf 0 001 @ @canine n 0000 | a wild canine that hunts "
       "in groups"},
      {"puppy", "@self 05 n 01 puppy 0 001 @ @dog n 0000 | a young dog"},
      {"pack",
       "@self 14 n 01 pack 0 001 %m @dog n 0000 | a group of hunting animals"},
      {"limb",
       "@self 08 n 01 limb 0 001 #p @animal n 0000 | an arm, leg or wing"},
      {"paw",
       "@self 08 n 01 paw 0 001 #p @dog n 0000 | the foot of a four-legged "
       "animal"},
      {"person",
       "@self 03 n 01 person 0 002 @ @entity n 0000 ~ @dog2 n 0000 | a human "
       "being"},
      {"dog2",
       "@self 18 n 02 dog 1 frump 0 001 @ @person n 0000 | a dull and unkempt "
       "person"},
      {"hot_dog",
       "@self 13 n 02 hot_dog 0 hotdog 0 000 | a sausage served in a split "
       "roll"},
      {"dogma", "@self 09 n 01 dogma 0 000 | a belief held without question"},
      {"dog-ear", "@self 06 n 01 dog-ear 0 000 | a folded page corner"},
      {"dogear", "@self 04 n 01 dog_ear 0 000 | a sharp fold made in a page"},
      {"wetness",
       "@self 07 n 01 wetness 0 001 = @a:wet a 0000 | the state of being wet"},
      {"longword",
       "@self 03 n 01 " + std::string(80, 'z') +
           " 0 001 @ @entity n 0000 | a word too long for its line"},
  };
  db.index["noun"] = {
      "entity n 1 1 ~ 1 1 @n:entity",
      "animal n 1 3 @ ~ %p 1 1 @n:animal",
      "canine n 1 2 @ ~ 1 1 @n:canine",
      "canid n 1 2 @ ~ 1 0 @n:canine",
      "dog n 2 5 @ ~ #m %p ^ 2 1 @n:dog @n:dog2",
      "domestic_dog n 1 5 @ ~ #m %p ^ 1 0 @n:dog",
      "wolf n 1 1 @ 1 1 @n:wolf",
      "puppy n 1 1 @ 1 0 @n:puppy",
      "pack n 1 1 %m 1 0 @n:pack",
      "limb n 1 1 #p 1 0 @n:limb",
      "paw n 1 1 #p 1 1 @n:paw",
      "person n 1 2 @ ~ 1 1 @n:person",
      "frump n 1 1 @ 1 0 @n:dog2",
      "hot_dog n 1 0 1 0 @n:hot_dog",
      "hotdog n 1 0 1 0 @n:hot_dog",
      "hotdogs n 1 0 1 0 @n:hot_dog",
      "dogma n 1 0 1 0 @n:dogma",
      "dog-ear n 1 0 1 0 @n:dog-ear",
      "dog_ear n 1 0 1 0 @n:dogear",
      "wetness n 1 1 = 1 0 @n:wetness",
      std::string(80, 'z') + " n 1 1 @ 1 0 @n:longword",
  };
  db.data["verb"] = {
      {"move",
       "@self 38 v 01 move 0 001 ~ @run1 v 0000 01 + 01 00 | change place or "
       "position"},
      {"run1",
       "@self 38 v 02 run 0 scamper 0 002 @ @move v 0000 $ @run2 v 0000 03 + "
       "02 01 + 08 00 + 22 02 | go fast on foot"},
      {"run2",
       "@self 41 v 01 run 0 001 $ @run1 v 0000 01 + 08 00 | be in charge of a "
       "business"},
      {"snore",
       "@self 29 v 01 snore 0 001 * @sleep v 0000 01 + 02 00 | breathe loudly "
       "while asleep"},
      {"sleep",
       "@self 29 v 01 sleep 0 000 01 + 02 00 | rest with the eyes closed"},
      {"kill",
       "@self 35 v 01 kill 0 001 > @die v 0000 01 + 09 00 | cause to die"},
      {"die", "@self 30 v 01 die 0 000 01 + 02 00 | stop living"},
  };
  db.index["verb"] = {
      "move v 1 1 ~ 1 0 @v:move",    "run v 2 2 @ $ 2 1 @v:run1 @v:run2",
      "scamper v 1 1 @ 1 0 @v:run1", "snore v 1 1 * 1 0 @v:snore",
      "sleep v 1 0 1 0 @v:sleep",    "kill v 1 1 > 1 0 @v:kill",
      "die v 1 0 1 0 @v:die",
  };
  db.sentidx = {"run%2:38:00:: 3,17"};
  db.sents = {"3 The children %s to the gate", "17 They %s before breakfast"};
  db.data["adj"] = {
      {"wet",
       "@self 00 a 01 wet 0 005 ! @dry a 0101 & @damp s 0000 ^ @damp s 0000 = "
       "@n:wetness n 0000 \\ @n:wetness n 0000 | covered with liquid"},
      {"dry",
       "@self 00 a 01 dry 0 002 ! @wet a 0101 & @arid s 0000 | free from "
       "liquid"},
      {"damp", "@self 00 s 01 damp 0 001 & @wet a 0000 | slightly wet"},
      {"arid",
       "@self 00 s 01 arid 0 001 & @dry a 0000 | having almost no rain"},
      {"canine",
       "@self 01 a 01 canine 0 001 \\ @n:canine n 0101 | of or like dogs"},
      {"running",
       "@self 44 a 01 running 0 001 < @v:run1 v 0101 | moving at speed"},
  };
  db.index["adj"] = {
      "wet a 1 5 ! & ^ = \\ 1 1 @a:wet", "dry a 1 2 ! & 1 1 @a:dry",
      "damp a 1 1 & 1 0 @a:damp",        "arid a 1 1 & 1 0 @a:arid",
      "canine a 1 1 \\ 1 0 @a:canine",   "running a 1 1 < 1 0 @a:running",
  };
  db.data["adv"] = {
      {"wetly", "@self 02 r 01 wetly 0 001 \\ @a:wet a 0101 | in a wet way"},
  };
  db.index["adv"] = {"wetly r 1 1 \\ 1 0 @r:wetly"};
  return db;
}

// Every flag at its start value, restored after each test.
struct Flags {
  int fn = fnflag, d = dflag, sa = saflag, fi = fileinfoflag, fr = frflag,
      off = offsetflag, sns = qxsnsflag;
  int (*hook)(void) = interface_doevents_func;
  ~Flags() {
    fnflag = fn, dflag = d, saflag = sa, fileinfoflag = fi, frflag = fr;
    offsetflag = off, qxsnsflag = sns;
    interface_doevents_func = hook;
  }
};

class Dispatch : public qxtest::DbSuite<dispatch_db> {
 protected:
  static std::string search(const char *word, int pos, int type,
                            int whichsense = 0) {
    std::string w = word;
    return findtheinfo(w.data(), pos, type, whichsense);
  }

  Flags saved_;
};

void expect_golden(const std::string &name, const std::string &text) {
  qxtest::expect_golden(QX_SOURCE_DIR "/tests/golden/text", name + ".txt",
                        text);
}

struct GoldenCase {
  const char *name;
  const char *word;
  int pos;
  int type;
  int whichsense;
  int *flag;  // a display flag to set for this case, or null
  int value;
};

TEST_F(Dispatch, GoldenTexts) {
  const GoldenCase cases[] = {
      {"antonym_direct", "wet", ADJ, ANTONYMPTR, 0, nullptr, 0},
      {"hypernym", "dog", NOUN, HYPERNYMPTR, 0, nullptr, 0},
      {"hypernym_recursive", "dog", NOUN, -HYPERNYMPTR, 0, nullptr, 0},
      {"hyponym", "canine", NOUN, HYPOPTR, 0, nullptr, 0},
      {"hyponym_recursive", "entity", NOUN, -HYPOPTR, 0, nullptr, 0},
      {"similar", "wet", ADJ, SIMILARPTR, 0, nullptr, 0},
      {"meronyms", "dog", NOUN, MERONYMPTR, 0, nullptr, 0},
      {"holonyms", "dog", NOUN, HOLONYMPTR, 0, nullptr, 0},
      {"participle", "running", ADJ, PARTICIPLEPTR, 0, nullptr, 0},
      {"see_also", "wet", ADJ, ALSOSEEPTR, 0, nullptr, 0},
      {"pertainym_adj", "canine", ADJ, PERTAINPTR, 0, nullptr, 0},
      {"verb_group_recursive", "run", VERB, -VERBGROUPPTR, 0, nullptr, 0},
      {"synonyms_noun", "dog", NOUN, SYNONYMSEARCH, 0, nullptr, 0},
      {"synonyms_adj", "wet", ADJ, SYNONYMSEARCH, 0, nullptr, 0},
      {"frames", "run", VERB, FRAMEPTR, 0, nullptr, 0},
      {"coordinates", "dog", NOUN, COORDSEARCH, 0, nullptr, 0},
      {"hier_meronyms", "dog", NOUN, HMERONYMSEARCH, 0, nullptr, 0},
      {"hier_holonyms", "paw", NOUN, HHOLONYMSEARCH, 0, nullptr, 0},
      {"overview", "dog", NOUN, OVERVIEWSEARCH, 0, nullptr, 0},
      {"flag_fn", "dog", NOUN, HYPERNYMPTR, 0, &fnflag, 1},
      {"flag_d_off", "dog", NOUN, HYPERNYMPTR, 0, &dflag, 0},
      {"flag_sa_off", "dog", NOUN, HYPERNYMPTR, 0, &saflag, 0},
      {"flag_fileinfo", "dog", NOUN, HYPERNYMPTR, 0, &fileinfoflag, 1},
      {"flag_fr", "run", VERB, HYPERNYMPTR, 0, &frflag, 1},
      {"flag_offset", "dog", NOUN, HYPERNYMPTR, 0, &offsetflag, 1},
      {"flag_qxsns", "wet", ADJ, SYNONYMSEARCH, 0, &qxsnsflag, 1},
  };
  for (const GoldenCase &c : cases) {
    SCOPED_TRACE(c.name);
    Flags restore;
    if (c.flag != nullptr) *c.flag = c.value;
    std::string text = search(c.word, c.pos, c.type, c.whichsense);
    EXPECT_EQ(text.find('_'), std::string::npos);
    expect_golden(c.name, text);
  }
}

// The summary line opens each variant's output: its own wording, padded
// with blanks to the 73 characters of its placeholder.
std::string summary(const std::string &text) {
  std::string line = "\n" + text;
  line.resize(73, ' ');
  return line + "\n";
}

// Whole texts short enough to read beside their case.
TEST_F(Dispatch, ShortTexts) {
  struct Case {
    const char *word;
    int pos, type, whichsense;
    std::string text;
  };
  const Case cases[] = {
      // The familiarity line: the polysemy count is the number of senses.
      {"dog", NOUN, FREQSEARCH, 0,
       "dog used as a noun is rare (polysemy count = 2)\n"},
      // Every lemma holding the word, as written, in the index's order.
      {"dog", NOUN, GREPSEARCH, 0,
       "dog\ndog-ear\ndog ear\ndogma\ndomestic dog\nhot dog\nhotdog\n"},
      // The concordance is not searched: one fixed line, no newline.
      {"kick_the_bucket", NOUN, CONCORDSEARCH, 0,
       "Sentences containing kick the bucket will be displayed in the "
       "Pelisar window."},
      // One chosen sense: its header, synonyms, gloss and hypernym.
      {"dog", NOUN, HYPERNYMPTR, 2,
       "\nSense 2\ndog, frump -- (a dull and unkempt person)\n"
       "       => person -- (a human being)\n"},
      // One pointer of a verb: kill causes die, under the sense header.
      {"kill", VERB, CAUSEPTR, 0,
       summary("1 sense of kill") + "\nSense 1\nkill -- (cause to die)\n       "
                                    "=> die -- (stop living)\n"},
      // snore entails sleep, in the same layout.
      {"snore", VERB, ENTAILMENTPTR, 0,
       summary("1 sense of snore") +
           "\nSense 1\nsnore -- (breathe loudly while asleep)\n"
           "       => sleep -- (rest with the eyes closed)\n"},
      // An adjective's attribute noun; the adjective shows its antonym.
      {"wet", ADJ, ATTRIBUTEPTR, 0,
       summary("1 sense of wet") +
           "\nSense 1\nwet (vs. dry) -- (covered with liquid)\n"
           "       => wetness -- (the state of being wet)\n"},
      // An adverb's pertainym: the adjective word with its sense number,
      // then its synset after "=>", and no hypernym line for an adverb.
      {"wetly", ADV, PERTAINPTR, 0,
       summary("1 sense of wetly") +
           "\nSense 1\nwetly -- (in a wet way)\n"
           "       Derived from adj wet (Sense 1)\n"
           "      =>wet (vs. dry) -- (covered with liquid)\n"},
      // A satellite's antonym is indirect, through its head adjective.
      {"damp", ADJ, ANTONYMPTR, 0,
       summary("1 sense of damp") +
           "\nSense 1\ndamp -- (slightly wet)\n\n"
           "INDIRECT (VIA wet) -> dry -- (free from liquid)\n"},
      // Verb synonyms: each sense's synset alone (no see-also, no frames).
      {"run", VERB, SYNONYMSEARCH, 0,
       summary("2 senses of run") +
           "\nSense 1\nrun, scamper -- (go fast on foot)\n"
           "\nSense 2\nrun -- (be in charge of a business)\n"},
      // One kind of holonym or meronym at a time, at 10 blanks, for the
      // senses that have it only (dog's second sense has none).
      {"dog", NOUN, MEMBERHOLOPTR, 0,
       summary("1 of 2 senses of dog") + "\nSense 1\ndog, domestic dog -- (a "
                                         "tame canine kept as a pet or for "
                                         "work)\n          MEMBER OF: pack -- "
                                         "(a group of hunting animals)\n"},
      {"paw", NOUN, PARTHOLOPTR, 0,
       summary("1 sense of paw") +
           "\nSense 1\npaw -- (the foot of a four-legged animal)\n"
           "          PART OF: dog, domestic dog -- (a tame canine kept as a "
           "pet or for work)\n"},
      {"pack", NOUN, MEMBERMEROPTR, 0,
       summary("1 sense of pack") +
           "\nSense 1\npack -- (a group of hunting animals)\n"
           "          HAS MEMBER: dog, domestic dog -- (a tame canine kept as "
           "a pet or for work)\n"},
      {"dog", NOUN, PARTMEROPTR, 0,
       summary("1 of 2 senses of dog") +
           "\nSense 1\ndog, domestic dog -- (a tame canine kept as a pet or "
           "for "
           "work)\n          HAS PART: paw -- (the foot of a four-legged "
           "animal)\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.word) + " type " + std::to_string(c.type));
    EXPECT_EQ(search(c.word, c.pos, c.type, c.whichsense), c.text);
  }
}

TEST_F(Dispatch, SummaryWordsFollowTheSensesShown) {
  // dog: both senses have hypernyms, one has hyponyms; wolf has one sense.
  EXPECT_EQ(search("dog", NOUN, HYPERNYMPTR).substr(0, 74),
            summary("2 senses of dog"));
  EXPECT_EQ(search("dog", NOUN, HYPOPTR).substr(0, 74),
            summary("1 of 2 senses of dog"));
  EXPECT_EQ(search("wolf", NOUN, HYPERNYMPTR).substr(0, 74),
            summary("1 sense of wolf"));
}

TEST_F(Dispatch, LongSummaryIsInsertedBeforeTheSenses) {
  const std::string word(80, 'z');
  EXPECT_EQ(search(word.c_str(), NOUN, HYPERNYMPTR),
            "\n1 sense of " + word + "\n" + "\nSense 1\n" + word +
                " -- (a word too long for its line)\n"
                "       => entity -- (whatever has its own being)\n");
}

TEST_F(Dispatch, SenseWithoutPointersWritesNothing) {
  EXPECT_EQ(search("wolf", NOUN, HYPOPTR), std::string(73, ' ') + "\n");
  EXPECT_EQ(search("nosuchword", NOUN, HYPERNYMPTR), "");
}

TEST_F(Dispatch, SenseNumberSelectsOneSenseWithoutSummary) {
  std::string text = search("dog", NOUN, HYPERNYMPTR, 2);
  EXPECT_EQ(text.rfind("\nSense 2\ndog, frump -- ", 0), 0u) << text;
  EXPECT_EQ(text.find("Sense 1"), std::string::npos);
  EXPECT_EQ(qxresults.sensesprinted, 1);
  EXPECT_EQ(search("dog", NOUN, HYPERNYMPTR, 3), "");
}

TEST_F(Dispatch, VariantSharingASynsetShowsItOnceAndKeepsItsPlaceholder) {
  // hot-dog yields hot_dog and hotdog: one synset, so hotdog prints nothing
  // and its placeholder of blanks stays.
  std::string text = search("hot-dog", NOUN, SYNONYMSEARCH);
  EXPECT_EQ(text, summary("1 sense of hot dog") +
                      "\nSense 1\nhot dog, hotdog -- (a sausage served in a "
                      "split roll)\n" +
                      std::string(73, ' ') + "\n");
  EXPECT_EQ(qxresults.formcount, 2);
  EXPECT_EQ(qxresults.formsenses[1], 1);
  EXPECT_EQ(qxresults.formprinted[0], 1);
  EXPECT_EQ(qxresults.formprinted[1], 0);
}

TEST_F(Dispatch, SecondVariantSummaryFollowsABlankLine) {
  std::string second = "\n\n1 sense of dog ear";
  second.resize(73, ' ');
  EXPECT_EQ(search("dog-ear", NOUN, SYNONYMSEARCH),
            summary("1 sense of dog-ear") +
                "\nSense 1\ndog-ear -- (a folded page corner)\n" + second +
                "\n" + "\nSense 1\ndog ear -- (a sharp fold made in a page)\n");
  EXPECT_EQ(qxresults.formcount, 2);
}

namespace {
int hook_calls = 0;
int interrupt_at = 0;
int interrupting_hook() {
  if (++hook_calls == interrupt_at) abortsearch = 1;
  return 0;
}
}  // namespace

TEST_F(Dispatch, EventHookInterruptsTheSearch) {
  hook_calls = 0;
  interrupt_at = 1;  // the first trace's own call
  interface_doevents_func = interrupting_hook;
  std::string text = search("dog", NOUN, -HYPERNYMPTR);
  // The trace stops at once; the see-also line does not look at the flag.
  EXPECT_EQ(text, summary("1 of 2 senses of dog") +
                      "\nSense 1\ndog, domestic dog -- (a tame canine kept as "
                      "a pet or for work)\n" +
                      "          Also See-> wolf#1\n" +
                      "\nSearch Interrupted...\n");
  EXPECT_EQ(qxresults.formcount, 0);
  EXPECT_EQ(abortsearch, 1);
}

TEST_F(Dispatch, OverflowGivesOnlyTheNotice) {
  // Each round of the hook appends lines until the buffer cannot take more.
  interface_doevents_func = [] {
    printbuffer(std::string(5000, 'x').c_str());
    return 0;
  };
  EXPECT_EQ(search("dog", NOUN, -HYPERNYMPTR),
            "Search too large.  Narrow search and try again...\n");
}

TEST_F(Dispatch, ConcordanceMessageUsesTheWordAsGiven) {
  EXPECT_EQ(search("Kick_The_Bucket", VERB, CONCORDSEARCH),
            "Sentences containing Kick The Bucket will be displayed in the "
            "Pelisar window.");
  // A word longer than the buffer is cut so that the message fits.
  std::string huge(40000, 'w');
  std::string text = search(huge.c_str(), NOUN, CONCORDSEARCH);
  EXPECT_EQ(text.size(), 32767u);
  EXPECT_EQ(text.rfind("Sentences containing www", 0), 0u);
}

TEST_F(Dispatch, CountersOfAVariantSearch) {
  search("dog", NOUN, HYPOPTR);
  EXPECT_EQ(qxresults.formcount, 1);
  EXPECT_EQ(qxresults.formsenses[0], 2);
  EXPECT_EQ(qxresults.formprinted[0], 1);
  EXPECT_EQ(qxresults.sensesprinted, 1);
  EXPECT_EQ(qxresults.textresult, findtheinfo(nullptr, NOUN, HYPOPTR, 0));
  EXPECT_EQ(qxresults.synsetresult, nullptr);
}

TEST_F(Dispatch, NullWordAndBadPartOfSpeechGiveEmptyResults) {
  EXPECT_STREQ(findtheinfo(nullptr, NOUN, HYPERNYMPTR, 0), "");
  EXPECT_EQ(search("dog", 0, HYPERNYMPTR), "");
  EXPECT_EQ(search("dog", 7, OVERVIEWSEARCH), "");
}

struct SweepRate {
  std::size_t flags_every;  // lemmas of the second pass: every n-th
  std::size_t grep_every;   // lemmas searched as compounds: every n-th
  std::size_t lemmas = 0;   // lemmas of the first pass, spread evenly over
                            // each index; 0 for all of them
};

// Lemmas of the database in dir through every search type and its
// negative: every lemma with all senses and the default flags, then sense 1
// alone with every display flag on. Each result stays within the buffer
// and holds no underscore. The compound search reads a whole index per
// call, so it runs for a sample of the lemmas only.
void sweep(const std::string &dir, SweepRate rate) {
  for (int pass = 0; pass < 2; ++pass) {
    Flags restore;
    if (pass == 1) fnflag = fileinfoflag = frflag = offsetflag = qxsnsflag = 1;
    for (int pos = NOUN; pos <= ADV; ++pos) {
      std::size_t lines = 0, every = 1;
      if (rate.lemmas != 0) {
        std::ifstream count(dir + "/" + partnames[pos] + ".idx");
        for (std::string l; std::getline(count, l);) ++lines;
        every = std::max<std::size_t>(1, lines / (rate.lemmas / 4));
      }
      std::ifstream index(dir + "/" + partnames[pos] + ".idx");
      std::string line;
      for (std::size_t n = 0; std::getline(index, line); ++n) {
        if (n % every != 0) continue;
        if (pass == 1 && n % (rate.flags_every * every) != 0) continue;
        const std::string lemma = line.substr(0, line.find(' '));
        for (int type = -MAXSEARCH; type <= MAXSEARCH; ++type) {
          bool grep = type == GREPSEARCH || type == -GREPSEARCH;
          if (type == 0 || (grep && n % rate.grep_every != 0)) continue;
          std::string w = lemma;
          const char *result = findtheinfo(w.data(), pos, type, pass);
          ASSERT_LE(std::strlen(result), 32767u) << lemma << " " << type;
          ASSERT_EQ(std::strchr(result, '_'), nullptr) << lemma << " " << type;
        }
      }
    }
  }
}

TEST_F(Dispatch, SweepOfTheFixtureStaysInBounds) {
  sweep(dir().path(), {1, 1});
}

// QX_SWEEP_DICT names another database to sweep (a synthetic one, say).
TEST(BundledDatabase, SweepStaysInBounds) {
  const char *other = std::getenv("QX_SWEEP_DICT");
  const std::string dict =
      other != nullptr ? other : std::string(QX_BINARY_DIR) + "/dict";
  if (!std::filesystem::exists(dict + "/noun.idx"))
    GTEST_SKIP() << "the bundled database is not built";
  ASSERT_EQ(qxtest::open_db(dict), 0);
  // About 8,000 lemmas, spread over each index: every kind of entry and
  // search, in a time that does not grow with the lexicon.
  sweep(dict, {10, 100, 8000});
}

}  // namespace
