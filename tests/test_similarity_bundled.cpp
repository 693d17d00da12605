// The measures and the lemmatiser on the bundled database (build/dict),
// through two small adapters of the kind the engine provides: a hierarchy
// source read from the data files and sense.idx, and a lemma source over
// the library's base-form search. Pairs whose order anyone would agree on.
// Skipped when the database has not been built.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "fixture.h"
#include "hierarchy.h"
#include "infocontent.h"
#include "lemmatize.h"
#include "qx.h"
#include "similarity.h"
#include "vocabulary.h"

namespace {

using qx::SynsetId;

const std::string kDict = QX_BINARY_DIR "/dict";
// Indexed by part of speech, 1 to 4; slot 0 is a filler so that the number can be used unshifted.
constexpr const char *kFiles[] = {"", "noun", "verb", "adj", "adv"};

using qx::pos_of_letter;

// Hypernyms as docs/similarity.md defines them, read from the data files
// (line format: docs/database-format.md); counts summed from sense.idx.
class DictSource : public qx::HierarchySource {
 public:
  explicit DictSource(const std::string &dir) {
    for (int pos = 1; pos <= 4; ++pos) {
      std::ifstream in(dir + "/" + kFiles[pos] + ".dat");
      std::string line;
      while (std::getline(in, line)) {
        if (line.empty() || line[0] == ' ') continue;  // notice lines
        std::istringstream f(line);
        long offset;
        std::string lexfile, type, hex;
        // Offsets with leading zeros, such as 00000616, are read as decimal, the stream's default.
        // What follows the pointers on the line is never read.
        f >> offset >> lexfile >> type >> hex;
        // The word count is hexadecimal and each word is followed by its id, so 0a means 10 words
        // and 20 fields to skip before the pointer count.
        const int words = std::stoi(hex, nullptr, 16);
        for (int w = 0; w < 2 * words; ++w) f >> hex;
        int pointers;
        f >> pointers;
        const SynsetId id{pos, offset};
        order_[pos].push_back(id);
        std::vector<SynsetId> &up = up_[id];
        for (int p = 0; p < pointers; ++p) {
          std::string sym, tpos, srctgt;
          long target;
          f >> sym >> target >> tpos >> srctgt;
          // A satellite (type s) takes its head adjective, reached by &, as its parent. The &
          // pointers of a head back to its satellites are left out, or the two would be each
          // other's parent.
          const bool hyper = (sym == "@" || sym == "@i") && type != "s";
          const bool head = sym == "&" && type == "s" && tpos == "a";
          if (hyper || head) up.push_back({pos_of_letter(tpos[0]), target});
        }
      }
    }
    std::ifstream in(dir + "/sense.idx");
    std::string key;
    long offset, sense, count;
    while (in >> key >> offset >> sense >> count) {
      const std::size_t pct = key.find('%');
      const int type = key[pct + 1] - '0';
      // Key type 5 is folded into 3 because satellites are stored in the adjective file. Words of
      // one synset share an offset, so keys with counts 5 and 2 there give 7.
      count_[{type == 5 ? 3 : type, offset}] += count;
    }
  }
  // A known synset replaces the contents of out, with an empty list for a root; an unknown id
  // leaves out as it was.
  void hypernyms(SynsetId id, std::vector<SynsetId> &out) const override {
    if (auto it = up_.find(id); it != up_.end()) out = it->second;
  }
  void for_each_synset(
      int pos, const std::function<void(SynsetId)> &visit) const override {
    for (SynsetId id : order_[pos]) visit(id);
  }
  long tagged_count(SynsetId id) const override {
    auto it = count_.find(id);
    return it == count_.end() ? 0 : it->second;
  }

 private:
  std::vector<SynsetId> order_[5];
  std::unordered_map<SynsetId, std::vector<SynsetId>, qx::SynsetIdHash> up_;
  std::unordered_map<SynsetId, long, qx::SynsetIdHash> count_;
};

// Lemmas through morphstr, the index keys held for the prefix test.
class LibraryLemmas : public qx::LemmaSource {
 public:
  explicit LibraryLemmas(const std::string &dir) {
    for (int pos = 1; pos <= 4; ++pos) {
      std::ifstream in(dir + "/" + kFiles[pos] + ".idx");
      std::string line;
      while (std::getline(in, line))
        if (!line.empty() && line[0] != ' ')
          keys_[pos].insert(line.substr(0, line.find(' ')));
    }
  }
  // The form itself comes first if it is an index key. morphstr then keeps its place between
  // calls: the first call names the form and null asks for the next base form, so no other
  // morphstr search may start inside the loop. Results are appended to out, each copied before the
  // next call.
  void base_forms(std::string_view form, int pos,
                  std::vector<std::string> &out) const override {
    const std::string f(form);
    if (keys_[pos].count(f)) out.push_back(f);
    for (const char *b = morphstr(f.c_str(), pos); b;
         b = morphstr(nullptr, pos))
      out.emplace_back(b);
  }
  // The first key not below "ice_" decides for the prefix ice: ice_cream begins with it and gives
  // true, while the plain key ice sorts earlier and does not count. This needs the ordered set.
  bool begins_collocation(std::string_view prefix, int pos) const override {
    const std::string p = std::string(prefix) + "_";
    auto it = keys_[pos].lower_bound(p);
    return it != keys_[pos].end() && it->compare(0, p.size(), p) == 0;
  }

