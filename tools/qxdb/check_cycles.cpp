// `qxdb check`, part four: cycles of the pointers that the recursive
// searches follow (see cycles.h), and pointers that a synset lists twice.
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "check.h"
#include "cycles.h"
#include "qx.h"

namespace qxdb {

void Checker::duplicate_pointers() {
  for (int p = 1; p <= 4; ++p)
    for (const DbSynset &s : db_.synsets[p]) {
      std::set<std::tuple<std::string, long, char, int, int>> seen;
      for (const DbPtr &ptr : s.ptrs)
        if (!seen.insert({ptr.sym, ptr.target, ptr.tpos, ptr.src, ptr.tgt})
                 .second)
          err(db_.dat[p], s.line,
              strf("pointer %s %08ld %c %02x%02x listed twice", ptr.sym.c_str(),
                   ptr.target, ptr.tpos, ptr.src, ptr.tgt));
    }
}

void Checker::pointer_cycles() {
  // Every synset of the four data files is one node.
  std::vector<std::pair<int, const DbSynset *>> nodes;
  std::map<std::pair<int, long>, int> node_of;
  for (int p = 1; p <= 4; ++p)
    for (const DbSynset &s : db_.synsets[p]) {
      node_of[{p, s.offset}] = static_cast<int>(nodes.size());
      nodes.push_back({p, &s});
    }
  auto name = [&](int id) {
    const DbSynset &s = *nodes[id].second;
    return strf("%08ld", s.offset) + (s.words.empty() ? "" : " " + s.words[0]);
  };
  for (std::string_view sym : kRecursiveSymbols) {
    std::vector<std::vector<int>> edges(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
      for (const DbPtr &ptr : nodes[i].second->ptrs) {
        if (ptr.sym != sym) continue;
        auto it = node_of.find({letter_pos(ptr.tpos), ptr.target});
        if (it != node_of.end()) edges[i].push_back(it->second);
      }
      std::sort(edges[i].begin(), edges[i].end());
      edges[i].erase(std::unique(edges[i].begin(), edges[i].end()),
                     edges[i].end());
    }
    for (const std::vector<int> &cycle : find_cycles(edges)) {
      // Named at the synset whose pointer closes the cycle.
      const auto &[pos, s] = nodes[cycle.back()];
      std::vector<std::string> names;
      for (int id : cycle) names.push_back(name(id));
      err(db_.dat[pos], s->line,
          "cycle of " + relation_name(sym) + " pointers: " + cycle_text(names));
    }
  }
}

}  // namespace qxdb
