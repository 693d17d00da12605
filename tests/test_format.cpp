// Synset formatting: words with markers, lexids, sense numbers and direct
// antonyms; synset and indirect-antonym lines with their annotations; sense
// headers and their counters; indentation; and the bounded line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_suite.h"
#include "fixture.h"
#include "qx.h"
#include "search_text.h"

namespace {

// Formats synsets into the shared result buffer and compares the exact text. The synsets come
// either from this small adjective database, read back through read_synset, or from HandSynset,
// which fills a Synset in memory without a file. Output gathers in the buffer until it is reset,
// so a test may print several times and compare everything at once. The switches for file info,
// offsets, sense numbers and definitions are globals, which TearDown puts back after each test.
qxtest::Db format_db() {
  qxtest::Db db;
  db.data["adj"] = {
      {"big",
       "@self 00 a 02 big 0 large(a) 3 002 ! @little a 0101 ! @small a 0101 | "
       "above the usual size"},
      {"little",
       "@self 00 a 01 little 2 001 ! @big a 0101 | below the usual size"},
      {"small", "@self 00 a 01 small 0 001 ! @big a 0101 | not large"},
      {"lone", "@self 00 a 01 lone 0 001 ! @big a 0101 | without company"},
      {"vast",
       "@self 00 a 02 vast 0 tiny 0 001 ! @grand a 0201 | of two minds"},
      {"grand", "@self 00 a 01 grand 0 001 ! @vast a 0102 | splendid"},
  };
  db.index["adj"] = {"big a 1 1 ! 1 0 @a:big", "little a 1 1 ! 1 0 @a:little",
                     "small a 1 1 ! 1 0 @a:small"};
  return db;
}

// A synset built by hand, for the formatting that reads no file.
struct HandSynset {
  // The Synset s holds bare pointers into these members, so the object must outlive every use of
  // s. A copy would still point at the words of the original.
  std::vector<std::string> words;
  std::vector<char *> ptrs;
  std::vector<int> lexids;
  std::string pos;
  std::string defn;
  Synset s{};

  HandSynset(const char *p, std::vector<std::string> w, std::vector<int> ids,
             const char *gloss)
      : words(std::move(w)), lexids(std::move(ids)), pos(p) {
    // Pointers are taken once the words are in their final place. Adding a word later could move
    // the strings and leave these pointers dangling.
    for (auto &word : words) ptrs.push_back(word.data());
    s.pos = pos.data();
    s.wordcount = static_cast<int>(words.size());
    s.words = ptrs.data();
    s.lexid = lexids.data();
    // The annotation test sees these two values as <noun.animal> and {00001740}, the offset padded
    // to eight digits.
    s.lexfile = 5;
    s.fileoff = 1740;
    // Without a gloss s.defn keeps the null from its initialiser, which is how a synset without a
    // definition is set up.
    if (gloss != nullptr) {
      defn = gloss;
      s.defn = defn.data();
    }
  }
};

class Format : public qxtest::DbSuite<format_db> {
 protected:
  void SetUp() override { qx::result_reset(); }
  void TearDown() override {
    fileinfoflag = 0, qxsnsflag = 0, offsetflag = 0, fnflag = 0, dflag = 1;
  }

