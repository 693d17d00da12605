// The C++ side that the Python package is checked and timed against, on the
// same database and input:
//   qxpy-reference measures DIR < pairs   "n OFF n OFF" lines; prints the six
//                                         measures (or "none") per line
//   qxpy-reference time DIR N < words     ns per call of lemmas(), senses()
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "quorvex/quorvex.hpp"

namespace {

using quorvex::Measure;
using quorvex::Pos;

int measures(const quorvex::Database &db) {
  char pa = 0, pb = 0;
  long a = 0, b = 0;
  while (std::cin >> pa >> a >> pb >> b) {
    const quorvex::SynsetId x{*quorvex::parse_pos(std::string(1, pa)), a},
        y{*quorvex::parse_pos(std::string(1, pb)), b};
    for (Measure m :
         {Measure::path, Measure::wu_palmer, Measure::leacock_chodorow,
          Measure::resnik, Measure::lin, Measure::jiang_conrath}) {
      const quorvex::Score s = db.similarity(m, x, y);
      if (s.ok())
        std::printf(" %.17g", s.value);
      else
        std::printf(" none");
    }
    std::printf("\n");
  }
  return 0;
}

template <class F>
double ns_per_call(const std::vector<std::string> &words, long n, F f) {
  const auto t0 = std::chrono::steady_clock::now();
  std::size_t sink = 0;
  for (long i = 0; i < n; ++i) sink += f(words[i % words.size()]);
  const auto t1 = std::chrono::steady_clock::now();
  if (sink == 42) std::printf(" ");  // keeps the calls
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / n;
}

int timing(const quorvex::Database &db, long n) {
  std::vector<std::string> words;
  for (std::string w; std::getline(std::cin, w);)
    if (!w.empty()) words.push_back(w);
  if (words.empty()) return 1;
  for (const auto &w : words)  // warm the page cache and the session
    for (Pos p : {Pos::noun, Pos::verb, Pos::adj, Pos::adv}) db.senses(w, p);
  const double lemmas = ns_per_call(words, n, [&](const std::string &w) {
    return db.lemmas(w, Pos::noun).size();
  });
  const double senses = ns_per_call(words, n, [&](const std::string &w) {
    std::size_t k = 0;
    for (Pos p : {Pos::noun, Pos::verb, Pos::adj, Pos::adv})
      k += db.senses(w, p).size();
    return k;
  });
  std::printf("lemmas %.1f\nsynsets %.1f\n", lemmas, senses);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: qxpy-reference measures|time DIR [N]\n");
    return 2;
  }
  try {
    const auto db = quorvex::Database::open(argv[2]);
    const std::string mode = argv[1];
    if (mode == "measures") return measures(db);
    if (mode == "time" && argc == 4) return timing(db, std::stol(argv[3]));
  } catch (const std::exception &e) {
    std::fprintf(stderr, "qxpy-reference: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: qxpy-reference measures|time DIR [N]\n");
  return 2;
}
