// Pointer traces: the header written by the first trace that finds
// something, pointers that leave another word, recursion with its
// indentation and cycle guard, upward holonym chains, inherited parts cut
// back at the last part line, antonym displays that show nothing, do_trace
// and in_qx.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "qx.h"
#include "search_text.h"

namespace {

qxtest::Db trace_db() {
  qxtest::Db db;
  // In a pointer such as "@ @pet n 0200" the last field gives the source and target word numbers:
  // 02 is feline, 00 the whole synset, and 0000 links synset to synset. egg and hen name each
  // other as hypernym to form a cycle; foot and leg also point back down to their parts, so an
  // upward trace that followed the wrong type would show.
  db.data["noun"] = {
      {"cat",
       "@self 05 n 02 cat 0 feline 0 004 @ @felid n 0000 @ @pet n 0200 ~ "
       "@kitten n 0000 ~ @tom_cat n 0000 | a small furry animal that purrs"},
      {"felid",
       "@self 05 n 01 felid 0 002 @ @beast n 0000 @ @hunter n 0100 | any of "
       "the cat family"},
      {"beast", "@self 05 n 01 beast 0 000 | an animal"},
      {"hunter", "@self 05 n 01 hunter 0 000 | one that hunts"},
      {"pet", "@self 05 n 01 pet 0 000 | a kept animal"},
      {"kitten", "@self 05 n 01 kitten 0 001 @ @cat n 0000 | a young cat"},
      {"tom_cat",
       "@self 05 n 02 tom_cat 0 tomcat 0 001 @ @cat n 0000 | a male cat"},
      {"toe", "@self 08 n 01 toe 0 001 #p @foot n 0000 | a digit of the foot"},
      {"foot",
       "@self 08 n 01 foot 0 002 #p @leg n 0000 %p @toe n 0000 | the end of "
       "the leg"},
      {"leg",
       "@self 08 n 01 leg 0 002 #p @body n 0000 %p @foot n 0000 | a limb for "
       "walking"},
      {"body", "@self 08 n 01 body 0 001 %p @leg n 0000 | the whole frame"},
      {"egg",
       "@self 13 n 01 egg 0 001 @ @hen n 0000 | an oval thing laid by a bird"},
      {"hen", "@self 05 n 01 hen 0 001 @ @egg n 0000 | a female bird"},
      {"wheel",
       "@self 06 n 01 wheel 0 002 %p @spoke n 0000 @ @device n 0000 | a round "
       "frame that turns"},
      {"spoke", "@self 06 n 01 spoke 0 000 | a rod of a wheel"},
      {"device",
       "@self 06 n 01 device 0 001 @ @thing n 0000 | a thing made for a use"},
      {"thing", "@self 03 n 01 thing 0 000 | an object"},
      {"cart", "@self 06 n 01 cart 0 001 @ @wheel n 0000 | a wheeled box"},
      {"hunt", "@self 04 n 01 hunt 0 000 | the chase of game"},
  };
  // Records without an index line, such as pet or wheel, can still be read by offset or reached
  // through a pointer.
  db.index["noun"] = {"cat n 1 2 @ ~ 1 0 @n:cat",
                      "tom_cat n 1 1 @ 1 0 @n:tom_cat",
                      "hunt n 1 0 1 0 @n:hunt", "felid n 1 1 @ 1 0 @n:felid",
                      "toe n 1 1 #p 1 0 @n:toe"};
  // hunt is both a noun and a verb, so that in_qx has two indexes to report for one word.
  db.data["verb"] = {{"hunt", "@self 35 v 01 hunt 0 000 00 | chase game"}};
  db.index["verb"] = {"hunt v 1 0 1 0 @v:hunt"};
  // Neither adjective has an antonym pointer: feline carries just a link to the noun cat, plain
  // has no pointers.
  db.data["adj"] = {
      {"feline", "@self 01 a 01 feline 0 001 \\ @n:cat n 0000 | of cats"},
      {"plain", "@self 00 a 01 plain 0 000 | not fancy"},
  };
  return db;
}

// The database is written and opened once for the suite, while the result buffer and the search
// globals are set back before each test, since traces leave text and prflag behind.
class Trace : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new qxtest::TempDir;
    // The files must exist before open_db; the offsets are kept because the tests name synsets by
    // label, as in "n:cat".
    offsets_ = qxtest::write_db(dir_->path(), trace_db());
    ASSERT_EQ(qxtest::open_db(dir_->path()), 0);
  }
  static void TearDownTestSuite() { delete dir_; }
  void SetUp() override {
    qx::result_reset();
    abortsearch = 0;
    // Zero means the sense header is still to be written; a test that sets 1 gets the trace lines
    // alone.
    prflag = 0;
    sense = 0;
  }

  // The synset labelled `label`, read with `word` as its searched word.
  static Synset *noun(const char *label, const char *word = "") {
    // The word decides which word-level pointers a trace follows; with "" matchword stays 0. The
    // caller frees the record.
    return read_synset(NOUN, offsets_.at(std::string("n:") + label), word);
  }
  static std::string text() { return qx::result_text(); }

  static qxtest::TempDir *dir_;
  static qxtest::Offsets offsets_;
};
qxtest::TempDir *Trace::dir_ = nullptr;
qxtest::Offsets Trace::offsets_;

