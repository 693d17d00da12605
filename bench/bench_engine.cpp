// Lookups through the re-entrant engine on 1, 2, 4 and 8 threads over one
// Database: each thread cycles through the same query list from its own
// starting point. Items per second over all threads (real time), so the
// ratio to one thread is the scaling.
#include <benchmark/benchmark.h>

#include "bench_state.h"
#include "cycle.h"
#include "quorvex/quorvex.hpp"

namespace qxbench {
namespace {

const quorvex::Database &engine_db() {
  static const quorvex::Database db = quorvex::Database::open(database_dir());
  return db;
}

void BM_EngineIndexEntry(benchmark::State &st) {
  const quorvex::Database &db = engine_db();
  Cycle<std::string> keys(lists().queries);
  for (int i = 0; i < st.thread_index() * 997; ++i) keys.next();
  long found = 0;
  for (auto _ : st) {
    auto entry = db.index_entry(keys.next(), quorvex::Pos::noun);
    found += entry.has_value();
    benchmark::DoNotOptimize(entry);
  }
  st.SetItemsProcessed(st.iterations());
  st.counters["found"] = benchmark::Counter(
      static_cast<double>(found) / static_cast<double>(st.iterations()),
      benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_EngineIndexEntry)
    ->Name("engine/index_entry")
    ->Threads(1)
    ->Threads(2)
    ->Threads(4)
    ->Threads(8)
    ->UseRealTime();

void BM_EngineSenses(benchmark::State &st) {
  const quorvex::Database &db = engine_db();
  Cycle<std::string> keys(lists().queries);
  for (int i = 0; i < st.thread_index() * 997; ++i) keys.next();
  for (auto _ : st) {
    auto senses = db.senses(keys.next(), quorvex::Pos::noun);
    benchmark::DoNotOptimize(senses);
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_EngineSenses)
    ->Name("engine/senses")
    ->Threads(1)
    ->Threads(2)
    ->Threads(4)
    ->Threads(8)
    ->UseRealTime();

}  // namespace
}  // namespace qxbench
