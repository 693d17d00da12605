// Hierarchy walks, information content and the six similarity measures on
// small in-memory hierarchies whose every figure is worked out by hand in
// the comments; plus hostile hierarchies (cycles, a path explosion, a long
// chain) that must end with bounded work and defined results.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "hierarchy.h"
#include "infocontent.h"
#include "similarity.h"

namespace {

using qx::Hierarchy;
using qx::HierarchyOptions;
using qx::InformationContent;
using qx::Measure;
using qx::Score;
using qx::Similarity;
using qx::SynsetId;

constexpr SynsetId N(long off) { return {1, off}; }
constexpr SynsetId V(long off) { return {2, off}; }
constexpr SynsetId A(long off) { return {3, off}; }
constexpr SynsetId R(long off) { return {4, off}; }

// A hierarchy held in memory: synsets in the order added, each with its
// count and its hypernyms. hypernym_calls counts the walks' reads.
class MemorySource : public qx::HierarchySource {
 public:
  MemorySource &add(SynsetId id, long count, std::vector<SynsetId> up = {}) {
    order_.push_back(id);
    up_[id] = std::move(up);
    count_[id] = count;
    return *this;
  }
  void hypernyms(SynsetId id, std::vector<SynsetId> &out) const override {
    ++hypernym_calls;
    if (auto it = up_.find(id); it != up_.end()) out = it->second;
  }
  void for_each_synset(
      int pos, const std::function<void(SynsetId)> &visit) const override {
    for (SynsetId id : order_)
      if (id.pos == pos) visit(id);
  }
  long tagged_count(SynsetId id) const override {
    auto it = count_.find(id);
    return it == count_.end() ? 0 : it->second;
  }
  mutable long hypernym_calls = 0;