TEST_F(Trace, HeaderOnlyWithTheFirstLineFound) {
  Synset *cat = noun("cat", "cat");
  // sense counts from 0, so 2 is printed as "Sense 3".
  sense = 2;
  traceptrs(cat, PARTMEROPTR, NOUN, 0);  // none: no header either
  EXPECT_EQ(text(), "");
  traceptrs(cat, HYPOPTR, NOUN, 0);
  traceptrs(cat, HYPERNYMPTR, NOUN, 0);  // header already written
  EXPECT_EQ(text(),
            "\nSense 3\ncat, feline -- (a small furry animal that purrs)\n"
            "       => kitten -- (a young cat)\n"
            "       => tom_cat, tomcat -- (a male cat)\n"
            "       => felid -- (any of the cat family)\n");
  free_synset(cat);
}

TEST_F(Trace, PointersOfAnotherWordAreSkipped) {
  // pet leaves word 2 (feline) only.
  Synset *by_cat = noun("cat", "cat");
  // Read through its second word, the same synset now owns the 0200 pointer to pet.
  Synset *by_feline = noun("cat", "feline");
  prflag = 1;
  traceptrs(by_cat, HYPERNYMPTR, NOUN, 0);
  EXPECT_EQ(text().find("pet"), std::string::npos);
  // The buffer still holds the first trace, but that was just shown to lack pet, so a match can
  // come from this call alone.
  traceptrs(by_feline, HYPERNYMPTR, NOUN, 0);
  EXPECT_NE(text().find("       => pet -- (a kept animal)\n"),
            std::string::npos);
  free_synset(by_cat);
  free_synset(by_feline);
}

TEST_F(Trace, RecursionIndentsAndBelowTheTopFollowsWholeSynsetPointersOnly) {
  // felid's hunter pointer leaves its word 1: followed when felid is the
  // searched synset, not when it is reached from cat.
  Synset *cat = noun("cat", "cat");
  prflag = 1;
  traceptrs(cat, HYPERNYMPTR, NOUN, 1);
  EXPECT_EQ(text(),
            "       => felid -- (any of the cat family)\n"
            "           => beast -- (an animal)\n");
  qx::result_reset();
  Synset *felid = noun("felid", "felid");
  // Depth 0 normally indents by 7 blanks, as depth 1 does; the negative type moves these lines to
  // 11, where level 2 stands.
  traceptrs(felid, -HYPERNYMPTR, NOUN, 0);  // two extra levels, this call
  EXPECT_EQ(text(),
            "           => beast -- (an animal)\n"
            "           => hunter -- (one that hunts)\n");
  free_synset(cat);
  free_synset(felid);
}

TEST_F(Trace, CycleIsReportedOnceAndEndsTheTrace) {
  // Must be in place before the trace, or the cycle message would be missed.
  qxtest::MessageCapture capture;
  Synset *egg = noun("egg", "egg");
  prflag = 1;
  traceptrs(egg, HYPERNYMPTR, NOUN, 1);
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0],
            "Quorvex library error: Error Cycle detected\n   egg\n");
  std::string out = text();
  int lines = 0;
  for (char c : out) lines += c == '\n';
  // Odd levels show hen and even ones egg, so level 20 is egg, indented by 4 * 20 + 3 = 83 blanks.
  // With prflag set no header adds to the count.
  EXPECT_EQ(lines, 21);  // levels 1 to 20, then one level at depth 0
  std::string level20 = std::string(4 * 20 + 3, ' ') + "=> egg";
  EXPECT_NE(out.find(level20), std::string::npos);
  // The search starts before the final newline, so it finds the one that ends the line before; the
  // last line is hen again, back at 7 blanks.
  EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1),
            "       => hen -- (a female bird)\n");
  free_synset(egg);
}

