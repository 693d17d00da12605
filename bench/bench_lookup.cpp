// Exact index lookup, side by side: the sorted-file search over its memory
// map and over stdio, index_lookup and getindex, an SQLite prepared point
// query and two in-memory hash tables, all on the noun index and the same keys.
// The "found" counter is the share of keys found; it must agree everywhere.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_state.h"
#include "cycle.h"
#include "qx.h"

namespace qxbench {
namespace {

void finish(benchmark::State &st, long found) {
  st.SetItemsProcessed(st.iterations());
  st.counters["found"] = benchmark::Counter(
      static_cast<double>(found) / static_cast<double>(st.iterations()));
}

void search_file(benchmark::State &st, FILE *fp) {
  Cycle<std::string> keys(lists().queries);
  long found = 0;
  for (auto _ : st) {
    char *line = bin_search(keys.next().c_str(), fp);
    found += line != nullptr;
    benchmark::DoNotOptimize(line);
  }
  finish(st, found);
}

void BM_BinSearch(benchmark::State &st) { search_file(st, indexfps[NOUN]); }

// The same probes through a stream of its own that the search may not map:
// QX_NO_MMAP is read when a stream is first seen.
void BM_BinSearchStdio(benchmark::State &st) {
  setenv("QX_NO_MMAP", "1", 1);
  FILE *fp = std::fopen((database_dir() + "/noun.idx").c_str(), "r");
  if (fp == nullptr) {
    st.SkipWithError("cannot open noun.idx");
  } else {
    search_file(st, fp);
    std::fclose(fp);
  }
  unsetenv("QX_NO_MMAP");
}

void BM_IndexLookup(benchmark::State &st) {
  Cycle<std::string> keys(lists().queries);
  long found = 0;
  for (auto _ : st) {
    IndexEntry *idx = index_lookup(keys.next().c_str(), NOUN);
    if (idx != nullptr) {
      ++found;
      free_index(idx);
    }
  }
  finish(st, found);
}

// getindex tries every spelling variant; the copy is needed because it
// lowers its argument in place.
void BM_GetIndex(benchmark::State &st) {
  Cycle<std::string> keys(lists().queries);
  char word[QX_WORDBUF];
  long found = 0;
  for (auto _ : st) {
    const std::string &key = keys.next();
    std::memcpy(word, key.c_str(), key.size() + 1);
    bool any = false;
    for (IndexEntry *idx = getindex(word, NOUN); idx != nullptr;
         idx = getindex(nullptr, NOUN)) {
      any = true;
      free_index(idx);
    }
    found += any;
  }
  finish(st, found);
}

void sqlite_case(benchmark::State &st, int setup) {
  SqliteIndex &db = sqlite_index(setup);
  if (!db.ok()) {
    st.SkipWithError(db.error().c_str());
    return;
  }
  Cycle<std::string> keys(lists().queries);
  long found = 0;
  for (auto _ : st) {
    std::size_t n = db.lookup(keys.next());
    found += n != 0;
    benchmark::DoNotOptimize(n);
  }
  finish(st, found);
}

void BM_Sqlite(benchmark::State &st) { sqlite_case(st, 0); }
void BM_SqliteWithoutRowid(benchmark::State &st) { sqlite_case(st, 1); }
void BM_SqliteSharedLock(benchmark::State &st) { sqlite_case(st, 2); }

void BM_HashMap(benchmark::State &st) {
  const HashIndex &map = hash_index();
  Cycle<std::string> keys(lists().queries);
  long found = 0;
  for (auto _ : st) {
    const std::string *line = map.lookup(keys.next());
    found += line != nullptr;
    benchmark::DoNotOptimize(line);
  }
  finish(st, found);
}

void BM_FlatHash(benchmark::State &st) {
  const FlatHashIndex &table = flat_hash_index();
  Cycle<std::string> keys(lists().queries);
  long found = 0;
  for (auto _ : st) {
    const std::string *line = table.lookup(keys.next());
    found += line != nullptr;
    benchmark::DoNotOptimize(line);
  }
  finish(st, found);
}

BENCHMARK(BM_BinSearch)->Name("lookup/bin_search");
BENCHMARK(BM_BinSearchStdio)->Name("lookup/bin_search_stdio");
BENCHMARK(BM_IndexLookup)->Name("lookup/index_lookup");
BENCHMARK(BM_GetIndex)->Name("lookup/getindex");
BENCHMARK(BM_Sqlite)->Name("lookup/sqlite");
BENCHMARK(BM_SqliteWithoutRowid)->Name("lookup/sqlite_without_rowid");
BENCHMARK(BM_SqliteSharedLock)->Name("lookup/sqlite_shared_lock");
BENCHMARK(BM_HashMap)->Name("lookup/hash_map");
BENCHMARK(BM_FlatHash)->Name("lookup/flat_hash");

}  // namespace
}  // namespace qxbench