 private:
  std::vector<SynsetId> order_;
  std::map<SynsetId, std::vector<SynsetId>> up_;
  std::map<SynsetId, long> count_;
};

// Nouns (count in brackets; add-one weight = count + 1):
//
//   entity 10 [0]                                       rock 150 [0]
//    +- organism 20 [0]                                   |
//    |   +- animal 40 [1]  +- dog 60 [4]                  |
//    |   |                 +- cat 70 [2]                  |
//    |   |                 +- hound 130 [0]  (also under companion)
//    |   |                 +- lapdog 140 [1] (also under companion)
//    |   +- plant 50 [0]                                  |
//    |   +- companion 120 [0]                             |
//    |   +- fossil 160 [0] ------- (also under rock) -----+
//    +- artifact 30 [0]
//        +- vehicle 80 [0]  +- car 90 [3]
//                           +- truck 100 [1]
//
// Depths (links from the root): entity, rock 0; organism, artifact 1;
// animal, plant, companion, vehicle 2; dog, cat, hound, lapdog, car, truck
// 3; fossil min 1 (rock), max 2 (organism). Height 4 (5 with the virtual
// root).
//
// Verbs: move 10 [2] > walk 20 [5], run 30 [1]; think 40 [0] > ponder 50
// [3]. Height 2. Adjectives: head hot 10 > satellites warm 20, scorching 30;
// head cold 40 > chilly 50. Adverbs: quickly 10, slowly 20, no hierarchy.
constexpr SynsetId entity = N(10), organism = N(20), artifact = N(30),
                   animal = N(40), plant = N(50), dog = N(60), cat = N(70),
                   vehicle = N(80), car = N(90), truck = N(100),
                   companion = N(120), hound = N(130), lapdog = N(140),
                   rock = N(150), fossil = N(160);
constexpr SynsetId move = V(10), walk = V(20), run = V(30), think = V(40),
                   ponder = V(50);
constexpr SynsetId hot = A(10), warm = A(20), scorching = A(30), cold = A(40),
                   chilly = A(50);
constexpr SynsetId quickly = R(10), slowly = R(20);

MemorySource fixture() {
  MemorySource s;
  s.add(entity, 0)
      .add(organism, 0, {entity})
      .add(artifact, 0, {entity})
      .add(animal, 1, {organism})
      .add(plant, 0, {organism})
      .add(dog, 4, {animal})
      .add(cat, 2, {animal})
      .add(vehicle, 0, {artifact})
      .add(car, 3, {vehicle})
      .add(truck, 1, {vehicle})
      .add(companion, 0, {organism})
      .add(hound, 0, {animal, companion})
      .add(lapdog, 1, {animal, companion})
      .add(rock, 0)
      .add(fossil, 0, {rock, organism});
  s.add(move, 2).add(walk, 5, {move}).add(run, 1, {move});
  s.add(think, 0).add(ponder, 3, {think});
  s.add(hot, 0).add(warm, 0, {hot}).add(scorching, 0, {hot});
  s.add(cold, 0).add(chilly, 0, {cold});
  s.add(quickly, 0).add(slowly, 0);
  return s;
}

HierarchyOptions with_virtual_root() {
  HierarchyOptions o;
  o.virtual_root = true;
  return o;
}

qx::InformationContentOptions unsmoothed() {
  qx::InformationContentOptions o;
  o.smoothing = 0;
  return o;
}

using Path = std::vector<SynsetId>;

TEST(Hierarchy, PathsRunRootFirstInPointerOrder) {
  const MemorySource src = fixture();
  const Hierarchy h(src);
  EXPECT_EQ(h.hypernym_paths(dog).paths,
            (std::vector<Path>{{entity, organism, animal, dog}}));
  EXPECT_EQ(h.hypernym_paths(hound).paths,
            (std::vector<Path>{{entity, organism, animal, hound},
                               {entity, organism, companion, hound}}));
  EXPECT_EQ(h.hypernym_paths(fossil).paths,
            (std::vector<Path>{{rock, fossil}, {entity, organism, fossil}}));
  EXPECT_EQ(h.hypernym_paths(entity).paths, (std::vector<Path>{{entity}}));
  EXPECT_FALSE(h.hypernym_paths(hound).truncated);

  const Hierarchy hv(src, with_virtual_root());
  const SynsetId top = SynsetId::virtual_root(2);
  EXPECT_EQ(hv.hypernym_paths(walk).paths,
            (std::vector<Path>{{top, move, walk}}));
  EXPECT_EQ(hv.hypernym_paths(warm).paths,
            (std::vector<Path>{{SynsetId::virtual_root(3), hot, warm}}));
}

TEST(Hierarchy, DepthsCountLinksFromTheRoot) {
  const MemorySource src = fixture();
  const Hierarchy h(src), hv(src, with_virtual_root());
  const struct {
    SynsetId id;
    int min, max;      // without the virtual root
    int min_v, max_v;  // with it: one more link above every root
  } cases[] = {
      {entity, 0, 0, 1, 1},   // a root
      {dog, 3, 3, 4, 4},      // a chain of three links
      {hound, 3, 3, 4, 4},    // two paths of the same length
      {fossil, 1, 2, 2, 3},   // under rock (1) and under organism (2)
      {walk, 1, 1, 2, 2},     // verbs are shallow
      {chilly, 1, 1, 2, 2},   // a satellite under its head
      {quickly, 0, 0, 1, 1},  // adverbs are all roots
  };
  for (const auto &c : cases) {
    EXPECT_EQ(h.min_depth(c.id), c.min) << c.id.offset;
    EXPECT_EQ(h.max_depth(c.id), c.max) << c.id.offset;
    EXPECT_EQ(hv.min_depth(c.id), c.min_v) << c.id.offset;
    EXPECT_EQ(hv.max_depth(c.id), c.max_v) << c.id.offset;
  }
  EXPECT_EQ(hv.max_depth(SynsetId::virtual_root(1)), 0);
  EXPECT_EQ(h.height(1), 4);  // dog: 3 links, 4 synsets
  EXPECT_EQ(hv.height(1), 5);
  EXPECT_EQ(h.height(2), 2);
  EXPECT_EQ(h.height(4), 1);  // no links at all
  EXPECT_EQ(hv.height(4), 2);
}

TEST(Hierarchy, CommonHypernymsNearestFirstAndAllTiesOfTheLowest) {
  const MemorySource src = fixture();
  const Hierarchy h(src);
  using C = qx::CommonHypernym;
  EXPECT_EQ(h.common_hypernyms(dog, cat),
            (std::vector<C>{{animal, 1, 1}, {organism, 2, 2}, {entity, 3, 3}}));
  EXPECT_EQ(h.lowest_common_hypernyms(dog, cat),
            (std::vector<C>{{animal, 1, 1}}));
  // Multiple inheritance: animal and companion are both at depth 2.
  EXPECT_EQ(h.lowest_common_hypernyms(hound, lapdog),
            (std::vector<C>{{animal, 1, 1}, {companion, 1, 1}}));
  // A synset is its own hypernym at distance 0.
  EXPECT_EQ(h.lowest_common_hypernyms(dog, animal),
            (std::vector<C>{{animal, 1, 0}}));
  // fossil reaches entity through organism (2 links) and rock through one.
  EXPECT_EQ(h.common_hypernyms(fossil, rock), (std::vector<C>{{rock, 1, 0}}));
  EXPECT_TRUE(h.common_hypernyms(dog, rock).empty());
  EXPECT_TRUE(h.common_hypernyms(walk, ponder).empty());
  EXPECT_TRUE(h.common_hypernyms(dog, walk).empty());  // noun and verb

  const Hierarchy hv(src, with_virtual_root());
  EXPECT_EQ(hv.lowest_common_hypernyms(walk, ponder),
            (std::vector<C>{{SynsetId::virtual_root(2), 2, 2}}));
  EXPECT_TRUE(hv.common_hypernyms(dog, walk).empty());
}

// Expected values with the hand computation. H is the height: 4 for nouns,
// 2 for verbs, 2 for adjectives (5, 3, 3 with the virtual root).
//   path = 1 / (1 + len)   wup = 2N / (da + db + 2N), N = depth(lcs) + 1
//   lch = ln(2H / (len + 1))
struct HierarchyCase {
  const char *what;
  SynsetId a, b;
  bool virtual_root;
  double path, wup, lch;  // NaN: no path
};
const double kNone = std::nan("");

const HierarchyCase kHierarchyCases[] = {
    // len 0; lcs dog, N 4: 8 / 8; lch ln(8 / 1)
    {"same synset", dog, dog, false, 1.0, 1.0, std::log(8.0)},
    // len 1; lcs animal, N 3: 6 / (1 + 0 + 6); ln(8 / 2)
    {"child, parent", dog, animal, false, 0.5, 6.0 / 7, std::log(4.0)},
    // len 2; lcs animal, N 3: 6 / (1 + 1 + 6); ln(8 / 3)
    {"siblings", dog, cat, false, 1.0 / 3, 0.75, std::log(8.0 / 3)},
    // len 6 through entity; N 1: 2 / (3 + 3 + 2); ln(8 / 7)
    {"distant", dog, car, false, 1.0 / 7, 0.25, std::log(8.0 / 7)},
    // len 2 through animal or companion, both N 3: 6 / 8
    {"two lowest", hound, lapdog, false, 1.0 / 3, 0.75, std::log(8.0 / 3)},
    // fossil - rock: len 1 through rock (N 1): 2 / (1 + 0 + 2)
    {"two roots above", fossil, rock, false, 0.5, 2.0 / 3, std::log(4.0)},
    {"no common", dog, rock, false, kNone, kNone, kNone},
    // with the virtual root: dog 4 links up to it, rock 1: len 5; N 1:
    // 2 / (4 + 1 + 2); H 5: ln(10 / 6)
    {"virtual root", dog, rock, true, 1.0 / 6, 2.0 / 7, std::log(10.0 / 6)},
    // dog - cat gain a link above entity: N 4: 8 / 10; ln(10 / 3)
    {"siblings, virtual root", dog, cat, true, 1.0 / 3, 0.8,
     std::log(10.0 / 3)},
    // verbs: len 2 through move, N 1: 2 / 4; H 2: ln(4 / 3)
    {"verb siblings", walk, run, false, 1.0 / 3, 0.5, std::log(4.0 / 3)},
    {"verbs, two roots", walk, ponder, false, kNone, kNone, kNone},
    // len 4 through the root; N 1: 2 / (2 + 2 + 2); H 3: ln(6 / 5)
    {"verbs, virtual root", walk, ponder, true, 0.2, 1.0 / 3,
     std::log(6.0 / 5)},
    // satellites of one head: len 2, N 1: 2 / 4; H 2: ln(4 / 3)
    {"one cluster", warm, scorching, false, 1.0 / 3, 0.5, std::log(4.0 / 3)},
    {"two clusters", warm, chilly, false, kNone, kNone, kNone},
    {"adverbs", quickly, slowly, false, kNone, kNone, kNone},
    // len 0, N 1: 2 / 2; H 1: ln(2 / 1)
    {"same adverb", quickly, quickly, false, 1.0, 1.0, std::log(2.0)},
    {"noun and verb", dog, walk, true, kNone, kNone, kNone},
};

void expect_score(const Score &s, double expected, const std::string &what) {
  if (std::isnan(expected)) {
    EXPECT_EQ(s.status, Score::Status::kNoPath) << what << " = " << s.value;
  } else {
    ASSERT_TRUE(s.ok()) << what;
    EXPECT_NEAR(s.value, expected, 1e-12) << what;
  }
}

TEST(Similarity, HierarchyMeasuresMatchTheHandComputedTable) {
  const MemorySource src = fixture();
  const Hierarchy plain(src), rooted(src, with_virtual_root());
  for (const auto &c : kHierarchyCases) {
    const Similarity sim(c.virtual_root ? rooted : plain);
    for (auto [x, y] : {std::pair{c.a, c.b}, std::pair{c.b, c.a}}) {
      expect_score(sim.path(x, y), c.path, std::string(c.what) + " path");
      expect_score(sim.wu_palmer(x, y), c.wup, std::string(c.what) + " wup");
      expect_score(sim.leacock_chodorow(x, y), c.lch,
                   std::string(c.what) + " lch");
    }
  }
}

// Information content of the nouns with add-one smoothing. Weights (count
// + 1) sum to 27. Frequencies, each synset below counted once:
//   dog 5, cat 3, lapdog 2, hound 1, animal 2+5+3+1+2 = 13,
//   companion 1+1+2 = 4, organism 1+13+1(plant)+1(companion)+1(fossil) = 17
//   (not 20: hound and lapdog sit under animal and companion but count
//   once), rock 1+1 = 2, vehicle 1+4+2 = 7, artifact 8, entity 1+17+8 = 26.
// ic = ln(27 / freq).
TEST(InformationContent, CountsEachDescendantOnceWithAddOneSmoothing) {
  const MemorySource src = fixture();
  const InformationContent ic(src);
  EXPECT_DOUBLE_EQ(ic.total(1), 27);
  const struct {
    SynsetId id;
    double freq;
  } cases[] = {
      {dog, 5},          {animal, 13}, {companion, 4},
      {organism, 17},    {rock, 2},    {entity, 26},
      {plant, 1},        {vehicle, 7}, {artifact, 8},
      {move, 3 + 6 + 2}, {hot, 3},     {SynsetId::virtual_root(1), 27}};
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(ic.frequency(c.id), c.freq) << c.id.offset;
    const double total = ic.total(c.id.pos);
    EXPECT_NEAR(*ic.ic(c.id), std::log(total / c.freq), 1e-12) << c.id.offset;
  }
  EXPECT_EQ(ic.ic(SynsetId::virtual_root(1)), 0.0);
  EXPECT_EQ(ic.ic(N(999)), std::nullopt);  // not a synset of the source
}

