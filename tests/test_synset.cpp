// Synset records: parse_synset on every field of the data line, the
// adjective classes, matchword, glosses, verb frames, read errors and
// malformed lines, and the release of records and chains.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "db_suite.h"
#include "fixture.h"
#include "qx.h"
#include "records.h"

namespace {

using qxtest::SynsetPtr;

// Labels beginning with m_ mark lines that must be refused; the others must parse. A line holds
// the offset, lexicographer file, letter, word count, words with their lexids, pointer count and
// pointers, followed in verbs by the frames, and then the gloss.
qxtest::Db synset_db() {
  qxtest::Db db;
  // The uneven blanks in the gloss of dog test how blanks are reduced. afterhuge has to stay
  // directly behind huge, because a test checks that the file position moves from one to the
  // other.
  db.data["noun"] = {
      {"dog",
       "@self 05 n 02 Dog 0 domestic_dog a 002 @ @animal n 0000 "
       "~ @animal n 0102 | a tame   canine;   kept as a pet  "},
      {"animal", "@self 03 n 01 animal 0 000 | a living creature"},
      {"nogloss", "@self 03 n 01 thing 0 000"},
      {"emptygloss", "@self 03 n 01 thing 0 000 |"},
      {"nosep", "@self 03 n 01 thing 0 001 ! @animal n 0000"},
      {"antnoun", "@self 03 n 01 thing 0 001 ! @animal n 0000 |"},
      {"extra", "@self 03 n 01 thing 0 000 1 + 02 00 | tokens after pointers"},
      {"repeat", "@self 03 n 03 cat 0 CAT 1 kitty 0 000 | twice"},
      {"satnoun",
       "@self 03 s 01 odd 0 000 | a satellite letter in the noun file"},
      {"long", "@self 03 n 01 long 0 000 | " + std::string(5000, 'x')},
      {"huge", "@self 03 n 01 huge 0 000 | " + std::string(20000, 'y')},
      {"afterhuge", "@self 03 n 01 after 0 000 | the line after"},
      // Malformed lines.
      {"m_words", "@self 03 n 05 a 0 b 0 000 | too few words"},
      {"m_wordhex", "@self 03 n zz a 0 000 | count not hex"},
      {"m_nowords", "@self 03 n 00 000 | no words"},
      {"m_lexid", "@self 03 n 01 a q 000 | lexid not hex"},
      {"m_ptrs", "@self 03 n 01 a 0 999999 @ @animal n 0000 | too many"},
      {"m_ptrneg", "@self 03 n 01 a 0 -1 | negative"},
      {"m_ptroff", "@self 03 n 01 a 0 001 @ 12x n 0000 | bad offset"},
      {"m_ptrfrm", "@self 03 n 01 a 0 001 @ @animal n 00 | short field"},
      {"m_ptrhex", "@self 03 n 01 a 0 001 @ @animal n 00g0 | not hex"},
      {"m_lexfile", "@self 45 n 01 a 0 000 | no such file"},
      {"m_end", "@self 03 n"},
  };
  // A frame list is a count followed by groups of a plus sign, a frame number and a word number,
  // where word 0 means all words. m_frames announces five groups and supplies one.
  db.data["verb"] = {
      {"run",
       "@self 38 v 02 run 0 sprint 1 001 @ @run v 0000 "
       "02 + 02 00 + 22 01 | move  fast"},
      {"noframes", "@self 38 v 01 walk 0 000 00 | go on foot"},
      {"m_frames", "@self 38 v 01 walk 0 000 05 + 02 00 | too few frames"},
      {"m_frameid", "@self 38 v 01 walk 0 000 01 + 40 00 | beyond the table"},
  };
  // The markers in big(a) and Large(p) are part of the stored words. small and sat each mix an
  // antonym with another pointer, to show which one decides the class.
  db.data["adj"] = {
      {"big",
       "@self 00 a 02 big(a) 0 Large(p) 0 001 ! @small a 0000 | of size"},
      {"small",
       "@self 00 a 01 small 0 002 \\ @n:animal n 0000 ! @big a 0000 | "
       "little"},
      {"pert",
       "@self 01 a 01 animal_like 0 001 \\ @n:animal n 0000 | pertainym"},
      {"sat",
       "@self 00 s 01 huge 0 002 & @big a 0000 ! @small a 0000 | satellite"},
      {"plain", "@self 00 a 01 plain 0 000 | none"},
  };
  return db;
}

// All tests share one database, so a test that moves or replaces a file handle must leave the rest
// able to read.
class SynsetTest : public qxtest::DbSuite<synset_db> {
 protected:
  static SynsetPtr read(int pos, const std::string &label,
                        const char *word = "") {
    // Turns a part of speech into the letter of its label prefix, so ADJ with big looks up a:big.
    // The question mark only fills slot 0. SATELLITE has no letter here, and the test for it calls
    // read_synset directly.
    const char letter = "?nvar"[pos];
    return SynsetPtr(
        read_synset(pos, at(std::string(1, letter) + ":" + label), word));
  }
};

TEST_F(SynsetTest, ReadsEveryFieldOfANounLine) {
  SynsetPtr s = read(NOUN, "dog", "domestic_dog");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->fileoff, at("n:dog"));
  EXPECT_EQ(s->lexfile, 5);
  EXPECT_STREQ(s->pos, "n");
  EXPECT_EQ(s->adjtype, 0);
  ASSERT_EQ(s->wordcount, 2);
  EXPECT_STREQ(s->words[0], "Dog");
  EXPECT_STREQ(s->words[1], "domestic_dog");
  EXPECT_EQ(s->lexid[0], 0);
  EXPECT_EQ(s->lexid[1], 10);  // hexadecimal
  // Reading alone does not work out sense numbers; they are 0 until a search fills them in.
  EXPECT_EQ(s->qxsns[0], 0);
  EXPECT_EQ(s->matchword, 2);
  ASSERT_EQ(s->numptrs, 2);
  EXPECT_EQ(s->ptrtyp[0], HYPERNYMPTR);
  EXPECT_EQ(s->ptrtyp[1], HYPOPTR);
  EXPECT_EQ(s->ptroff[0], at("n:animal"));
  EXPECT_EQ(s->ppos[0], NOUN);
  EXPECT_EQ(s->pfrm[0], 0);
  EXPECT_EQ(s->pto[0], 0);
  // The field 0102 holds two numbers, source word 1 and target word 2. The 0000 of the first
  // pointer relates the synsets as wholes.
  EXPECT_EQ(s->pfrm[1], 1);
  EXPECT_EQ(s->pto[1], 2);
  EXPECT_EQ(s->numframes, 0);
  // Each run of blanks becomes one, the blanks at both ends go, and parentheses are put around the
  // text.
  EXPECT_STREQ(s->defn, "(a tame canine; kept as a pet)");
  // -1 marks a record that no search has produced yet.
  EXPECT_EQ(s->resulttype, -1);
  EXPECT_EQ(s->nextsyn, nullptr);
  EXPECT_EQ(s->targets, nullptr);
  EXPECT_EQ(s->headword, nullptr);
}

