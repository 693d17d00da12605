// qxbench-measures DICT [TOKENS [TEXT_FILE]]: the first-use cost of the hierarchy
// measures (hypernym links, depths and information content of the nouns
// read and computed once per database) and the lemmatiser's throughput and
// memory on a generated text of TOKENS tokens (default 1,000,000) fed in
// 64 KiB pieces (the text is also written to TEXT_FILE when given, for the
// whole-process run of qx lemmatize). Prints "name<TAB>value" lines for
// bench/report.py.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "quorvex/quorvex.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

long max_rss_kb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: qxbench-measures DICT [TOKENS]\n");
    return 2;
  }
  const long tokens = argc > 2 ? std::atol(argv[2]) : 1000000;
  const quorvex::Database db = quorvex::Database::open(argv[1]);
  using quorvex::Pos;

  // Two noun synsets far apart, so that the first score builds everything.
  std::vector<quorvex::SynsetId> nouns;
  db.for_each_synset(Pos::noun, [&](const quorvex::Synset &s) {
    nouns.push_back(s.id);
    return true;
  });
  if (nouns.size() < 2) return 1;
  auto t = Clock::now();
  const auto first =
      db.similarity(quorvex::Measure::resnik, nouns.front(), nouns.back());
  std::printf("ic_first_use_ms\t%.1f\n", ms_since(t));
  std::printf("noun_synsets\t%zu\n", nouns.size());
  t = Clock::now();
  std::mt19937 rng(1);
  const int pairs = 10000;
  int ok = first.ok();
  for (int i = 0; i < pairs; ++i) {
    auto a = nouns[rng() % nouns.size()], b = nouns[rng() % nouns.size()];
    ok += db.similarity(quorvex::Measure::lin, a, b).ok();
  }
  std::printf("lin_us_per_pair\t%.2f\n", ms_since(t) * 1000.0 / pairs);

  // The text: index words (their underscores as blanks) with some
  // punctuation and numbers, about one in four inflected by an "s".
  std::vector<std::string> words;
  for (int p = 1; p <= 4; ++p)
    db.for_each_word(static_cast<Pos>(p), [&](std::string_view w) {
      std::string s(w);
      for (char &c : s)
        if (c == '_') c = ' ';
      words.push_back(std::move(s));
      return true;
    });
  std::string text;
  for (long i = 0; i < tokens; ++i) {
    const unsigned r = rng();
    if (r % 13 == 0) {
      text += ", ";
    } else if (r % 29 == 0) {
      text += std::to_string(r % 1000) + " ";
    } else {
      text += words[r % words.size()];
      if (r % 4 == 0) text += 's';
      text += ' ';
    }
  }
  if (argc > 3) {
    FILE *f = std::fopen(argv[3], "w");
    if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
      std::fprintf(stderr, "qxbench-measures: cannot write %s\n", argv[3]);
      return 1;
    }
    std::fclose(f);
  }
  const long rss_before = max_rss_kb();
  long seen = 0;
  quorvex::TextLemmatizer lem(db, [&](const quorvex::LemmaToken &) { ++seen; });
  t = Clock::now();
  const std::size_t piece = 1 << 16;
  for (std::size_t at = 0; at < text.size(); at += piece)
    lem.feed(std::string_view(text).substr(at, piece));
  lem.finish();
  const double ms = ms_since(t);
  std::printf("lemmatize_tokens\t%ld\n", seen);
  std::printf("lemmatize_tokens_per_s\t%.0f\n", seen / (ms / 1000.0));
  std::printf("lemmatize_text_mb\t%.1f\n", text.size() / 1e6);
  std::printf("lemmatize_rss_growth_kb\t%ld\n", max_rss_kb() - rss_before);
  return ok > 0 ? 0 : 1;
}