TEST(InformationContent, WithoutSmoothingAnUncountedSynsetHasNone) {
  const MemorySource src = fixture();
  const InformationContent ic(src, unsmoothed());
  // Counts: animal 1, dog 4, cat 2, lapdog 1, car 3, truck 1: total 12.
  EXPECT_DOUBLE_EQ(ic.total(1), 12);
  EXPECT_EQ(ic.ic(plant), std::nullopt);  // count 0, nothing below
  EXPECT_NEAR(*ic.ic(organism), std::log(12.0 / 8), 1e-12);
  EXPECT_EQ(ic.ic(hot), std::nullopt);  // the adjectives have no counts
  EXPECT_EQ(ic.ic(SynsetId::virtual_root(3)), std::nullopt);
}

// The information-content measures on the nouns (ic = ln(27 / freq)):
//   res = max ic of a common hypernym
//   lin = 2 res / (ic a + ic b)     jcn = 1 / (ic a + ic b - 2 res)
double ic_of(double freq) { return std::log(27.0 / freq); }

TEST(Similarity, InformationMeasuresMatchTheHandComputedTable) {
  const MemorySource src = fixture();
  const Hierarchy plain(src), rooted(src, with_virtual_root());
  const InformationContent ic(src);
  const struct {
    const char *what;
    SynsetId a, b;
    bool virtual_root;
    double ia, ib, res;  // res NaN: no path
  } cases[] = {
      {"same synset", dog, dog, false, ic_of(5), ic_of(5), ic_of(5)},
      {"child, parent", dog, animal, false, ic_of(5), ic_of(13), ic_of(13)},
      {"siblings", dog, cat, false, ic_of(5), ic_of(3), ic_of(13)},
      {"distant", dog, car, false, ic_of(5), ic_of(4), ic_of(26)},
      // companion (freq 4) is more informative than animal (13): Resnik
      // takes it although both are lowest by depth.
      {"two lowest", hound, lapdog, false, ic_of(1), ic_of(2), ic_of(4)},
      {"no common", dog, rock, false, 0, 0, kNone},
      // the virtual root has all 27: ic 0
      {"virtual root", dog, rock, true, ic_of(5), ic_of(2), 0.0},
  };
  for (const auto &c : cases) {
    const Similarity sim(c.virtual_root ? rooted : plain, &ic);
    const std::string what = c.what;
    expect_score(sim.resnik(c.a, c.b), c.res, what + " res");
    if (std::isnan(c.res)) {
      expect_score(sim.lin(c.a, c.b), kNone, what + " lin");
      expect_score(sim.jiang_conrath(c.a, c.b), kNone, what + " jcn");
      continue;
    }
    expect_score(sim.lin(c.a, c.b), 2 * c.res / (c.ia + c.ib), what + " lin");
    const double distance = c.ia + c.ib - 2 * c.res;
    expect_score(sim.jiang_conrath(c.a, c.b),
                 distance > 0 ? 1 / distance : 1e12, what + " jcn");
  }
  // Verbs: weights move 3, walk 6, run 2 (move 11), think 1, ponder 4
  // (think 5): total 16.
  const Similarity sim(plain, &ic);
  expect_score(sim.resnik(walk, run), std::log(16.0 / 11), "verbs res");
  expect_score(sim.lin(walk, run),
               2 * std::log(16.0 / 11) / (std::log(16.0 / 6) + std::log(8.0)),
               "verbs lin");
}