// Only the word from the file is lowered and freed of its marker, and only for the comparison.
// Callers must pass the word already lowered and without a marker, or nothing matches.
TEST_F(SynsetTest, MatchwordComparesLoweredWordsWithoutMarkers) {
  const struct {
    int pos;
    const char *label;
    const char *word;
    int matchword;
  } cases[] = {
      {NOUN, "dog", "dog", 1},  // Dog lowered
      {NOUN, "dog", "Dog", 0},  // the search word is not lowered
      {NOUN, "dog", "", 0},
      {NOUN, "repeat", "cat", 2},  // cat and CAT: the later one
      {ADJ, "big", "big", 1},      // big(a)
      {ADJ, "big", "large", 2},    // Large(p)
      {ADJ, "big", "big(a)", 0},
  };
  for (const auto &c : cases) {
    SynsetPtr s = read(c.pos, c.label, c.word);
    ASSERT_TRUE(s) << c.label;
    EXPECT_EQ(s->matchword, c.matchword) << c.label << " " << c.word;
  }
  // A null search word is accepted and matches nothing, just like an empty one. The words keep the
  // capitals and markers of the file.
  SynsetPtr big = read(ADJ, "big", nullptr);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->matchword, 0);
  EXPECT_STREQ(big->words[0], "big(a)");
  EXPECT_STREQ(big->words[1], "Large(p)");
}

