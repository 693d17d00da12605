// The hierarchy measures and the lemmatiser through the engine, on the
// bundled database: orders of similarity a reader can check, depths that
// agree with the paths, "no path" across parts of speech and without a
// common hypernym, the virtual root, and lemmatised text.
#include <gtest/gtest.h>

#include <string>

#include "quorvex/quorvex.hpp"

namespace {

using quorvex::Database;
using quorvex::Measure;
using quorvex::Pos;
using quorvex::SynsetId;

// Checks the engine's similarity, path and lemmatising results on the dictionary in the build
// directory, mostly by how they relate to one another and not by fixed scores. The first call
// opens one function-local static Database, and all later calls share it by reference. Words
// become synsets through first_sense, and those synsets then go into the similarity and hypernym
// calls. The lemmatiser test runs one sentence through the whole-text call and the streaming class
// and expects the same tokens from both.
const Database &db() {
  static const Database d = Database::open(QX_BINARY_DIR "/dict");
  return d;
}

// A missing word is reported but does not stop the test: the caller gets offset 0 and carries on,
// so later failures can follow from the first one.
SynsetId first_sense(const char *word, Pos pos) {
  auto e = db().index_entry(word, pos);
  EXPECT_TRUE(e) << word;
  return {pos, e ? e->offsets.at(0) : 0};
}

TEST(EngineMeasures, SimilarityOrdersAreThoseOfEverydaySense) {
  const SynsetId dog = first_sense("dog", Pos::noun),
                 cat = first_sense("cat", Pos::noun),
                 car = first_sense("car", Pos::noun),
                 truck = first_sense("truck", Pos::noun),
                 tree = first_sense("tree", Pos::noun);
  // Each measure has its own scale, so scores are compared within one measure and never across
  // two.
  for (Measure m :
       {Measure::path, Measure::wu_palmer, Measure::leacock_chodorow,
        Measure::resnik, Measure::lin, Measure::jiang_conrath}) {
    const auto dc = db().similarity(m, dog, cat),
               dcar = db().similarity(m, dog, car);
    const auto ct = db().similarity(m, car, truck),
               ctree = db().similarity(m, car, tree);
    // A score's value is compared only once its status is ok; the assertion ends the whole test,
    // so the measures left in the loop are then not tried.
    ASSERT_TRUE(dc.ok() && dcar.ok() && ct.ok() && ctree.ok())
        << quorvex::measure_name(m);
    EXPECT_GT(dc.value, dcar.value) << quorvex::measure_name(m);
    EXPECT_GT(ct.value, ctree.value) << quorvex::measure_name(m);
  }
  EXPECT_DOUBLE_EQ(db().similarity(Measure::path, dog, dog).value, 1.0);
}

TEST(EngineMeasures, PathsAndDepthsAgree) {
  const SynsetId dog = first_sense("dog", Pos::noun);
  const auto paths = db().hypernym_paths(dog);
  ASSERT_FALSE(paths.empty());
  // The assertion above makes paths[0] valid, so the minimum can start from a real length while
  // the maximum starts at 0.
  std::size_t shortest = paths[0].size(), longest = 0;
  for (const auto &p : paths) {
    EXPECT_EQ(p.back(), dog);
    EXPECT_TRUE(db().hypernyms(p.front()).empty());  // root first
    shortest = std::min(shortest, p.size());
    longest = std::max(longest, p.size());
  }
  // A path lists synsets with both ends included, while a depth counts the steps between them: a
  // path of 4 synsets means depth 3, and a root alone means depth 0.
  EXPECT_EQ(db().min_depth(dog), static_cast<int>(shortest) - 1);
  EXPECT_EQ(db().max_depth(dog), static_cast<int>(longest) - 1);
  const auto lch =
      db().lowest_common_hypernyms(dog, first_sense("cat", Pos::noun));
  ASSERT_FALSE(lch.empty());
  EXPECT_NE(std::find(paths[0].begin(), paths[0].end(), lch[0]),
            paths[0].end());
}

TEST(EngineMeasures, NoPathIsAValueOfItsOwn) {
  const SynsetId dog = first_sense("dog", Pos::noun);
  const SynsetId run = first_sense("run", Pos::verb),
                 walk = first_sense("walk", Pos::verb);
  // A noun and a verb share no hypernym, and the result must say so in its status, not through a
  // low score.
  const auto across = db().similarity(Measure::wu_palmer, dog, run);
  EXPECT_EQ(across.status, quorvex::Score::Status::no_path);
  EXPECT_FALSE(db().shortest_path_length(dog, run));
  // Verbs: with the virtual root every two verbs have a common hypernym.
  const auto rooted =
      db().similarity(Measure::path, run, walk, {.virtual_root = true});
  ASSERT_TRUE(rooted.ok());
  EXPECT_GT(rooted.value, 0.0);
  EXPECT_LE(rooted.value, 1.0);
  // A part of speech outside the enum is a caller's error and must throw, unlike the valid but
  // unconnected pair above.
  EXPECT_THROW(db().similarity(Measure::path, dog, {static_cast<Pos>(7), 1}),
               std::invalid_argument);
  EXPECT_FALSE(quorvex::parse_measure("nonsense"));
  EXPECT_EQ(quorvex::parse_measure("wup"), Measure::wu_palmer);
}

TEST(EngineMeasures, LemmatisingTakesTheLongestCollocation) {
  const auto tokens =
      db().lemmatize("The dogs ran to the ice creams, 3 times.");
  std::vector<std::string> texts;
  for (const auto &t : tokens) texts.push_back(t.text);
  const std::vector<std::string> expected = {
      "The", "dogs", "ran", "to", "the", "ice creams", ",", "3", "times", "."};
  EXPECT_EQ(texts, expected);
  // A token can carry several lemmas, so this looks for one matching pair among them; at() throws
  // if the token index is out of range.
  auto has = [&](std::size_t i, const char *lemma, Pos pos) {
    for (const auto &[l, p] : tokens.at(i).lemmas)
      if (l == lemma && p == pos) return true;
    return false;
  };
  EXPECT_TRUE(has(1, "dog", Pos::noun));
  EXPECT_TRUE(has(2, "run", Pos::verb));
  EXPECT_TRUE(has(5, "ice_cream", Pos::noun));
  // Offsets count from the start of the text: "The dogs ran to the " is 20 characters long, so the
  // collocation starts at 20.
  EXPECT_EQ(tokens.at(5).offset, std::string("The dogs ran to the ").size());
  EXPECT_TRUE(tokens.at(7).lemmas.empty());  // a number has no lemma
  // Streaming in pieces gives the same tokens.
  std::vector<std::string> streamed;
  quorvex::TextLemmatizer lem(
      db(), [&](const quorvex::LemmaToken &t) { streamed.push_back(t.text); });
  const std::string text = "The dogs ran to the ice creams, 3 times.";
  // Feeding one byte at a time puts a piece boundary inside every word and inside "ice creams", so
  // the class has to carry its state from call to call.
  for (char c : text) lem.feed(std::string_view(&c, 1));
  lem.finish();
  EXPECT_EQ(streamed, expected);
}

}  // namespace