  // Reads the synset anew for each call, with no searched word, and always asks for the
  // definition. The text is returned as a string of its own, so the next reset cannot change it.
  static std::string line_of(const char *label, int wdnum, int ant, int mark) {
    Synset *s = read_synset(ADJ, at(std::string("a:") + label), "");
    qx::result_reset();
    printsynset("", s, "\n", 1, wdnum, ant, mark);
    free_synset(s);
    return qx::result_text();
  }
};

TEST_F(Format, DeadjifyCutsTheMarker) {
  struct Case {
    const char *word, *kept;
  };
  for (Case c : {Case{"tall(p)", "tall"}, Case{"tall(x)", "tall"},
                 Case{"tall", "tall"}, Case{"(a)", ""}}) {
    // deadjify takes a writable pointer, so it gets a copy and not the string literal.
    std::string w = c.word;
    EXPECT_STREQ(deadjify(w.data()), c.kept);
  }
}

TEST_F(Format, MarkerTextsFollowTheMarkerFlag) {
  HandSynset adj("a", {"tall(p)", "early(a)", "elect(ip)", "odd(x)"},
                 {0, 0, 0, 0}, nullptr);
  // The two calls differ in the last argument alone. The unknown marker (x) has no text of its
  // own, so "odd" comes out bare both times.
  printsynset("", &adj.s, "\n", 1, 0, 0, 1);
  printsynset("", &adj.s, "\n", 1, 0, 0, 0);
  EXPECT_EQ(std::string(qx::result_text()),
            "tall(predicate), early(prenominal), elect(postnominal), odd\n"
            "tall, early, elect, odd\n");
  // The stored words keep their markers.
  EXPECT_EQ(adj.words[0], "tall(p)");
}

TEST_F(Format, NounWordsNeverGetMarkersOrAntonyms) {
  HandSynset noun("n", {"bank(p)"}, {0}, "(sloping land)");
  // Antonyms and markers are both asked for here, so the bare "bank" is due to the part of speech.
  printsynset("", &noun.s, "\n", 1, 0, 1, 1);
  EXPECT_STREQ(qx::result_text(), "bank -- (sloping land)\n");
}

TEST_F(Format, AnnotationsOfFileInfoOffsetAndSenseNumbers) {
  HandSynset noun("n", {"bank", "shore", "coast", "strand", "beach"},
                  {3, 0, 0, 0, 0}, "(sloping land)");
  fileinfoflag = 1;
  offsetflag = 1;
  // Word number 0 prints all the words. Only bank has a nonzero lexid, so it alone gets a digit:
  // "bank3".
  printsynset("> ", &noun.s, "\n", 1, 0, 0, 0);
  printsynset("", &noun.s, "|", 0, 3, 0, 0);  // one word, still annotated
  fileinfoflag = 0;
  offsetflag = 0;
  qxsnsflag = 1;  // none of these words is in the noun index
  // A word that the index lacks gets sense number 0, hence "bank#0".
  printsynset("", &noun.s, "\n", 1, 1, 0, 0);
  EXPECT_EQ(std::string(qx::result_text()),
            "> {00001740} <noun.animal> bank3, shore, coast, strand, beach -- "
            "(sloping land)\n"
            "{00001740} <noun.animal> coast|"
            "bank#0 -- (sloping land)\n");
}

TEST_F(Format, DefinitionNeedsTheArgumentTheFlagAndAGloss) {
  HandSynset with("n", {"bank"}, {0}, "(sloping land)");
  HandSynset without("n", {"bank"}, {0}, nullptr);
  // Each of the three calls lacks one condition: first the argument, then the gloss, then the
  // flag.
  printsynset("", &with.s, "\n", 0, 0, 0, 0);
  printsynset("", &without.s, "\n", 1, 0, 0, 0);
  dflag = 0;
  printsynset("", &with.s, "\n", 1, 0, 0, 0);
  EXPECT_STREQ(qx::result_text(), "bank\nbank\nbank\n");
}

TEST_F(Format, DirectAntonymsNeedAPointerBack) {
  // Both antonym pointers of big start at its first word, so they follow "big", while "large" gets
  // only its marker text.
  EXPECT_EQ(line_of("big", 0, 1, 1),
            "big (vs. little) (vs. small), large(prenominal) -- (above the "
            "usual size)\n");
  // lone points at big, big does not point back at lone.
  EXPECT_EQ(line_of("lone", 0, 1, 1), "lone -- (without company)\n");
  fileinfoflag = 1;  // antonym lexids appear only with file info on
  // Word number 1 leaves out "large". The antonym little has lexid 2 and shows as "little2"; small
  // has lexid 0 and gets no digit.
  EXPECT_EQ(line_of("big", 1, 1, 0),
            "<adj.all> big (vs. little2) (vs. small) -- (above the usual "
            "size)\n");
  fileinfoflag = 0;
  qxsnsflag = 1;
  EXPECT_EQ(line_of("big", 1, 1, 0),
            "big#1 (vs. little#1) (vs. small#1) -- (above the usual size)\n");
}

TEST_F(Format, PrintantListsItemsWithTheSeparator) {
  Synset *big = read_synset(ADJ, at("a:big"), "");
  // Each antonym goes through the "[%s]" template, with "+" between items. The second word, large,
  // has no antonym pointer, so its list is empty.
  EXPECT_STREQ(printant(ADJ, big, 1, "[%s]", "+"), "[little]+[small]");
  EXPECT_STREQ(printant(ADJ, big, 2, "[%s]", "+"), "");
  free_synset(big);
}

TEST_F(Format, IndirectAntonymLineCollectsTheWordsAntonyms) {
  Synset *vast = read_synset(ADJ, at("a:vast"), "");
  // The pointer to grand belongs to the second word, tiny, yet it is found: the line gathers the
  // antonyms of every word. The last argument turns on the definition, which the call for big
  // leaves out.
  printantsynset(vast, "\n", 2, 1);
  Synset *big = read_synset(ADJ, at("a:big"), "");
  printantsynset(big, "\n", 2, 0);
  EXPECT_STREQ(qx::result_text(),
               "INDIRECT (VIA grand) -> vast, tiny -- (of two minds)\n"
               "INDIRECT (VIA little, small) -> big, large\n");
  free_synset(vast);
  free_synset(big);
}

TEST_F(Format, SenseHeadersCountEvenWhenDropped) {
  HandSynset noun("n", {"bank"}, {0}, nullptr);
  // With formcount 1 the headers are counted in formprinted[1] as well as in the total, so both
  // start from 0 here.
  qxresults.formcount = 1;
  qxresults.formprinted[1] = 0;
  qxresults.sensesprinted = 0;
  printsense(&noun.s, 4);
  fnflag = 1;
  printsns(&noun.s, 5);
  EXPECT_STREQ(qx::result_text(),
               "\nSense 4\n\nSense 5 in file \"noun.animal\"\nbank\n");
  // The buffer is filled only after its text has been compared. The header for sense 6 then finds
  // no room, but it still brings both counters to 3.
  printbuffer(std::string(32767, 'x').c_str());  // overflows
  printsense(&noun.s, 6);
  EXPECT_EQ(qxresults.formprinted[1], 3);
  EXPECT_EQ(qxresults.sensesprinted, 3);
  // A counter past the five form slots advances only the total.
  qxresults.formcount = 5;
  printsense(&noun.s, 7);
  EXPECT_EQ(qxresults.sensesprinted, 4);
  // qxresults is global, so the form number is put back for the tests that follow.
  qxresults.formcount = 0;
}

TEST_F(Format, IndentationByTraceKindAndDepth) {
  struct Case {
    int kind, depth;
    const char *expected;
  };
  // The rows fit four spaces a level: depth 2 gives 8 for kind 2, and 11 for kind 1, which adds
  // three. Depth 0 has its own lead: 7 spaces, 4 spaces, or a line break and 4 spaces for kinds 1,
  // 2 and 3.
  const Case cases[] = {
      {1, 0, "       "},  {1, 2, "           "}, {2, 0, "    "},
      {2, 2, "        "}, {3, 0, "\n    "},      {3, 1, "    "},
      {9, 1, "    "},
  };
  for (const Case &c : cases) {
    qx::result_reset();
    printspaces(c.kind, c.depth);
    EXPECT_STREQ(qx::result_text(), c.expected) << c.kind << "/" << c.depth;
  }
}

TEST_F(Format, OverlongLineIsCutAtACharacterAndKeepsItsTail) {
  // 1600 two-byte characters make one word of 3200 bytes: the line passes
  // 3071 bytes and must be cut between characters.
  std::string word;
  for (int i = 0; i < 1600; ++i) word += "\xc3\xa9";
  HandSynset noun("n", {word}, {0}, "(gloss)");
  printsynset("head ", &noun.s, "\n", 1, 0, 0, 0);
  std::string line = qx::result_text();
  ASSERT_EQ(line.back(), '\n');
  EXPECT_LE(line.size(), 3071u);
  // Takes off the 5 bytes of "head " and the final newline. A line of 3071 bytes would leave 3065
  // for the word, an odd number that would split a character, so the cut has to fall back to 3064
  // or less.
  std::string body = line.substr(5, line.size() - 6);
  EXPECT_EQ(body.size() % 2, 0u);  // whole characters only
  EXPECT_EQ(body.find("--"), std::string::npos);

  // catword on a caller's full buffer writes nothing past it.
  char buf[QX_LINEBUF];
  // The text and its terminator leave one free byte. Of "xy" the x fits, the terminator moves to
  // the last byte, and the y is dropped.
  std::string filled(QX_LINEBUF - 2, 'a');
  std::copy(filled.begin(), filled.end(), buf);
  buf[QX_LINEBUF - 2] = '\0';
  HandSynset two("n", {"xy"}, {0}, nullptr);
  catword(buf, &two.s, 0, 0, 0);
  EXPECT_EQ(std::string(buf), filled + "x");
}

}  // namespace