// The letter is decisive first: s gives 2 even where an antonym is present. Otherwise an antonym
// gives 1 in the adjective file and wins over a pertainym in either order, a pertainym alone gives
// 3, and the rest are 0.
TEST_F(SynsetTest, AdjectiveClasses) {
  const struct {
    int pos;
    const char *label;
    int adjtype;
  } cases[] = {
      {ADJ, "big", 1},    // antonym: head adjective
      {ADJ, "small", 1},  // pertainym before antonym: still a head
      {ADJ, "pert", 3},   // pertainym without antonym
      {ADJ, "sat", 2},    // satellite, whatever its pointers
      {ADJ, "plain", 0},
      {NOUN, "antnoun", 0},  // never a head outside the adjective file
      {NOUN, "satnoun", 2},  // the letter s makes a satellite anywhere
  };
  for (const auto &c : cases) {
    SynsetPtr s = read(c.pos, c.label);
    ASSERT_TRUE(s) << c.label;
    EXPECT_EQ(s->adjtype, c.adjtype) << c.label;
  }
  SynsetPtr sat = read(ADJ, "sat");
  ASSERT_TRUE(sat);
  EXPECT_EQ(sat->ppos[0], ADJ);
  // SATELLITE names the adjective file.
  SynsetPtr via_sat(read_synset(SATELLITE, at("a:sat"), ""));
  ASSERT_TRUE(via_sat);
  EXPECT_EQ(via_sat->adjtype, 2);
}

// A null defn means that nothing follows the pointers, while an empty gloss is a pair of
// parentheses. In extra the first token after the pointers, the 1, is taken as the separator and
// dropped, so the later bar stays in the text.
TEST_F(SynsetTest, Glosses) {
  const struct {
    const char *label;
    const char *defn;  // null: no gloss
  } cases[] = {
      {"animal", "(a living creature)"},
      {"nogloss", nullptr},  // the line ends after its pointers
      {"nosep", nullptr},
      {"emptygloss", "()"},  // the separator is the last token
      {"extra", "(+ 02 00 | tokens after pointers)"},  // no frames in nouns
  };
  for (const auto &c : cases) {
    SynsetPtr s = read(NOUN, c.label);
    ASSERT_TRUE(s) << c.label;
    if (c.defn)
      EXPECT_STREQ(s->defn, c.defn) << c.label;
    else
      EXPECT_EQ(s->defn, nullptr) << c.label;
  }
  SynsetPtr extra = read(NOUN, "extra");
  EXPECT_EQ(extra->numframes, 0);

  // A long gloss is kept up to 3070 characters.
  SynsetPtr s = read(NOUN, "long");
  ASSERT_TRUE(s);
  // The limit applies to the text without its parentheses, so the whole string has 3072
  // characters. The rest of the gloss is dropped and the record is still returned.
  EXPECT_EQ(std::string(s->defn), "(" + std::string(3070, 'x') + ")");
}

// The list 02 + 02 00 + 22 01 gives frame 2 for all words and frame 22 for word 1 only. Frame
// numbers are read as decimal, unlike the lexids.
TEST_F(SynsetTest, VerbFrames) {
  SynsetPtr s = read(VERB, "run", "sprint");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->matchword, 2);
  EXPECT_EQ(s->lexid[1], 1);
  ASSERT_EQ(s->numframes, 2);
  EXPECT_EQ(s->frmid[0], 2);
  EXPECT_EQ(s->frmto[0], 0);
  EXPECT_EQ(s->frmid[1], 22);
  EXPECT_EQ(s->frmto[1], 1);
  EXPECT_STREQ(s->defn, "(move fast)");

  SynsetPtr none = read(VERB, "noframes");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->numframes, 0);
  EXPECT_STREQ(none->defn, "(go on foot)");
}

// One bad field makes the whole line fail, so a caller never receives a half-filled record. The
// cases cover wrong counts, digits that do not parse, numbers out of range and a line that stops
// early.
TEST_F(SynsetTest, MalformedLinesGiveNull) {
  for (const char *label :
       {"m_words", "m_wordhex", "m_nowords", "m_lexid", "m_ptrs", "m_ptrneg",
        "m_ptroff", "m_ptrfrm", "m_ptrhex", "m_lexfile", "m_end"})
    EXPECT_FALSE(read(NOUN, label)) << label;
  for (const char *label : {"m_frames", "m_frameid"})
    EXPECT_FALSE(read(VERB, label)) << label;
}

