// Cycles of the relations that the recursive searches follow: the finder
// (an iterative depth-first walk) and the report of `qxdb build`, which
// names each cycle at the source line that closes it.
#include "cycles.h"

#include <algorithm>
#include <utility>

namespace qxdb {
namespace {

constexpr size_t kShownNodes = 8;  // a longer cycle is shown cut

bool names(const SrcRef &ref, const SrcSynset &s) {
  return ref.name == s.name && (ref.lexfile < 0 || ref.lexfile == s.lexfile);
}

// The source line of the relation that made the pointer from -> to with
// symbol: one of from's own relations, or a reverse one written at to.
Loc pointer_loc(const Lexicon &lex, int from, int to, std::string_view sym) {
  const SrcSynset &a = lex.synsets[from], &b = lex.synsets[to];
  for (const SrcRelation &r : a.relations)
    if (kRelations[r.rel].symbol == sym && names(r.target.ref, b))
      return r.target.loc;
  for (const SrcRelation &r : b.relations) {
    const int rev = kRelations[r.rel].reverse;
    if (rev >= 0 && kRelations[rev].symbol == sym && names(r.target.ref, a))
      return r.target.loc;
  }
  return a.loc;
}

}  // namespace

std::string cycle_text(const std::vector<std::string> &names) {
  std::string out;
  for (size_t i = 0; i < names.size() && i < kShownNodes; ++i)
    out += names[i] + " -> ";
  if (names.size() > kShownNodes)
    out += strf("... (%zu synsets) -> ", names.size());
  return names.empty() ? out : out + names[0];
}

std::string relation_name(std::string_view symbol) {
  for (const Relation &r : kRelations)
    if (r.symbol == symbol)
      return std::string(r.name) +
             (r.reverse >= 0 ? "/" + std::string(kRelations[r.reverse].name)
                             : "");
  return std::string(symbol);
}

std::vector<std::vector<int>> find_cycles(
    const std::vector<std::vector<int>> &edges) {
  enum : char { kNew, kOnPath, kDone };
  const int n = static_cast<int>(edges.size());
  std::vector<char> state(n, kNew);
  std::vector<int> depth(n, -1);             // position on the path
  std::vector<std::pair<int, size_t>> path;  // node, next edge to follow
  std::vector<std::vector<int>> cycles;
  for (int start = 0; start < n; ++start) {
    if (state[start] != kNew) continue;
    path.push_back({start, 0});
    state[start] = kOnPath;
    depth[start] = 0;
    while (!path.empty()) {
      auto &[node, next] = path.back();
      if (next == edges[node].size()) {
        state[node] = kDone;
        path.pop_back();
        continue;
      }
      const int to = edges[node][next++];
      if (state[to] == kOnPath) {
        std::vector<int> cycle;
        for (size_t i = static_cast<size_t>(depth[to]); i < path.size(); ++i)
          cycle.push_back(path[i].first);
        cycles.push_back(std::move(cycle));
      } else if (state[to] == kNew) {
        state[to] = kOnPath;
        depth[to] = static_cast<int>(path.size());
        path.push_back({to, 0});
      }
    }
  }
  return cycles;
}

void report_cycles(const Lexicon &lex, const Compiled &db, Diagnostics &diag) {
  const int n = static_cast<int>(db.synsets.size());
  for (std::string_view sym : kRecursiveSymbols) {
    std::vector<std::vector<int>> edges(n);
    for (int i = 0; i < n; ++i) {
      for (const Pointer &p : db.synsets[i].ptrs)
        if (kRelations[p.rel].symbol == sym) edges[i].push_back(p.target);
      // Word-level pointers between the same synsets are one edge.
      std::sort(edges[i].begin(), edges[i].end());
      edges[i].erase(std::unique(edges[i].begin(), edges[i].end()),
                     edges[i].end());
    }
    for (const std::vector<int> &cycle : find_cycles(edges)) {
      // The closing pointer leads from the cycle's last synset to its first.
      std::vector<std::string> names;
      for (int id : cycle) names.push_back(lex.synsets[id].name);
      const Loc loc = pointer_loc(lex, cycle.back(), cycle.front(), sym);
      diag.error(loc, "cycle of " + relation_name(sym) +
                          " pointers: " + cycle_text(names));
    }
  }
}

}  // namespace qxdb
