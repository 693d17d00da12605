// The structured search: findtheinfo_ds webs (recursive and direct traces,
// sense selection across variants, word-specific pointers, satellites,
// unreadable senses, the depth limit on a cycle), getsearchsense and
// depthcheck.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_suite.h"
#include "fixture.h"
#include "qx.h"
#include "qx_options.h"
#include "records.h"

namespace {

using qxtest::free_web;

// Owns a search result and frees the whole web at the end of its block, also when a failed ASSERT
// leaves the test early. Copying is deleted because two owners would free the same records twice.
struct Web {
  Synset *root;
  explicit Web(Synset *s) : root(s) {}
  ~Web() { free_web(root); }
  Web(const Web &) = delete;
  Web &operator=(const Web &) = delete;
};

// The search takes a writable string, hence the copy of the word. A negative type asks for a
// recursive trace and a positive one for a single level; sense 0 selects all senses.
Synset *search(const char *word, int pos, int type, int sense = 0) {
  std::string w = word;
  return findtheinfo_ds(w.data(), pos, type, sense);
}

// Every record of a web in depth-first order: offset, words and the sense
// numbers of its words.
std::vector<std::string> describe(const Synset *s) {
  // Recurses into the targets of each record, and every level puts two more blanks before the
  // lines of the level below. For dog this gives a dog line, then animal#1 indented by two and
  // entity#1 by four. nextvariant is not followed, so a second spelling's list would not appear.
  std::vector<std::string> out;
  for (; s; s = s->nextsyn) {
    std::string line = std::to_string(s->fileoff);
    for (int i = 0; i < s->wordcount; ++i)
      line +=
          " " + std::string(s->words[i]) + "#" + std::to_string(s->qxsns[i]);
    out.push_back(line);
    for (const std::string &t : describe(s->targets)) out.push_back("  " + t);
  }
  return out;
}

// The first words of a nextsyn list.
std::vector<std::string> list_words(const Synset *s) {
  // Stays on one level: neither targets nor nextvariant is followed.
  std::vector<std::string> out;
  for (; s; s = s->nextsyn) out.emplace_back(s->words[0]);
  return out;
}

using Words = std::vector<std::string>;

// The hypernyms form a small graph: dog1 leads to animal and entity, while dog2 leads to both
// person and animal. In a pointer's last field the first two digits name the source word and 0000
// means the whole synset, so the 0200 in car belongs to auto alone. loopa and loopb point at each
// other to form a cycle, and long has a word of 300 characters.
qxtest::Db structured_db() {
  qxtest::Db db;
  db.data["noun"] = {
      {"entity", "@self 03 n 01 entity 0 001 ~ @animal n 0000 | that which is"},
      {"animal",
       "@self 05 n 01 animal 0 002 @ @entity n 0000 ~ @dog1 n 0000 | a "
       "creature"},
      {"dog1",
       "@self 05 n 02 dog 0 domestic_dog 0 001 @ @animal n 0000 | a tame "
       "canine"},
      {"dog2",
       "@self 18 n 01 dog 1 002 @ @person n 0000 @ @animal n 0000 | a "
       "fellow"},
      {"person",
       "@self 18 n 03 person 0 Human 0 nobody 0 001 @ @entity n 0000 | a "
       "human"},
      {"car",
       "@self 06 n 02 car 0 auto 0 002 @ @vehicle n 0000 #p @vehicle n 0200 "
       "| a motor car"},
      {"vehicle",
       "@self 06 n 01 vehicle 0 002 @ @entity n 0000 #p @entity n 0100 | a "
       "conveyance"},
      {"loopa", "@self 03 n 01 loopa 0 001 @ @loopb n 0000 | one"},
      {"loopb", "@self 03 n 01 loopb 0 001 @ @loopa n 0000 | two"},
      {"long", "@self 03 n 01 " + std::string(300, 'l') + " 0 000 | long"},
  };
  // Some index lines disagree with the data on purpose. human leads to entity although the word
  // stands in person, and nobody has no line at all. ice_cream and ice-cream are two spellings of
  // one search, with one and three senses, so their results can be told apart.
  db.index["noun"] = {
      "entity n 1 1 ~ 1 0 @n:entity",
      "animal n 1 2 @ ~ 1 0 @n:animal",
      "dog n 2 1 @ 2 0 @n:dog1 @n:dog2",
      "domestic_dog n 1 1 @ 1 0 @n:dog1",
      "person n 1 1 @ 1 0 @n:person",
      "human n 1 0 1 0 @n:entity",  // does not list the person synset
      "car n 1 2 @ #p 1 0 @n:car",
      "auto n 1 2 @ #p 1 0 @n:car",
      "vehicle n 1 2 @ #p 1 0 @n:vehicle",
      "loopa n 1 1 @ 1 0 @n:loopa",
      "loopb n 1 1 @ 1 0 @n:loopb",
      // Senses 2 and 3: inside a line, beyond the end of the file.
      "gappy n 4 0 4 0 @n:entity 00000001 99999999 @n:person",
      "ice_cream n 1 0 1 0 @n:dog1",
      "ice-cream n 3 0 3 0 @n:person @n:animal @n:entity",
  };
  // huge lists its antonym before its similar-to pointer, so taking the first pointer for the head
  // would give little. large has lexid 3 so that the copied number differs from the default 0.
  db.data["adj"] = {
      {"large", "@self 00 a 01 large 3 001 ! @little a 0000 | big"},
      {"little", "@self 00 a 01 little 0 001 ! @large a 0000 | small"},
      {"huge",
       "@self 00 s 01 huge 0 002 ! @little a 0000 & @large a 0000 | very "
       "large"},
      {"lone", "@self 00 s 01 lone 0 000 | a satellite without a head"},
  };
  db.index["adj"] = {
      "huge a 1 2 ! & 1 0 @a:huge",
      "lone a 1 0 1 0 @a:lone",
      "large a 1 1 ! 1 0 @a:large",
  };
  return db;
}

class StructuredTest : public qxtest::DbSuite<structured_db> {};

// The capital in Dog shows that the search lowers the word before the lookup. The senses hang on
// nextsyn, and the hypernyms of each sense hang on its targets.
TEST_F(StructuredTest, RecursiveHypernymsOfEverySense) {
  Web web(search("Dog", NOUN, -HYPERNYMPTR));
  Synset *dog1 = web.root;
  ASSERT_NE(dog1, nullptr);
  EXPECT_EQ(list_words(dog1), (Words{"dog", "dog"}));
  EXPECT_EQ(dog1->fileoff, at("n:dog1"));
  EXPECT_EQ(dog1->matchword, 1);
  EXPECT_EQ(dog1->resulttype, HYPERNYMPTR);
  EXPECT_EQ(dog1->nextvariant, nullptr);

  Synset *animal = dog1->targets;
  EXPECT_EQ(list_words(animal), (Words{"animal"}));
  // A target is not matched against the search word, so its matchword is 0. This decides later
  // which of its pointers can be followed.
  EXPECT_EQ(animal->matchword, 0);
  EXPECT_EQ(animal->resulttype, HYPERNYMPTR);
  EXPECT_EQ(animal->qxsns[0], 1);
  EXPECT_EQ(list_words(animal->targets), (Words{"entity"}));
  // entity has only a hyponym pointer, so a hypernym trace ends here.
  EXPECT_EQ(animal->targets->targets, nullptr);

  // The second sense's two hypernyms, in the order of its pointers.
  Synset *dog2 = dog1->nextsyn;
  EXPECT_EQ(dog2->fileoff, at("n:dog2"));
  // Both hypernyms hang side by side on one nextsyn list, and each carries its own trace. entity
  // is therefore reached again below each of them.
  EXPECT_EQ(list_words(dog2->targets), (Words{"person", "animal"}));
  Synset *person = dog2->targets;
  EXPECT_EQ(list_words(person->targets), (Words{"entity"}));
  EXPECT_EQ(list_words(person->nextsyn->targets), (Words{"entity"}));
  // Sense numbers of a target's words: listed, listed elsewhere, unindexed.
  EXPECT_EQ(person->qxsns[0], 1);
  // Human does have an index line once lowered, but that line lists the offset of entity and not
  // of this synset.
  EXPECT_EQ(person->qxsns[1], 0);
  EXPECT_EQ(person->qxsns[2], 0);

  // One spelling was found, with two senses. The printed counts stay 0 because a structured search
  // produces no text. synsetresult is the returned pointer itself, so it must not be used once the
  // web has been freed.
  EXPECT_EQ(qxresults.formcount, 1);
  EXPECT_EQ(qxresults.formsenses[0], 2);
  EXPECT_EQ(qxresults.formprinted[0], 0);
  EXPECT_EQ(qxresults.sensesprinted, 0);
  EXPECT_EQ(qxresults.synsetresult, web.root);
  EXPECT_EQ(qxresults.textresult, nullptr);
}

// With the setting off the web is the same but for the targets' sense
// numbers, which stay 0; re_qxinit keeps the setting.
TEST_F(StructuredTest, TraceSenseNumbersCanBeTurnedOff) {
  std::vector<std::string> on;
  {
    Web web(search("dog", NOUN, -HYPERNYMPTR));
    // Kept as strings, because the web itself is freed at the end of this block.
    on = describe(web.root);
  }
  ASSERT_EQ(on.at(1), "  " + std::to_string(at("n:animal")) + " animal#1");
  // The call returns the previous setting, here 1 for on. The start-up that follows would show a
  // reset to the default, if there were one.
  EXPECT_EQ(qx_set_trace_sense_numbers(0), 1);
  ASSERT_EQ(re_qxinit(), 0);
  std::vector<std::string> off;
  {
    Web web(search("dog", NOUN, -HYPERNYMPTR));
    off = describe(web.root);
  }
  EXPECT_EQ(qx_set_trace_sense_numbers(7), 0);
  ASSERT_EQ(on.size(), off.size());
  for (std::size_t i = 0; i < on.size(); ++i) {
    // Builds the expected line by putting 0 for the digits after each number sign, so that an
    // indented animal#1 becomes animal#0. After the last word no blank is found, and the oversized
    // length that results makes replace run to the end of the string.
    std::string expected = on[i];
    // Only the roots (no indent) keep their numbers, which were 0 anyway.
    if (expected.rfind("  ", 0) == 0)
      for (std::size_t h = expected.find('#'); h != std::string::npos;
           h = expected.find('#', h + 1))
        expected.replace(h + 1, expected.find_first_of(" ", h + 1) - h - 1,
                         "0");
    EXPECT_EQ(off[i], expected) << "record " << i;
  }
  // Back on (7 counts as on): the numbers return, memo or not.
  Web web(search("dog", NOUN, -HYPERNYMPTR));
  EXPECT_EQ(describe(web.root), on);
  // Returns 1 and not 7, so any non-zero value is stored as 1. The setting is also left on for the
  // tests that follow.
  EXPECT_EQ(qx_set_trace_sense_numbers(1), 1);
}

TEST_F(StructuredTest, DirectTraceAndTypesWithoutPointers) {
  {
    Web web(search("dog", NOUN, HYPERNYMPTR));
    ASSERT_NE(web.root, nullptr);
    EXPECT_EQ(list_words(web.root->targets), (Words{"animal"}));
    // animal does have a hypernym, but a positive type stops after one level.
    EXPECT_EQ(web.root->targets->targets, nullptr);
  }
  {
    // The overview has no pointer type of its own, so both senses come back without targets.
    Web web(search("dog", NOUN, OVERVIEWSEARCH));
    ASSERT_NE(web.root, nullptr);
    EXPECT_EQ(web.root->resulttype, OVERVIEWSEARCH);
    EXPECT_EQ(web.root->targets, nullptr);
    EXPECT_EQ(web.root->nextsyn->targets, nullptr);
  }
  {
    // A made-up address, never dereferenced, stands in for an old result. It shows that an
    // unsuccessful search resets the field rather than leaving it alone.
    qxresults.synsetresult = reinterpret_cast<Synset *>(1);
    EXPECT_EQ(search("cat", NOUN, -HYPERNYMPTR), nullptr);
    EXPECT_EQ(findtheinfo_ds(nullptr, NOUN, HYPERNYMPTR, 0), nullptr);
    EXPECT_EQ(qxresults.formcount, 0);
    EXPECT_EQ(qxresults.synsetresult, nullptr);
  }
}

// A sense number picks one record and leaves it unlinked, and a number beyond the last sense gives
// null. The number is applied to each spelling separately.
TEST_F(StructuredTest, SenseSelection) {
  {
    Web web(search("dog", NOUN, HYPERNYMPTR, 2));
    ASSERT_NE(web.root, nullptr);
    EXPECT_EQ(web.root->fileoff, at("n:dog2"));
    EXPECT_EQ(web.root->nextsyn, nullptr);
  }
  EXPECT_EQ(search("dog", NOUN, HYPERNYMPTR, 3), nullptr);

  // Sense 2 exists only in the second variant: that record alone.
  {
    // ice_cream has only one sense, so sense 2 comes from ice-cream, whose second offset is
    // animal. Being the only record, it is the root itself and does not hang from an empty first
    // variant.
    Web web(search("ice_cream", NOUN, HYPERNYMPTR, 2));
    ASSERT_NE(web.root, nullptr);
    EXPECT_EQ(web.root->fileoff, at("n:animal"));
    EXPECT_EQ(web.root->nextsyn, nullptr);
    EXPECT_EQ(web.root->nextvariant, nullptr);
    // Both spellings are counted, with the sense totals of their index lines, although just one
    // record was returned.
    EXPECT_EQ(qxresults.formcount, 2);
    EXPECT_EQ(qxresults.formsenses[0], 1);
    EXPECT_EQ(qxresults.formsenses[1], 3);
  }
  // All senses: the second variant's list hangs from the first's last.
  {
    Web web(search("ice_cream", NOUN, OVERVIEWSEARCH));
    ASSERT_NE(web.root, nullptr);
    EXPECT_EQ(list_words(web.root), (Words{"dog"}));
    // The first spelling has a single sense, so its last record is the root.
    Synset *second = web.root->nextvariant;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(list_words(second), (Words{"person", "animal", "entity"}));
    EXPECT_EQ(second->matchword, 0);  // ice-cream is none of its words
  }
}

// A pointer with a source word counts only if that word is the one searched for. auto is word 2 of
// its synset and matches the 0200 pointer; car is word 1 and gets a root without targets.
TEST_F(StructuredTest, WordSpecificPointersFollowTheMatchingWord) {
  {
    Web web(search("auto", NOUN, PARTHOLOPTR));
    ASSERT_NE(web.root, nullptr);
    EXPECT_EQ(web.root->matchword, 2);
    EXPECT_EQ(list_words(web.root->targets), (Words{"vehicle"}));
  }
  {
    Web web(search("car", NOUN, PARTHOLOPTR));
    ASSERT_NE(web.root, nullptr);
    EXPECT_EQ(web.root->targets, nullptr);
  }
  // A target has no matching word: its word-specific pointers are not
  // followed, though it is searched recursively.
  {
    // The pointer in vehicle starts from its word 1, but a target's matchword is 0 and cannot
    // equal 1. The trace ends after one level even though the type is recursive.
    Web web(search("auto", NOUN, -PARTHOLOPTR));
    ASSERT_NE(web.root, nullptr);
    ASSERT_NE(web.root->targets, nullptr);
    EXPECT_EQ(web.root->targets->targets, nullptr);
  }
}

// The head word is looked up only for satellites and comes from the synset behind the similar-to
// pointer, together with its lexid. Without such a pointer headword stays null, so callers must
// check it even on a satellite.
TEST_F(StructuredTest, SatellitesGetTheirHeadWord) {
  {
    Web web(search("huge", ADJ, OVERVIEWSEARCH));
    ASSERT_NE(web.root, nullptr);
    ASSERT_NE(web.root->headword, nullptr);
    EXPECT_STREQ(web.root->headword, "large");  // the similar-to target
    EXPECT_EQ(web.root->headlexid, 3);
  }
  {
    Web web(search("lone", ADJ, OVERVIEWSEARCH));
    ASSERT_NE(web.root, nullptr);
    EXPECT_EQ(web.root->headword, nullptr);
    EXPECT_EQ(web.root->headlexid, 0);
  }
  {
    Web web(search("large", ADJ, OVERVIEWSEARCH));
    ASSERT_NE(web.root, nullptr);
    EXPECT_EQ(web.root->headword, nullptr);  // not a satellite
  }
}

// Of the four offsets, 1 falls inside the first line and is reported, while 99999999 lies past the
// end and is passed over silently. The remaining two are linked directly to each other. formsenses
// still says 4, as it counts the index entries and not the records read.
TEST_F(StructuredTest, UnreadableSenseIsSkipped) {
  qxtest::MessageCapture capture;
  Web web(search("gappy", NOUN, OVERVIEWSEARCH));
  EXPECT_EQ(list_words(web.root), (Words{"entity", "person"}));
  EXPECT_EQ(capture.messages,
            (Words{"Quorvex library error: no synset at location 1\n"}));
  EXPECT_EQ(qxresults.formsenses[0], 4);
}

TEST_F(StructuredTest, CycleEndsAtTheDepthLimit) {
  qxtest::MessageCapture capture;
  Web web(search("loopa", NOUN, -HYPERNYMPTR));
  ASSERT_NE(web.root, nullptr);
  // The root is not counted. The levels alternate beginning with loopb, so odd levels are loopb
  // and the 21st is too. The record at level 20 reaches the limit but still receives its own
  // target, which makes 21 levels and not 20.
  int levels = 0;
  const Synset *last = nullptr;
  for (const Synset *s = web.root->targets; s; s = s->targets) {
    ++levels;
    EXPECT_EQ(s->nextsyn, nullptr);
    last = s;
  }
  EXPECT_EQ(levels, 21);
  EXPECT_STREQ(last->words[0], "loopb");
  // The twentieth level's trace hits the limit on its target, loopa.
  EXPECT_EQ(capture.messages,
            (Words{"Quorvex library error: Error Cycle detected\n   loopa\n"}));
}

// A depth below 20 comes back unchanged. From 20 on the result is -1, with one message per call
// that names the first word of the record.
TEST_F(StructuredTest, DepthCheck) {
  Synset *s = read_synset(NOUN, at("n:loopb"), "");
  ASSERT_NE(s, nullptr);
  qxtest::MessageCapture capture;
  EXPECT_EQ(depthcheck(0, s), 0);
  EXPECT_EQ(depthcheck(19, s), 19);
  EXPECT_TRUE(capture.messages.empty());
  EXPECT_EQ(depthcheck(20, s), -1);
  EXPECT_EQ(depthcheck(35, s), -1);
  EXPECT_EQ(capture.messages.size(), 2u);
  EXPECT_EQ(capture.messages[0],
            "Quorvex library error: Error Cycle detected\n   loopb\n");
  free_synset(s);
}

// Word numbers count from 1. The result is the position of the synset's offset in the word's index
// line, or 0 when there is none: dog lists dog1 and then dog2, which gives 2.
TEST_F(StructuredTest, SearchSense) {
  Synset *dog2 = read_synset(NOUN, at("n:dog2"), "");
  Synset *person = read_synset(NOUN, at("n:person"), "");
  Synset *lng = read_synset(NOUN, at("n:long"), "");
  ASSERT_TRUE(dog2 && person && lng);
  EXPECT_EQ(getsearchsense(dog2, 1), 2);  // dog's second sense
  EXPECT_EQ(getsearchsense(person, 1), 1);
  EXPECT_EQ(getsearchsense(person, 2), 0);  // Human: indexed, not this synset
  EXPECT_EQ(getsearchsense(person, 3), 0);  // nobody: not indexed
  // person has three words, so 0 and 4 are the nearest numbers outside its range.
  EXPECT_EQ(getsearchsense(person, 0), 0);
  EXPECT_EQ(getsearchsense(person, 4), 0);
  EXPECT_EQ(getsearchsense(lng, 1), 0);  // longer than any word buffer
  free_synset(dog2);
  free_synset(person);
  free_synset(lng);
}

}  // namespace