TEST_F(Trace, RecursiveHolonymsFollowOnlyPartHolonymsUpwards) {
  std::string toe = "toe";
  std::string out = findtheinfo(toe.data(), NOUN, -HOLONYMPTR, 0);
  // The first 74 characters come ahead of the sense block and are skipped.
  EXPECT_EQ(out.substr(74),
            "\nSense 1\ntoe -- (a digit of the foot)\n"
            "          PART OF: foot -- (the end of the leg)\n"
            "              PART OF: leg -- (a limb for walking)\n"
            "                  PART OF: body -- (the whole frame)\n");
}

TEST_F(Trace, InheritedPartsAreCutBackAfterTheLastPartLine) {
  Synset *wheel = noun("wheel", "wheel");
  // device and thing, the hypernyms of wheel, have no parts, so their lines would follow spoke and
  // are cut off.
  partsall(wheel, HMERONYMSEARCH);
  EXPECT_EQ(text(),
            "\nSense 1\nwheel -- (a round frame that turns)\n"
            "          HAS PART: spoke -- (a rod of a wheel)\n");
  free_synset(wheel);

  // Without parts of its own, a synset shows none of its hypernyms' parts.
  qx::result_reset();
  // The first display has written its header; without this a header wrongly written for cart would
  // go unnoticed.
  prflag = 0;
  Synset *cart = noun("cart", "cart");
  partsall(cart, HMERONYMSEARCH);
  EXPECT_EQ(text(), "");
  free_synset(cart);
}

TEST_F(Trace, InterruptedTraceStopsAtItsNextEntry) {
  // The hook raises the flag at the first event call, before a line is found, so even the header
  // is missing.
  interface_doevents_func = [] {
    abortsearch = 1;
    return 0;
  };
  Synset *cat = noun("cat", "cat");
  traceptrs(cat, HYPERNYMPTR, NOUN, 1);
  EXPECT_EQ(text(), "");
  // SetUp does not clear the hook, so leaving it set would interrupt the traces of later tests.
  interface_doevents_func = nullptr;
  abortsearch = 0;
  free_synset(cat);
}

TEST_F(Trace, AntonymDisplayOfAdjectivesWithoutAntonymsIsEmpty) {
  for (const char *label : {"a:feline", "a:plain"}) {
    Synset *adj = read_synset(ADJ, offsets_.at(label), "");
    traceadjant(adj);
    EXPECT_EQ(text(), "") << label;
    free_synset(adj);
  }
}

TEST_F(Trace, DoTraceEmptiesTheBufferAndKeepsTheOverflow) {
  printbuffer("old text");
  sense = 4;
  Synset *kitten = noun("kitten", "kitten");
  EXPECT_STREQ(do_trace(kitten, HYPERNYMPTR, NOUN, 0),
               "\nSense 5\nkitten -- (a young cat)\n"
               "       => cat, feline -- (a small furry animal that purrs)\n");
  // One character over the limit of 32767: the text is dropped whole and the overflow flag set.
  // do_trace empties the text but not the flag, so the next trace comes back empty although kitten
  // has a hypernym.
  printbuffer(std::string(32768, 'x').c_str());
  prflag = 0;
  EXPECT_STREQ(do_trace(kitten, HYPERNYMPTR, NOUN, 0), "");
  free_synset(kitten);
}

TEST_F(Trace, InQxTellsWhichIndexesHoldTheWord) {
  // The result has one bit for each part of speech, 2 for noun and 4 for verb, and part 0 asks for
  // them all: 2 + 4 = 6.
  EXPECT_EQ(in_qx("hunt", 0), 6u);
  EXPECT_EQ(in_qx("hunt", VERB), 4u);
  EXPECT_EQ(in_qx("hunt", ADJ), 0u);
  EXPECT_EQ(in_qx("tom_cat", 0), 2u);
  // The word is looked up as given: a blank does not match the underscore of tom_cat.
  EXPECT_EQ(in_qx("tom cat", 0), 0u);
  // A part of speech out of range gives 0.
  EXPECT_EQ(in_qx("hunt", 9), 0u);
}

}  // namespace
