// qxbench: every in-process benchmark of the library and its comparison
// points, in one Google Benchmark binary. The database is $QXSEARCHDIR, the
// query lists are in $QXBENCH_LISTS (written by qxbench-words).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench_state.h"
#include "qx.h"

namespace qxbench {

namespace {
// Holds the query lists for the whole process and builds the comparison indexes from them on
// demand. main opens the database and fills the lists before any benchmark runs; that order
// matters because each index is built from noun_lines at its first request and then kept.
Lists loaded;
}

const Lists &lists() { return loaded; }

bool load_lists() {
  loaded.queries = read_lines(list_path("queries.txt"));
  loaded.noun_lines = index_lines(database_dir() + "/noun.idx");
  loaded.inflected = read_pos_words(list_path("inflected.txt"));
  loaded.common = read_pos_words(list_path("common.txt"));
  loaded.polysemous = read_pos_words(list_path("polysemous.txt"));
  // Only the text before the first tab is kept; without a tab, find returns npos and substr keeps
  // the whole line.
  for (const std::string &line : read_lines(list_path("compound.txt")))
    loaded.compound.push_back(line.substr(0, line.find('\t')));
  if (loaded.queries.empty() || loaded.noun_lines.empty() ||
      loaded.inflected.empty() || loaded.common.empty() ||
      loaded.polysemous.empty() || loaded.compound.empty()) {
    std::fprintf(stderr,
                 "qxbench: %s: query lists missing (run qxbench-words)\n",
                 lists_dir().c_str());
    return false;
  }
  return true;
}

// setup must be 0, 1 or 2, as it indexes all three arrays. A failed build stays in its slot and is
// returned without another attempt, so callers check ok() before a lookup.
SqliteIndex &sqlite_index(int setup) {
  static std::unique_ptr<SqliteIndex> built[3];
  static const char *const files[3] = {"index.sqlite", "index-norowid.sqlite",
                                       "index-shared.sqlite"};
  static const SqliteSetup setups[3] = {
      {false, true}, {true, true}, {false, false}};
  std::unique_ptr<SqliteIndex> &slot = built[setup];
  if (!slot) {
    std::string path = list_path(files[setup]);
    slot =
        std::make_unique<SqliteIndex>(path, loaded.noun_lines, setups[setup]);
    if (!slot->ok())
      std::fprintf(stderr, "qxbench: %s: %s\n", path.c_str(),
                   slot->error().c_str());
  }
  return *slot;
}

// The first call copies the lines into the index, so later changes to them would not show.
const HashIndex &hash_index() {
  static const HashIndex index(loaded.noun_lines);
  return index;
}

const FlatHashIndex &flat_hash_index() {
  static const FlatHashIndex index(loaded.noun_lines);
  return index;
}

std::vector<std::string> words_of(const std::vector<PosWord> &list, int pos) {
  std::vector<std::string> out;
  for (const PosWord &w : list)
    if (w.pos == pos) out.push_back(w.word);
  return out;
}

}  // namespace qxbench

int main(int argc, char **argv) {
  // Initialize removes the flags it knows from argv, so whatever is left is reported as
  // unrecognised and ends the run with status 2. A missing database or list gives 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  if (!qxbench::open_database("qxbench") || !qxbench::load_lists()) return 1;
  benchmark::AddCustomContext("database", qxbench::database_dir());
  benchmark::AddCustomContext("queries",
                              std::to_string(qxbench::lists().queries.size()));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
