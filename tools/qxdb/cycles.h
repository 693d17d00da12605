// Cycles of the relations that the recursive searches follow (hypernyms and
// with them hyponyms, each kind of holonym and with it its meronym,
// entailment, cause): a finder over any graph, and its use on a compiled
// lexicon by `qxdb build`. `qxdb check` uses the finder in check_cycles.cpp.
#ifndef QXDB_CYCLES_H
#define QXDB_CYCLES_H

#include <string>
#include <string_view>
#include <vector>

#include "compile.h"
#include "source.h"

namespace qxdb {

// The pointer symbols whose recursive search would go round a cycle for
// ever; the reverse of each (hyponym, meronyms) has a cycle exactly when it
// has.
constexpr std::string_view kRecursiveSymbols[] = {"@",  "#m", "#s",
                                                  "#p", "*",  ">"};

// The names of the relation an author writes for symbol and of its reverse:
// "hypernym/hyponym", "entails".
std::string relation_name(std::string_view symbol);

// Cycles of a directed graph given as adjacency lists: one for every edge
// that closes a cycle in a depth-first walk, as the nodes from the edge's
// target round to its source (a self-loop is one node). A graph has a cycle
// exactly when the result is not empty. The walk keeps its own stack, so
// any depth is fine.
std::vector<std::vector<int>> find_cycles(
    const std::vector<std::vector<int>> &edges);

// "a -> b -> c -> a" for the names of a cycle's nodes; a long cycle is
// shown cut.
std::string cycle_text(const std::vector<std::string> &names);

// Reports every cycle of the compiled pointers, each at the source line of
// the relation that closes it, as "cycle of hypernym pointers: a -> b -> a".
void report_cycles(const Lexicon &lex, const Compiled &db, Diagnostics &diag);

}  // namespace qxdb

#endif  // QXDB_CYCLES_H
