// Verb frames and example sentences: examples take the place of frames,
// "=>" marks a frame of the searched word and "*>" one of every word, the
// sense key's zero-padded fields, and the cases without a key.
#include <gtest/gtest.h>

#include <string>

#include "db_suite.h"
#include "fixture.h"
#include "qx.h"
#include "search_text.h"

namespace {

// Prints verb frames and example sentences from a small database and compares the exact text. Each
// test reads a synset together with the word that was searched, because that word decides both the
// sentence key and the mark before a frame. printframe tries the example sentences first and turns
// to the frames when the sense has no entry in the sentence index. The output goes to the shared
// result buffer, which SetUp empties before each test.
qxtest::Db frames_db() {
  qxtest::Db db;
  db.data["verb"] = {
      {"bark", "@self 05 v 01 bark 0 000 01 + 02 00 | make the sound of a dog"},
      {"chase",
       "@self 38 v 02 chase 0 pursue 0 000 03 + 02 01 + 08 00 + 09 02 | go "
       "after to catch"},
      {"howl", "@self 32 v 01 howl 0 000 01 + 02 00 | cry long and loud"},
  };
  db.index["verb"] = {"bark v 1 0 1 0 @v:bark", "chase v 1 0 1 0 @v:chase",
                      "pursue v 1 0 1 0 @v:chase", "howl v 1 0 1 0 @v:howl"};
  db.sentidx = {"bark%2:05:00:: 3,17", "howl%2:32:00:: 99"};
  db.sents = {"3 The dogs %s at night", "17 Does the puppy %s or %s?"};
  db.data["noun"] = {{"dog", "@self 05 n 01 dog 0 000 | a pet"}};
  return db;
}

class Frames : public qxtest::DbSuite<frames_db> {
 protected:
  void SetUp() override {
    qx::result_reset();
    // sense is a global counted from 0 and shows up in headers as one more. A test below sets it
    // to 1, so it is reset for each test.
    sense = 0;
  }

  static Synset *verb(const char *label, const char *word) {
    return read_synset(VERB, at(std::string("v:") + label), word);
  }
  static std::string text() { return qx::result_text(); }
};

TEST_F(Frames, ExamplesReplaceTheFramesInListOrder) {
  Synset *bark = verb("bark", "bark");  // key bark%2:05:00::
  // The entry lists sentences 3 and 17, and they come out in that order. Sentence 17 has two %s
  // places, and both take the searched word.
  EXPECT_EQ(findExample(bark), 1);
  EXPECT_EQ(text(),
            "          EX:  The dogs bark at night\n"
            "          EX:  Does the puppy bark or bark?\n");
  qx::result_reset();
  printframe(bark, 0);
  EXPECT_EQ(text().find("Somebody"), std::string::npos);
  free_synset(bark);
}

TEST_F(Frames, FramesOfTheSearchedWordAndOfAllWords) {
  struct Case {
    const char *word;
    const char *expected;
  };
  // Frame 2 belongs to word 1, frame 8 to all words and frame 9 to word 2. So chase shows frames 2
  // and 8 and pursue shows 8 and 9; a frame of the other word is left out.
  const Case cases[] = {
      {"chase",
       "          => Somebody ----s\n"
       "          *> Somebody ----s something\n"},
      {"pursue",
       "          *> Somebody ----s something\n"
       "          => Somebody ----s somebody\n"},
  };
  for (const Case &c : cases) {
    qx::result_reset();
    Synset *chase = verb("chase", c.word);
    printframe(chase, 0);
    EXPECT_EQ(text(), c.expected) << c.word;
    free_synset(chase);
  }
}

TEST_F(Frames, HeaderFlagWritesTheSenseFirst) {
  sense = 1;
  Synset *chase = verb("chase", "pursue");
  printframe(chase, 1);
  EXPECT_EQ(text(),
            "\nSense 2\nchase, pursue -- (go after to catch)\n"
            "          *> Somebody ----s something\n"
            "          => Somebody ----s somebody\n");
  free_synset(chase);
}

TEST_F(Frames, NounSenseShowsOnlyItsHeader) {
  Synset *dog = read_synset(NOUN, at("n:dog"), "dog");
  // The header is asked for and written, but a noun has no frames to follow it.
  printframe(dog, 1);
  EXPECT_EQ(text(), "\nSense 1\ndog -- (a pet)\n");
  free_synset(dog);
}

TEST_F(Frames, MissingSentenceShowsNothingAndNoFrames) {
  Synset *howl = verb("howl", "howl");  // its list names sentence 99 only
  // The key is found, and that alone keeps the frames back, even though sentence 99 does not exist
  // and nothing is written.
  printframe(howl, 0);
  EXPECT_EQ(text(), "");
  free_synset(howl);
}

TEST_F(Frames, WithoutTheSearchedWordOrTheFilesFramesAreShown) {
  // No matchword: no key can be built. A frame of all words then equals
  // the (absent) searched word and is marked "=>".
  Synset *bark = verb("bark", "");
  EXPECT_EQ(findExample(bark), 0);
  printframe(bark, 0);
  EXPECT_EQ(text(), "          => Somebody ----s\n");
  free_synset(bark);

  qx::result_reset();
  FILE *saved = vidxfilefp;
  // With no sentence index the search for examples is skipped, so bark shows its frame. The
  // pointer is global and must be put back for the tests that follow.
  vidxfilefp = nullptr;
  Synset *found = verb("bark", "bark");
  printframe(found, 0);
  EXPECT_EQ(text(), "          *> Somebody ----s\n");
  vidxfilefp = saved;
  free_synset(found);
}

}  // namespace