// The table of the worked example in docs/similarity.md, to its four
// decimals: if a figure there changes, this test says which.
TEST(Similarity, WorkedExampleOfTheDocument) {
  const MemorySource src = fixture();
  const Hierarchy plain(src), rooted(src, with_virtual_root());
  const InformationContent ic(src);
  const struct {
    SynsetId a, b;
    bool virtual_root;
    double path, wup, lch, res, lin, jcn;
  } rows[] = {
      {dog, dog, false, 1, 1, 2.0794, 1.6864, 1, 1e12},
      {dog, animal, false, 0.5, 0.8571, 1.3863, 0.7309, 0.6047, 1.0466},
      {dog, cat, false, 0.3333, 0.75, 0.9808, 0.7309, 0.3764, 0.4129},
      {dog, car, false, 0.1429, 0.25, 0.1335, 0.0377, 0.0210, 0.2841},
      {hound, lapdog, false, 0.3333, 0.75, 0.9808, 1.9095, 0.6475, 0.4809},
      {dog, rock, true, 0.1667, 0.2857, 0.5108, 0, 0, 0.2331},
  };
  for (const auto &r : rows) {
    const Similarity sim(r.virtual_root ? rooted : plain, &ic);
    const double want[] = {r.path, r.wup, r.lch, r.res, r.lin, r.jcn};
    const Measure all[] = {
        Measure::kPath,   Measure::kWuPalmer, Measure::kLeacockChodorow,
        Measure::kResnik, Measure::kLin,      Measure::kJiangConrath};
    for (int m = 0; m < 6; ++m) {
      const Score s = sim.score(all[m], r.a, r.b);
      ASSERT_TRUE(s.ok());
      EXPECT_NEAR(s.value, want[m], want[m] >= 1e6 ? 1 : 5e-5)
          << qx::measure_name(all[m]) << " " << r.a.offset << "-" << r.b.offset;
    }
  }
  const Similarity sim(plain, &ic);
  for (int m = 0; m < 6; ++m)
    EXPECT_EQ(sim.score(static_cast<Measure>(m), dog, rock).status,
              Score::Status::kNoPath);
}

