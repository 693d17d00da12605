// qxbench-suggest: the time qx takes to find "did you mean" suggestions
// (tools/qx/index_search.cpp) for misspelled words, on the database given,
// typically the full-scale synthetic one. Misspellings are index words with
// two neighbouring letters swapped, drawn with a fixed seed.
//   usage: qxbench-suggest DICT_DIR [N]
// Prints the median, 95th percentile and maximum in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "database.h"
#include "index_search.h"
#include "qx.h"

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: qxbench-suggest DICT_DIR [N]\n");
    return 2;
  }
  const int n = argc > 2 ? std::atoi(argv[2]) : 200;
  qxtool::OpenStatus db = qxtool::open_database(argv[1]);
  if (!db.ok) {
    std::fprintf(stderr, "qxbench-suggest: %s: %s\n", db.dir.c_str(),
                 db.problem.c_str());
    return 3;
  }
  std::vector<std::string> words;
  std::size_t total = 0;
  for (int pos = 1; pos <= NUMPARTS; ++pos)
    qxtool::for_each_index_word(pos, [&](std::string_view w) {
      ++total;
      if (w.size() >= 5) words.emplace_back(w);
      return true;
    });
  std::mt19937 rng(1);
  std::vector<std::string> queries;
  for (int i = 0; i < n && !words.empty(); ++i) {
    std::string w = words[rng() % words.size()];
    std::size_t at = rng() % (w.size() - 1);
    std::swap(w[at], w[at + 1]);
    queries.push_back(w);
  }
  std::vector<double> ms;
  std::size_t found = 0;
  for (const std::string &q : queries) {
    auto start = std::chrono::steady_clock::now();
    found += qxtool::suggestions(q, 0).size();
    std::chrono::duration<double, std::milli> d =
        std::chrono::steady_clock::now() - start;
    ms.push_back(d.count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf(
      "suggestions over %zu index words, %zu queries: median %.2f ms, "
      "p95 %.2f ms, max %.2f ms (%zu suggestions)\n",
      total, ms.size(), ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back(),
      found);
  return 0;
}
