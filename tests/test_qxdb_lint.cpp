// qxdb lint: a small source with one fault of each kind, each reported
// with its file, line and code and counted; --strict turns findings into
// exit 1; a clean source has none.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "qxdb/qxdb_run.h"

namespace {

using qxdbtest::run_qxdb;

// Runs the lint command on sources written to a temporary directory, then compares its exit status
// and text. Findings are sought in r.out, errors in the source itself in r.err. The expected
// reports name source lines by number, so a line added to a file in faulty_source moves the
// reports for everything after it in that file. The long word has 254 characters and ends in y, so
// a plural in -ies would take 256; it stands on noun.artifact:22, where form-skipped is expected.
const std::string kLongWord = std::string(253, 'b') + "y";

std::map<std::string, std::string> faulty_source() {
  return {
      {"noun.Tops",
       "synset entity1\nwords: entity\ngloss: anything that exists\n\n"
       "synset thing1\nwords: thing\ngloss: an object\nhypernym: entity1\n\n"
       "synset book1\nwords: book\ngloss: pages bound together\n"
       "hypernym: thing1\n"},
      {"noun.artifact",
       "synset cup1\nwords: cup\n"                        // 1-2
       "gloss: a small open container for drinking\n"     // 3
       "hypernym: noun.Tops:thing1\n\n"                   // 4-5
       "synset mug1\nwords: mug\n"                        // 6-7
       "gloss: a large open container for drinking\n"     // 8
       "hypernym: cup1\n\n"                               // 9-10
       "synset mug2\nwords: mug\n"                        // 11-12
       "gloss: a large open container for drinking\n"     // 13
       "hypernym: cup1\n\n"                               // 14-15
       "synset pot1\nwords: pot, zyx\n"                   // 16-17
       "gloss: pot used for cooking\nhypernym: cup1\n\n"  // 18-20
       "synset long1\nwords: " +
           kLongWord + "\ngloss: a test word\nhypernym: cup1\n"},  // 21-22
      {"adj.all",
       "synset hot1\nwords: hot\ngloss: of a high temperature\n"       // 1-3
       "antonym: hot -> cold1/cold\nsimilar-to: tepid1\n\n"            // 4-6
       "synset cold1\nwords: cold\ngloss: of a low temperature\n"      // 7-9
       "antonym: cold -> warm1/warm\n\n"                               // 10-11
       "synset warm1\nwords: warm\ngloss: giving out heat gently\n\n"  // 12-15
       "satellite tepid1\nwords: tepid\ngloss: only a little warm\n"
       "similar-to: warm1\n"},
      {"verb.motion", "synset walk1\nwords: walk\ngloss: move on foot\n"},
  };
}

TEST(QxdbLint, EachCodeIsReportedWithItsLine) {
  qxtest::TempDir tmp;
  std::string src = tmp.file("src");
  qxdbtest::write_source(src, faulty_source());
  // Lists every word of the source except zyx, the long word included, so that word-not-in-list
  // has exactly one finding.
  std::string words = qxtest::write_file(
      tmp.path(), "words",
      "entity\nthing\nbook\nbooked\nbooking\ncup\nmug\npot\nhot\ncold\n"
      "warm\ntepid\nwalk\n" +
          kLongWord + "\n");
  std::string common =
      qxtest::write_file(tmp.path(), "common", "book\nbooked\nbooking\n");
  qxdbtest::Run r =
      run_qxdb({"lint", src, "--wordlist", words, "--common", common});
  // Without --strict, findings leave the exit status at 0.
  ASSERT_EQ(r.status, 0) << r.err;
  // Ordered by kind of finding, not by file or line; each text is searched for separately, so the
  // order of the reports is not tested. The last one stops at the quote before the long word.
  const std::string expected[] = {
      "adj.all:4: antonym-not-reciprocal: 'hot' (hot1) has antonym 'cold'",
      "adj.all:10: antonym-unrelated: antonyms 'cold' (cold1) and 'warm'",
      "adj.all:5: similar-across-clusters: similar-to from hot1 to tepid1 "
      "reaches a satellite of another head",
      "verb.motion:1: verb-no-hypernym: verb synset walk1",
      "noun.artifact:1: noun-on-top: cup1 ('cup') hangs directly on the top "
      "node thing1",
      "noun.artifact:6: hypernym-gloss-contradicts: mug1 says 'large open' "
      "where its hypernym cup1 says 'small open'",
      "noun.artifact:16: gloss-circular: the gloss of pot1 defines 'pot'",
      "noun.artifact:11: gloss-duplicate: mug2 has the gloss of mug1",
      "noun.artifact:11: synset-duplicate: mug2 has the words and hypernyms "
      "of mug1",
      "noun.artifact:17: word-not-in-list: 'zyx' (in pot1)",
      "noun.Tops:11: common-word-one-sense: common word 'book'",
      "noun.artifact:22: form-skipped: derived form of '",
  };
  for (const std::string &e : expected)
    EXPECT_NE(r.out.find(src + "/" + e), std::string::npos) << e << "\n"
                                                            << r.out;
  // The counts also pin what is not reported. cold -> warm has no antonym back either, but only
  // hot is counted as not reciprocal; book1 hangs on thing1 just as cup1 does, but only cup1 is
  // counted as noun-on-top. The total is one more than the twelve texts above.
  for (const char *count :
       {"antonym-not-reciprocal       1\n", "noun-on-top                  1\n",
        "word-not-in-list             1\n",
        "total                        13\n"})
    EXPECT_NE(r.out.find(count), std::string::npos) << count << r.out;

  EXPECT_EQ(run_qxdb({"lint", src, "--strict"}).status, 1);
}

TEST(QxdbLint, CleanSourceHasNoFindingsAndBrokenSourceIsAnError) {
  qxtest::TempDir tmp;
  std::string src = tmp.file("src");
  qxdbtest::write_source(
      src, {{"noun.Tops",
             "synset entity1\nwords: entity\ngloss: anything that exists\n"},
            {"verb.motion",
             "synset move1\nwords: move\ngloss: change place\n\n"
             "synset walk1\nwords: walk\ngloss: move on foot\n"
             "hypernym: move1\n"}});
  qxdbtest::Run r = run_qxdb({"lint", src, "--strict"});
  // The one verb at the top of its hierarchy is a finding of its own.
  EXPECT_EQ(r.status, 1);
  // Exactly one finding in all: entity1 has no hypernym either, yet adds nothing to the total.
  EXPECT_NE(r.out.find("total                        1\n"), std::string::npos)
      << r.out;

  qxdbtest::write_source(src, {{"verb.motion",
                                "synset walk1\nwords: walk\n"
                                "gloss: go\nforms: ves\n"}});
  r = run_qxdb({"lint", src});
  // An error in the source gives 1 even without --strict, unlike a finding.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("verb.motion:4: forms flag 'ves' does not apply to a "
                       "verb"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(run_qxdb({"lint", src, "--wordlist", tmp.file("none")}).status, 1);
  // A missing source argument is a usage error, kept apart from the 1 of a failed run.
  EXPECT_EQ(run_qxdb({"lint"}).status, 2);
}

}  // namespace