TEST(Similarity, ZeroInformationNeverDividesByZero) {
  const MemorySource src = fixture();
  const Hierarchy rooted(src, with_virtual_root());
  const InformationContent ic(src), raw_ic(src, unsmoothed());
  const SynsetId top = SynsetId::virtual_root(1);
  const Similarity sim(rooted, &ic);
  // ic(top) = 0 on both sides: lin 0 / 0 is 1, jcn 1 / 0 is the cap.
  expect_score(sim.lin(top, top), 1.0, "lin of the root");
  expect_score(sim.jiang_conrath(top, top), 1 / qx::kMinJiangConrathDistance,
               "jcn of the root");
  expect_score(sim.resnik(dog, walk), kNone, "across parts of speech");

  // Without smoothing plant was never counted: no information, not 0.
  const Similarity raw(rooted, &raw_ic);
  EXPECT_EQ(raw.lin(plant, dog).status, Score::Status::kNoInformation);
  EXPECT_EQ(raw.jiang_conrath(plant, dog).status,
            Score::Status::kNoInformation);
  // Resnik needs only the subsumer: organism has 8 of 12.
  expect_score(raw.resnik(plant, dog), std::log(12.0 / 8), "raw res");
  // Without a table the information measures have nothing to work with.
  EXPECT_EQ(Similarity(rooted).resnik(dog, cat).status,
            Score::Status::kNoInformation);
}

