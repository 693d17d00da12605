// What the in-process benchmarks share: the query lists, loaded once by
// main, and the comparison indexes, built on first use.
#ifndef QX_BENCH_STATE_H
#define QX_BENCH_STATE_H

#include <string>
#include <vector>

#include "baselines.h"
#include "common.h"

namespace qxbench {

struct Lists {
  std::vector<std::string> queries;     // 80% present, 20% absent nouns
  std::vector<std::string> noun_lines;  // the noun index, notice lines left out
  std::vector<PosWord> inflected;
  std::vector<PosWord> common;
  std::vector<PosWord> polysemous;
  std::vector<std::string> compound;
};

const Lists &lists();
bool load_lists();  // false after a message when a list is missing

// Built once per setup: 0 exclusive, 1 exclusive WITHOUT ROWID, 2 shared
// locking.
SqliteIndex &sqlite_index(int setup);
const HashIndex &hash_index();
const FlatHashIndex &flat_hash_index();

// The words of a list in one part of speech.
std::vector<std::string> words_of(const std::vector<PosWord> &list, int pos);

}  // namespace qxbench

#endif  // QX_BENCH_STATE_H