 private:
  std::set<std::string> keys_[5];
};

// Offsets come in sense order, and a word without an entry gives an empty list. The entry is freed
// here once they are copied.
std::vector<SynsetId> noun_senses(const char *word) {
  std::vector<SynsetId> out;
  std::string w = word;
  if (IndexEntry *idx = index_lookup(w.c_str(), 1)) {
    for (int i = 0; i < idx->numsenses; ++i) out.push_back({1, idx->offset[i]});
    free_index(idx);
  }
  return out;
}

class BundledSimilarity : public ::testing::Test {
 protected:
  // After a skip or a failed ASSERT here gtest does not run the test body. The adapters read the
  // files directly, but index_lookup and morphstr need the opened library.
  void SetUp() override {
    if (!std::filesystem::exists(kDict + "/noun.idx"))
      GTEST_SKIP() << "the bundled database is not built";
    ASSERT_EQ(qxtest::open_db(kDict), 0);
  }
};

// The best score over every pair of noun senses of the two words.
double best(const qx::Similarity &sim, qx::Measure m, const char *w1,
            const char *w2) {
  // Stays -1 when no pair could be scored, which the caller's checks for at least 0 would reveal.
  double top = -1;
  for (SynsetId a : noun_senses(w1))
    for (SynsetId b : noun_senses(w2))
      if (const qx::Score s = sim.score(m, a, b); s.ok())
        top = std::max(top, s.value);
  return top;
}

TEST_F(BundledSimilarity, ObviousPairsComeInTheirOrder) {
  const DictSource src(kDict);
  const qx::Hierarchy h(src);
  const qx::InformationContent ic(src);
  const qx::Similarity sim(h, &ic);
  for (qx::Measure m : {qx::Measure::kPath, qx::Measure::kWuPalmer,
                        qx::Measure::kLeacockChodorow, qx::Measure::kResnik,
                        qx::Measure::kLin, qx::Measure::kJiangConrath}) {
    const std::string name(qx::measure_name(m));
    const double dog_cat = best(sim, m, "dog", "cat");
    const double dog_car = best(sim, m, "dog", "car");
    const double car_truck = best(sim, m, "car", "truck");
    const double car_tree = best(sim, m, "car", "tree");
    EXPECT_GE(dog_car, 0) << name;  // every pair scored
    EXPECT_GE(car_tree, 0) << name;
    EXPECT_GT(dog_cat, dog_car) << name;
    EXPECT_GT(car_truck, car_tree) << name;
  }
}

TEST_F(BundledSimilarity, EveryPathOfDogRunsFromARootToDog) {
  const DictSource src(kDict);
  const qx::Hierarchy h(src);
  const SynsetId dog = noun_senses("dog").at(0);
  const qx::HypernymPaths p = h.hypernym_paths(dog);
  ASSERT_FALSE(p.paths.empty());
  EXPECT_FALSE(p.truncated);
  std::size_t shortest = 1000, longest = 0;
  for (const auto &path : p.paths) {
    EXPECT_EQ(path.back(), dog);
    EXPECT_TRUE(h.hypernyms(path.front()).empty());
    shortest = std::min(shortest, path.size());
    longest = std::max(longest, path.size());
  }
  // Paths count synsets while depths count steps: a path of 4 synsets, root and dog included, is
  // depth 3. The height below is compared with the synset count directly.
  EXPECT_EQ(*h.min_depth(dog) + 1, static_cast<int>(shortest));
  EXPECT_EQ(*h.max_depth(dog) + 1, static_cast<int>(longest));
  EXPECT_GE(h.height(1), static_cast<int>(longest));
}

TEST_F(BundledSimilarity, VerbsNeedTheVirtualRootForEveryPair) {
  const DictSource src(kDict);
  qx::HierarchyOptions rooted;
  rooted.virtual_root = true;
  const qx::Hierarchy plain(src), with_root(src, rooted);
  std::vector<SynsetId> verbs;
  src.for_each_synset(2, [&](SynsetId id) { verbs.push_back(id); });
  ASSERT_GT(verbs.size(), 100u);
  int no_path = 0;
  for (std::size_t i = 0; i < 100; ++i) {
    // Pairs run inwards from both ends of the file order, first with last. With more than 100
    // verbs asserted, the second index stays in range: for 101 verbs and i = 99 it is 1.
    const SynsetId a = verbs[i], b = verbs[verbs.size() - 1 - i];
    if (!plain.shortest_path_length(a, b)) ++no_path;
    EXPECT_TRUE(with_root.shortest_path_length(a, b)) << a.offset;
  }
  EXPECT_GT(no_path, 50);  // many roots
}

TEST_F(BundledSimilarity, LemmatisesWithTheLibrarysBaseForms) {
  const LibraryLemmas lemmas(kDict);
  std::string out;
  for (const qx::LemmaToken &t :
       qx::lemmatize(lemmas, "The dogs looked up Ice Cream, then ran.")) {
    out += t.text;
    // The part of speech picks its letter from the string: 1 gives n, 2 v, 3 a and 4 r.
    for (const qx::Lemma &l : t.lemmas)
      out += std::string(" ") + l.lemma + "/" + "?nvar"[l.pos];
    out += "\n";
  }
  EXPECT_NE(out.find("dogs dog/n"), std::string::npos) << out;
  // The line breaks on both sides make this the token's whole line, so look_up must be its only
  // lemma; the dogs check above allows further ones.
  EXPECT_NE(out.find("\nlooked up look_up/v\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nIce Cream ice_cream/n\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\nran run/v\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n,\n"), std::string::npos) << out;
}

}  // namespace