TEST_F(SynsetTest, ReadErrors) {
  qxtest::MessageCapture capture;
  // An offset inside a line: the rest of it is not taken for a synset.
  EXPECT_EQ(read_synset(NOUN, at("n:animal") + 3, ""), nullptr);
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0],
            "Quorvex library error: no synset at location " +
                std::to_string(at("n:animal") + 3) + "\n");
  // Emptied so that the next checks see only messages from the calls that follow.
  capture.messages.clear();

  // Beyond the end of the file, or before its start: null, no message.
  EXPECT_EQ(read_synset(NOUN, 10000000, ""), nullptr);
  EXPECT_EQ(read_synset(NOUN, -1, ""), nullptr);
  EXPECT_EQ(read_synset(0, 0, ""), nullptr);
  EXPECT_TRUE(capture.messages.empty());

  // Sets the handle aside to imitate a file that is not open. It is put back before the ASSERT,
  // which could otherwise leave the test with the handle still null for later tests.
  FILE *saved = datafps[ADV];
  datafps[ADV] = nullptr;
  EXPECT_EQ(read_synset(ADV, 0, ""), nullptr);
  datafps[ADV] = saved;
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0],
            "Quorvex library error: adv datafile not open\n");
}

// Calls parse_synset directly because the position it leaves behind matters. If only part of the
// long line were consumed, the next call would take its remainder for a synset.
TEST_F(SynsetTest, LineBeyondTheBufferIsSkippedWhole) {
  FILE *fp = datafps[NOUN];
  ASSERT_EQ(std::fseek(fp, at("n:huge"), SEEK_SET), 0);
  EXPECT_EQ(parse_synset(fp, NOUN, ""), nullptr);
  // The file is left at the next line, which parses as itself.
  EXPECT_EQ(std::ftell(fp), at("n:afterhuge"));
  SynsetPtr next(parse_synset(fp, NOUN, ""));
  ASSERT_TRUE(next);
  EXPECT_EQ(next->fileoff, at("n:afterhuge"));
  EXPECT_STREQ(next->defn, "(the line after)");
}

// Reaching the end is not reported as an error, unlike an offset that falls inside a line.
TEST_F(SynsetTest, ParseAtEndOfFileGivesNull) {
  FILE *fp = datafps[NOUN];
  ASSERT_EQ(std::fseek(fp, 0, SEEK_END), 0);
  qxtest::MessageCapture capture;
  EXPECT_EQ(parse_synset(fp, NOUN, ""), nullptr);
  EXPECT_TRUE(capture.messages.empty());
}

TEST_F(SynsetTest, FreeSynsFollowsNextsynAndTargetsOnly) {
  // Ownership is checked by the sanitizer build: a leak or double free of
  // any of these records fails it.
  Synset *a = read_synset(NOUN, at("n:dog"), "");
  Synset *b = read_synset(NOUN, at("n:animal"), "");
  Synset *t1 = read_synset(NOUN, at("n:animal"), "");
  Synset *t2 = read_synset(NOUN, at("n:nogloss"), "");
  Synset *t3 = read_synset(NOUN, at("n:nogloss"), "");
  Synset *v = read_synset(NOUN, at("n:animal"), "");
  ASSERT_TRUE(a && b && t1 && t2 && t3 && v);
  // Builds two levels: a and b on the top list, t1 and t2 below a, and t3 below t2. Freeing a must
  // release these five once each, which is why animal and nogloss were read several times instead
  // of sharing a record.
  a->nextsyn = b;
  a->targets = t1;
  t1->nextsyn = t2;
  t2->targets = t3;
  b->nextvariant = v;
  // The record owns its head word, so this has to be heap memory that is released along with it.
  a->headword = static_cast<char *>(std::calloc(4, 1));
  free_syns(a);
  // v hangs on b through nextvariant only, so it is still alive here and needs a call of its own.
  free_syns(v);  // not reached through nextvariant
  free_syns(nullptr);
}

}  // namespace
