// The bundled English database (build/dict), through the programs and the
// text searches, for words that show what it covers: an inflected noun, an
// irregular verb, a comparative, a satellite adjective, a collocation typed
// with hyphens. Skipped when the database has not been built.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixture.h"
#include "programs.h"
#include "qx.h"

namespace {

const std::string kDict = QX_BINARY_DIR "/dict";
const std::string kMyqx = QX_BINARY_DIR "/lookup/myqx";

class Bundled : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kDict + "/noun.idx"))
      GTEST_SKIP() << "the bundled database is not built";
    ASSERT_EQ(qxtest::open_db(kDict), 0);
  }
};

// Output of myqx for the given input lines, on the bundled database.
std::string run_myqx(const std::string &input) {
  return qxtest::run_shell(
             "env -u QXSEARCHDIR -u QXHOME " + qxtest::shell_quote(kMyqx),
             input)
      .out;
}

// The lines of the first part-of-speech pass (up to the first hyphen line).
std::string first_pass(const std::string &out) {
  return out.substr(0, out.find("-------------\n"));
}

TEST_F(Bundled, InflectedNounReachesTheTopOfItsHierarchy) {
  const std::string noun = first_pass(run_myqx("dogs\n"));
  EXPECT_NE(noun.find("dogs => dog\n"), std::string::npos) << noun;
  int chain = 0;
  for (std::size_t at = 0; (at = noun.find(" = { (", at)) != std::string::npos;
       ++at)
    ++chain;
  EXPECT_GE(chain, 10) << noun;  // dog, canine, carnivore ... entity
  EXPECT_NE(noun.find("anything that exists"), std::string::npos) << noun;
}

TEST_F(Bundled, IrregularFormsAreReducedInTheirOwnPartOfSpeech) {
  const std::string out = run_myqx("ran\nworse\nchildren\n");
  EXPECT_NE(out.find("ran => run\n"), std::string::npos);
  EXPECT_NE(out.find("worse => bad\n"), std::string::npos);
  EXPECT_NE(out.find("children => child\n"), std::string::npos);
}

TEST_F(Bundled, SatelliteAdjectiveShowsItsHead) {
  std::string word = "damp";
  const std::string similar = findtheinfo(word.data(), ADJ, SIMILARPTR, 0);
  EXPECT_NE(similar.find("=> wet"), std::string::npos) << similar;
  word = "damp";
  const std::string antonyms = findtheinfo(word.data(), ADJ, ANTONYMPTR, 0);
  EXPECT_NE(antonyms.find("INDIRECT (VIA "), std::string::npos) << antonyms;
}

// The library takes collocations in written form or as a spelling variant
// of it; blanks are turned into underscores by the programs (qx).
TEST_F(Bundled, CollocationTypedWithHyphensOrCapitals) {
  for (const char *typed : {"Ice-Cream", "ice_cream", "ICE-CREAM"}) {
    std::string word = typed;
    const std::string overview =
        findtheinfo(word.data(), NOUN, OVERVIEWSEARCH, 0);
    EXPECT_NE(overview.find("The noun ice cream has"), std::string::npos)
        << typed << "\n"
        << overview;
  }
}

TEST_F(Bundled, CommonVerbHasManySensesWithFramesOrExamples) {
  std::string word = "run";
  const std::string frames = findtheinfo(word.data(), VERB, FRAMEPTR, 0);
  EXPECT_NE(frames.find("senses of run"), std::string::npos);
  EXPECT_NE(frames.find("EX: "), std::string::npos) << frames;
  EXPECT_GE(qxresults.formsenses[0], 9);
}

}  // namespace