TEST(Similarity, MeasuresByName) {
  const MemorySource src = fixture();
  const Hierarchy h(src);
  const InformationContent ic(src);
  const Similarity sim(h, &ic);
  const struct {
    const char *name;
    Measure m;
  } cases[] = {{"path", Measure::kPath},
               {"wup", Measure::kWuPalmer},
               {"lch", Measure::kLeacockChodorow},
               {"resnik", Measure::kResnik},
               {"lin", Measure::kLin},
               {"jcn", Measure::kJiangConrath}};
  for (const auto &c : cases) {
    ASSERT_EQ(qx::measure_from_name(c.name), c.m) << c.name;
    EXPECT_EQ(qx::measure_from_name(qx::measure_name(c.m)), c.m);
    EXPECT_EQ(qx::uses_information_content(c.m),
              c.m == Measure::kResnik || c.m == Measure::kLin ||
                  c.m == Measure::kJiangConrath);
    const Score s = sim.score(c.m, dog, cat);
    EXPECT_TRUE(s.ok()) << c.name;
  }
  EXPECT_EQ(qx::measure_from_name("Path"), std::nullopt);
  EXPECT_EQ(qx::measure_from_name(""), std::nullopt);
  EXPECT_NEAR(sim.score(Measure::kWuPalmer, dog, cat).value, 0.75, 1e-12);
}

// Hostile hierarchies. root 10; a 20 > b 30 > c 40 > {a 20, root 10} is a
// cycle with a way out; x 50 > y 60 > x 50 has none; s 70 names itself and
// root; t 80 names a verb.
MemorySource cyclic() {
  MemorySource s;
  s.add(N(10), 0)
      .add(N(20), 0, {N(30)})
      .add(N(30), 0, {N(40)})
      .add(N(40), 0, {N(20), N(10)})
      .add(N(50), 0, {N(60)})
      .add(N(60), 0, {N(50)})
      .add(N(70), 0, {N(70), N(10)})
      .add(N(80), 0, {V(10)});
  return s;
}

