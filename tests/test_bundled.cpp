// The bundled English database (build/dict), through the programs and the
// text searches, for words that show what it covers: an inflected noun, an
// irregular verb, a comparative, a satellite adjective, a collocation typed
// with hyphens. Skipped when the database has not been built.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "owned.h"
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

// The offsets of the chain from the first sense of a noun up its first
// hypernym at each level, read straight from the data file: the route the
// printed chain must take, whatever the lexicon holds.
std::vector<long> first_hypernym_chain(const char *noun) {
  std::vector<long> chain;
  qx::IndexPtr idx(index_lookup(noun, NOUN));
  if (!idx || idx->numsenses < 1) return chain;
  long at = idx->offset[0];
  while (at != 0 && chain.size() < 64) {
    chain.push_back(at);
    qx::SynsetPtr s(read_synset(NOUN, at, ""));
    if (!s) break;
    at = 0;
    for (int i = 0; i < s->numptrs; ++i)
      if (s->ptrtyp[i] == HYPERNYMPTR && s->ppos[i] == NOUN) {
        at = s->ptroff[i];
        break;
      }
  }
  return chain;
}

// The offsets at the start of myqx's "OFFSET = { ... }" lines.
std::vector<long> printed_offsets(const std::string &out) {
  std::vector<long> offsets;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.find(" = { ") != std::string::npos)
      offsets.push_back(std::stol(line));
  return offsets;
}

TEST_F(Bundled, InflectedNounReachesTheTopOfItsHierarchy) {
  const std::string noun = first_pass(run_myqx("dogs\n"));
  EXPECT_NE(noun.find("dogs => dog\n"), std::string::npos) << noun;
  // dog, canine, carnivore ... entity: exactly the first-hypernym route
  // (the top's list has no second record, so nothing follows it).
  const std::vector<long> chain = first_hypernym_chain("dog");
  ASSERT_GE(chain.size(), 2u);
  EXPECT_EQ(printed_offsets(noun), chain) << noun;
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
  // Every sense the index entry lists is searched; "many" is the nine of
  // the lexicon's first round, a floor that only grows.
  qx::IndexPtr idx(index_lookup("run", VERB));
  ASSERT_TRUE(idx);
  EXPECT_EQ(qxresults.formsenses[0], idx->numsenses);
  EXPECT_GE(idx->numsenses, 9);
}

}  // namespace
