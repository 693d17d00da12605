// Builds the frequency table of one part of speech: the hierarchy is read
// once into dense arrays, then every synset's weight is added to each
// synset of its upward closure (a breadth-first walk with a visited stamp,
// so a synset reached by two paths gets the weight once).
#include "infocontent.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qx {

namespace {

bool valid_pos(int pos) { return pos >= 1 && pos <= 4; }

// The hierarchy of one part of speech with dense numbers: the hypernyms of
// synset i are up[first[i]] .. up[first[i + 1] - 1].
struct DenseHierarchy {
  std::vector<SynsetId> ids;
  std::unordered_map<SynsetId, int, SynsetIdHash> number;
  std::vector<int> first, up;
};

DenseHierarchy read_hierarchy(const HierarchySource &source, int pos) {
  DenseHierarchy g;
  source.for_each_synset(pos, [&](SynsetId id) {
    if (id.pos != pos || id.is_virtual_root()) return;
    if (g.number.emplace(id, static_cast<int>(g.ids.size())).second)
      g.ids.push_back(id);
  });
  std::vector<SynsetId> raw;
  g.first.reserve(g.ids.size() + 1);
  for (std::size_t i = 0; i < g.ids.size(); ++i) {
    g.first.push_back(static_cast<int>(g.up.size()));
    raw.clear();
    source.hypernyms(g.ids[i], raw);
    for (SynsetId p : raw) {
      auto it = g.number.find(p);  // other parts of speech, unknown: ignored
      if (it == g.number.end() || it->second == static_cast<int>(i)) continue;
      if (std::find(g.up.begin() + g.first.back(), g.up.end(), it->second) ==
          g.up.end())
        g.up.push_back(it->second);
    }
  }
  g.first.push_back(static_cast<int>(g.up.size()));
  return g;
}

}  // namespace

InformationContent::InformationContent(const HierarchySource &source,
                                       InformationContentOptions options)
    : source_(source), options_(options) {}

void InformationContent::build(int pos) const {
  const DenseHierarchy g = read_hierarchy(source_, pos);
  const double smoothing = std::max(0.0, options_.smoothing);
  const std::size_t n = g.ids.size();
  std::vector<double> weight(n), freq(n, 0.0);
  Table &t = tables_[pos];
  for (std::size_t i = 0; i < n; ++i) {
    weight[i] =
        static_cast<double>(std::max(0L, source_.tagged_count(g.ids[i]))) +
        smoothing;
    t.total += weight[i];
  }
  // stamp[j] == i: synset j already has the weight of synset i.
  std::vector<int> stamp(n, -1);
  std::vector<std::pair<int, int>> queue;  // synset, distance
  const WalkLimits &lim = options_.limits;
  for (std::size_t i = 0; i < n; ++i) {
    if (weight[i] == 0) continue;
    const int me = static_cast<int>(i);
    queue.assign(1, {me, 0});
    stamp[i] = me;
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const auto [j, dist] = queue[head];
      freq[j] += weight[i];
      if (dist >= lim.max_depth) continue;
      for (int k = g.first[j]; k < g.first[j + 1]; ++k) {
        const int p = g.up[k];
        if (stamp[p] == me || queue.size() >= lim.max_nodes) continue;
        stamp[p] = me;
        queue.push_back({p, dist + 1});
      }
    }
  }
  t.freq.reserve(n);
  for (std::size_t i = 0; i < n; ++i) t.freq.emplace(g.ids[i], freq[i]);
}

const InformationContent::Table *InformationContent::table(int pos) const {
  if (!valid_pos(pos)) return nullptr;
  std::call_once(once_[pos], [&] { build(pos); });
  return &tables_[pos];
}

void InformationContent::prepare(int pos) const { table(pos); }

double InformationContent::total(int pos) const {
  const Table *t = table(pos);
  return t ? t->total : 0.0;
}

double InformationContent::frequency(SynsetId id) const {
  const Table *t = table(id.pos);
  if (!t) return 0.0;
  if (id.is_virtual_root()) return t->total;
  auto it = t->freq.find(id);
  return it == t->freq.end() ? 0.0 : it->second;
}

std::optional<double> InformationContent::ic(SynsetId id) const {
  const double f = frequency(id);
  const double all = total(id.pos);
  if (f <= 0 || all <= 0) return std::nullopt;
  // f <= all always; the clamp keeps rounding from giving -0.0 or below.
  return std::max(0.0, -std::log(f / all));
}

}  // namespace qx
