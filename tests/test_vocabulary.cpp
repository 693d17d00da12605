// The shared vocabulary: the constant tables and the conversions between
// pointer symbols, part-of-speech letters and names, including the fatal
// path of an unknown letter.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "qx.h"

namespace {

// Compares the library's tables and lookups with literal expected values, so an inserted, dropped
// or reordered entry fails here instead of shifting later results unnoticed. Table tests index the
// arrays directly; lookup tests walk local arrays of cases and put the failing input in the
// message. The tests share no state except display_message, a global hook that the last one
// replaces and must put back.
TEST(Vocabulary, PointerSymbolsBySearchType) {
  const char *const symbols[29] = {
      "!",  "@", "~", "*", "&", "#m", "#s", "#p", "%m",   "%s",
      "%p", "%", "#", ">", "<", "^",  "\\", "=",  "$",    "",
      "",   "+", "",  "",  "",  "",   "",   "",   nullptr};
  EXPECT_STREQ(ptrtyp[0], "");
  // Type t is compared with symbols[t - 1], so t = 12 expects "%". The last round reads
  // symbols[27], which leaves the closing null to the separate check below.
  for (int t = 1; t < 29; ++t) EXPECT_STREQ(ptrtyp[t], symbols[t - 1]) << t;
  EXPECT_EQ(ptrtyp[29], nullptr);
}

TEST(Vocabulary, NamesLettersMarkersFilesFrames) {
  EXPECT_STREQ(partnames[0], "");
  EXPECT_STREQ(partnames[NOUN], "noun");
  EXPECT_STREQ(partnames[VERB], "verb");
  EXPECT_STREQ(partnames[ADJ], "adj");
  EXPECT_STREQ(partnames[ADV], "adv");
  EXPECT_EQ(partnames[SATELLITE], nullptr);
  // The blank fills index 0 so that the letters start at 1, as the part numbers do; "a" stands at
  // both 3 and 5.
  EXPECT_STREQ(partchars, " nvara");
  EXPECT_STREQ(adjclass[1], "(p)");
  EXPECT_STREQ(adjclass[2], "(a)");
  EXPECT_STREQ(adjclass[3], "(ip)");
  EXPECT_STREQ(lexfiles[0], "adj.all");
  EXPECT_STREQ(lexfiles[3], "noun.Tops");
  EXPECT_STREQ(lexfiles[28], "noun.time");
  EXPECT_STREQ(lexfiles[29], "verb.body");
  EXPECT_STREQ(lexfiles[43], "verb.weather");
  EXPECT_STREQ(lexfiles[44], "adj.ppl");
  for (int i = 0; i < 45; ++i) {
    // ASSERT rather than EXPECT, because building a std::string from a null pointer is undefined.
    ASSERT_NE(lexfiles[i], nullptr) << i;
    const std::string name = lexfiles[i];
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_TRUE(name.rfind("noun.", 0) == 0 || name.rfind("verb.", 0) == 0 ||
                name.rfind("adj.", 0) == 0 || name.rfind("adv.", 0) == 0)
        << name;
  }
  EXPECT_STREQ(frametext[0], "");
  EXPECT_STREQ(frametext[1], "Something ----s");
  EXPECT_STREQ(frametext[23], "Somebody's (body part) ----s");
  EXPECT_STREQ(frametext[35], "Something ----s INFINITIVE");
  for (int i = 1; i <= 35; ++i)
    EXPECT_NE(std::strstr(frametext[i], "----"), nullptr) << i;
  EXPECT_STREQ(frametext[36], "");
  for (int i = 37; i < 40; ++i) EXPECT_EQ(frametext[i], nullptr);
}

TEST(Vocabulary, GetPtrType) {
  // The whole symbol has to match: "@i" and "!!" give 0 although "@" and "!" are symbols. The
  // empty string, which fills several table slots, must give SYNONYMSEARCH.
  const struct {
    const char *symbol;
    int type;
  } cases[] = {
      {"\\", PERTAINPTR},
      {"%", MERONYMPTR},
      {"#", HOLONYMPTR},
      {"+", FRAMEPTR},
      {"#m", MEMBERHOLOPTR},
      {"%p", PARTMEROPTR},
      {"!", ANTONYMPTR},
      {"$", VERBGROUPPTR},
      {"", SYNONYMSEARCH},
      {"#x", 0},
      {"@i", 0},
      {"?", 0},
      {"!!", 0},
      {nullptr, 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(getptrtype(c.symbol), c.type) << (c.symbol ? c.symbol : "(null)");
  // Every pointer type's own symbol gives it back.
  for (int t = 1; t <= 19; ++t) EXPECT_EQ(getptrtype(ptrtyp[t]), t) << t;
}

TEST(Vocabulary, PartOfSpeechLetters) {
  // The two functions differ only for "s", which getpos folds into ADJ and getsstype keeps apart.
  const struct {
    const char *s;
    int pos, sstype;
  } cases[] = {
      {"n", NOUN, NOUN},     {"v", VERB, VERB}, {"a", ADJ, ADJ},
      {"s", ADJ, SATELLITE}, {"r", ADV, ADV},   {"noun", NOUN, NOUN},
      {"adv", ADJ, ADJ},  // only the first letter counts
  };
  for (const auto &c : cases) {
    EXPECT_EQ(getpos(c.s), c.pos) << c.s;
    EXPECT_EQ(getsstype(c.s), c.sstype) << c.s;
  }
}

TEST(Vocabulary, StrToPos) {
  // Unlike the letter lookups, this one needs the exact lower-case name, and a miss returns -1
  // instead of ending the process.
  const struct {
    const char *s;
    int pos;
  } cases[] = {{"noun", NOUN}, {"verb", VERB}, {"adj", ADJ},
               {"adv", ADV},   {"Noun", -1},   {"n", -1},
               {"adverb", -1}, {"", -1},       {nullptr, -1}};
  for (const auto &c : cases)
    EXPECT_EQ(StrToPos(c.s), c.pos) << (c.s ? c.s : "(null)");
}

// An unknown letter ends the process after its message; a hook that copies
// messages to the error stream makes the message visible to the test.
int message_to_stderr(char *msg) {
  // fputs adds no newline, so the one the patterns below expect comes from the message itself.
  std::fputs(msg, stderr);
  return 0;
}

TEST(VocabularyDeathTest, UnknownLetterEndsTheProcess) {
  // Set before the first EXPECT_EXIT, since each statement runs in a child process that needs the
  // hook in place.
  display_message = message_to_stderr;
  EXPECT_EXIT(getpos("x"), testing::ExitedWithCode(255),
              "^Quorvex library error: unknown part of speech x\n$");
  EXPECT_EXIT(getpos(""), testing::ExitedWithCode(255),
              "^Quorvex library error: unknown part of speech \n$");
  EXPECT_EXIT(getsstype("q"), testing::ExitedWithCode(255),
              "^Quorvex library error: Unknown synset type q\n$");
  // Letters are case-sensitive: "N" is refused although "n" is a noun.
  EXPECT_EXIT(getsstype("N"), testing::ExitedWithCode(255),
              "Unknown synset type N");
  display_message = default_display_message;
}

}  // namespace