TEST(HierarchyHostile, CyclesAreCutWhereTheyClose) {
  const MemorySource src = cyclic();
  const Hierarchy h(src);
  // a > b > c; c's pointer back to a would repeat a, so c goes on to root.
  EXPECT_EQ(h.hypernym_paths(N(20)).paths,
            (std::vector<Path>{{N(10), N(40), N(30), N(20)}}));
  EXPECT_EQ(h.min_depth(N(20)), 3);
  EXPECT_EQ(h.max_depth(N(20)), 3);
  // c reaches root directly, and a in one link (c > a).
  EXPECT_EQ(h.min_depth(N(40)), 1);
  EXPECT_EQ(h.shortest_path_length(N(20), N(40)), 1);
  // x and y reach no root: no paths, no depth, no lowest common hypernym,
  // yet each is the other's hypernym, one link apart.
  EXPECT_TRUE(h.hypernym_paths(N(50)).paths.empty());
  EXPECT_EQ(h.min_depth(N(50)), std::nullopt);
  EXPECT_EQ(h.max_depth(N(50)), std::nullopt);
  EXPECT_TRUE(h.lowest_common_hypernyms(N(50), N(60)).empty());
  const Similarity sim(h);
  expect_score(sim.path(N(50), N(60)), 0.5, "rootless cycle path");
  expect_score(sim.wu_palmer(N(50), N(60)), kNone, "rootless cycle wup");
  // s's pointer to itself is dropped; t's verb hypernym is ignored.
  EXPECT_EQ(h.hypernyms(N(70)), (std::vector<SynsetId>{N(10)}));
  EXPECT_TRUE(h.hypernyms(N(80)).empty());
  EXPECT_EQ(h.height(1), 4);  // a: 3 links

  // Frequencies with every weight 1 (8 synsets): root holds root, a, b, c
  // and s; each of a, b, c holds the three of the cycle once.
  const InformationContent ic(src);
  EXPECT_DOUBLE_EQ(ic.total(1), 8);
  EXPECT_DOUBLE_EQ(ic.frequency(N(10)), 5);
  EXPECT_DOUBLE_EQ(ic.frequency(N(20)), 3);
  EXPECT_DOUBLE_EQ(ic.frequency(N(50)), 2);
}

// Layer k (k = 0..39) holds two synsets, each with both synsets of layer
// k + 1 as hypernyms; above layer 39 is one root. 2^39 hypernym paths of
// 40 links lead from a synset of layer 0.
MemorySource ladder(int layers) {
  MemorySource s;
  const auto id = [](int layer, int side) { return N(100 + 2 * layer + side); };
  s.add(N(1), 0);
  for (int k = layers - 1; k >= 0; --k) {
    const std::vector<SynsetId> up =
        k + 1 == layers ? std::vector<SynsetId>{N(1)}
                        : std::vector<SynsetId>{id(k + 1, 0), id(k + 1, 1)};
    s.add(id(k, 0), 0, up).add(id(k, 1), 0, up);
  }
  return s;
}

TEST(HierarchyHostile, PathExplosionStopsAtTheLimit) {
  const MemorySource src = ladder(40);
  const Hierarchy h(src);
  const qx::HypernymPaths p = h.hypernym_paths(N(100));
  EXPECT_TRUE(p.truncated);
  ASSERT_EQ(p.paths.size(), h.options().limits.max_paths);
  for (const Path &path : p.paths) {
    ASSERT_EQ(path.size(), 41u);  // the root and one synset of each layer
    EXPECT_EQ(path.front(), N(1));
    EXPECT_EQ(path.back(), N(100));
  }
  EXPECT_EQ(h.min_depth(N(100)), 40);
  EXPECT_EQ(h.max_depth(N(100)), 40);  // memo: linear, not 2^39
  EXPECT_LT(src.hypernym_calls, 10000);
  // Each synset is counted once above: the root holds all 81.
  const InformationContent ic(src);
  EXPECT_DOUBLE_EQ(ic.frequency(N(1)), 81);
  EXPECT_DOUBLE_EQ(ic.frequency(N(100 + 2 * 39)), 1 + 2 * 39);  // 0..38 below
}

TEST(HierarchyHostile, DepthLimitBoundsALongChain) {
  MemorySource src;
  src.add(N(1), 0);
  for (long i = 2; i <= 5000; ++i) src.add(N(i), 0, {N(i - 1)});
  const Hierarchy h(src);                         // max_depth 100
  EXPECT_EQ(h.min_depth(N(5000)), std::nullopt);  // the root is too far
  EXPECT_TRUE(h.hypernym_paths(N(5000)).truncated);
  EXPECT_EQ(h.min_depth(N(101)), 100);
  EXPECT_EQ(h.shortest_path_length(N(5000), N(4950)), 50);
  HierarchyOptions deep;
  deep.limits.max_depth = 10000;
  EXPECT_EQ(Hierarchy(src, deep).max_depth(N(5000)), 4999);
}

}  // namespace
