// qxbench-words: draws the benchmark query lists from a database directory
// with a fixed seed, so that every run of bench/run asks the same questions.
// The lists are plain text, one entry a line; see bench/README.md.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common.h"

namespace {

constexpr const char *kUsage =
    "usage: qxbench-words DICT_DIR OUT_DIR [--count N] [--seed S]\n"
    "Writes the query lists of the benchmarks into OUT_DIR:\n"
    "  queries.txt    N noun-index words, 80% present and 20% absent\n"
    "  inflected.txt  inflected forms (L<TAB>word), regular and exceptions\n"
    "  common.txt     common words (5 to 8 senses) of each part of speech\n"
    "  polysemous.txt the ten most polysemous nouns and verbs\n"
    "  compound.txt   words for the compound search, with their match count\n"
    "  one.txt        label<TAB>word for the one-word process runs\n";

constexpr const char *kParts[] = {"", "noun", "verb", "adj", "adv"};
constexpr char kLetters[] = " nvar";

struct Entry {
  std::string word;
  int senses = 0;
};

// Key and sense count of every data line of an index file.
std::vector<Entry> read_index(const std::string &path) {
  std::vector<Entry> out;
  for (const std::string &line : qxbench::index_lines(path)) {
    std::vector<std::string_view> tok;
    std::string_view rest = line;
    while (!rest.empty()) {
      std::size_t b = rest.find_first_not_of(" \n");
      if (b == std::string_view::npos) break;
      rest.remove_prefix(b);
      std::size_t e = rest.find_first_of(" \n");
      tok.push_back(rest.substr(0, e));
      rest.remove_prefix(e == std::string_view::npos ? rest.size() : e);
    }
    if (tok.size() < 5) continue;
    std::size_t p = std::strtoul(std::string(tok[3]).c_str(), nullptr, 10);
    if (tok.size() <= 4 + p) continue;
    out.push_back(
        {std::string(tok[0]), std::atoi(std::string(tok[4 + p]).c_str())});
  }
  return out;
}

std::vector<std::string> exception_forms(const std::string &path) {
  std::vector<std::string> out;
  for (const std::string &line : qxbench::read_lines(path))
    if (!line.empty() && line[0] != ' ')
      out.emplace_back(qxbench::line_key(line));
  return out;
}

bool is_plain(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(),
                                   [](char c) { return c >= 'a' && c <= 'z'; });
}

bool ends_with(std::string_view w, std::string_view e) {
  return w.size() >= e.size() && w.substr(w.size() - e.size()) == e;
}

// One regular inflection of a base form in part of speech pos.
std::string inflect(const std::string &w, int pos, std::mt19937 &rng) {
  int pick = static_cast<int>(rng() % 3);
  bool e_end = ends_with(w, "e");
  if (pos == 1) {
    bool sib = ends_with(w, "s") || ends_with(w, "x") || ends_with(w, "z") ||
               ends_with(w, "ch") || ends_with(w, "sh");
    return w + (sib ? "es" : "s");
  }
  if (pos == 2) {
    if (pick == 0) return w + "s";
    if (pick == 1) return e_end ? w + "d" : w + "ed";
    return (e_end ? w.substr(0, w.size() - 1) : w) + "ing";
  }
  if (pick == 0) return e_end ? w + "r" : w + "er";
  return e_end ? w + "st" : w + "est";
}

// The acceptance rule of the compound search: w at the start or the end of
// the lemma, or between hyphens or underscores on both sides.
bool compound_match(std::string_view lemma, std::string_view w) {
  auto joiner = [](char c) { return c == '-' || c == '_'; };
  for (std::size_t o = lemma.find(w); o != std::string_view::npos;
       o = lemma.find(w, o + 1)) {
    if (o == 0 || o + w.size() == lemma.size()) return true;
    if (joiner(lemma[o - 1]) && joiner(lemma[o + w.size()])) return true;
  }
  return false;
}

bool write_list(const std::string &path, const std::vector<std::string> &v) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string &s : v) out << s << '\n';
  return static_cast<bool>(out);
}

template <class T>
std::vector<T> take(std::vector<T> v, std::size_t n, std::mt19937 &rng) {
  std::shuffle(v.begin(), v.end(), rng);
  v.resize(std::min(n, v.size()));
  return v;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr, "qxbench-words: missing arguments\n%s", kUsage);
    return 2;
  }
  std::string dict = argv[1], out = argv[2];
  std::size_t count = 100000;
  unsigned seed = 20261222;
  for (int i = 3; i < argc; ++i) {
    if (i + 1 < argc && std::strcmp(argv[i], "--count") == 0)
      count = std::strtoul(argv[++i], nullptr, 10);
    else if (i + 1 < argc && std::strcmp(argv[i], "--seed") == 0)
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else {
      std::fprintf(stderr, "qxbench-words: bad argument '%s'\n%s", argv[i],
                   kUsage);
      return 2;
    }
  }
  std::mt19937 rng(seed);

  std::vector<Entry> index[5];
  std::string most_senses[5];
  for (int p = 1; p <= 4; ++p)
    index[p] = read_index(dict + "/" + kParts[p] + ".idx");
  if (index[1].empty()) {
    std::fprintf(stderr, "qxbench-words: %s/noun.idx: no index lines\n",
                 dict.c_str());
    return 1;
  }

  // Exact lookups: 80% present, 20% absent (a present word with one letter
  // more, or one letter changed, that the index does not hold).
  std::unordered_set<std::string> nouns;
  for (const Entry &e : index[1]) nouns.insert(e.word);
  std::vector<std::string> queries;
  std::uniform_int_distribution<std::size_t> any(0, index[1].size() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    std::string w = index[1][any(rng)].word;
    if (i % 5 == 4) {
      do {
        char c = static_cast<char>('a' + rng() % 26);
        if (rng() % 2)
          w.push_back(c);
        else
          w[rng() % w.size()] = c;
      } while (nouns.count(w));
    }
    queries.push_back(w);
  }

  // Inflected forms: regular ones of plain base words, and the inflected
  // keys of the exception lists.
  std::vector<std::string> inflected;
  for (int p = 1; p <= 4; ++p) {
    std::vector<std::string> plain;
    for (const Entry &e : index[p])
      if (is_plain(e.word)) plain.push_back(e.word);
    std::size_t regular = p == 4 ? 0 : 2500;
    for (const std::string &w : take(plain, regular, rng))
      inflected.push_back(std::string(1, kLetters[p]) + "\t" +
                          inflect(w, p, rng));
    for (const std::string &w :
         take(exception_forms(dict + "/" + kParts[p] + ".exc"), 800, rng))
      inflected.push_back(std::string(1, kLetters[p]) + "\t" + w);
  }
  std::shuffle(inflected.begin(), inflected.end(), rng);

  // Common words: 5 to 8 senses, the familiarity search's "common"; drawn
  // at random, with fewer senses where a part of speech has too few. The
  // most polysemous ones, most senses first (ties in byte order), for the
  // grouped search.
  std::vector<std::string> common, polysemous;
  constexpr std::size_t kCommon[] = {0, 100, 100, 50, 25};
  for (int p = 1; p <= 4; ++p) {
    std::vector<Entry> v = index[p];
    std::stable_sort(v.begin(), v.end(), [](const Entry &a, const Entry &b) {
      return a.senses != b.senses ? a.senses > b.senses : a.word < b.word;
    });
    const std::string letter(1, kLetters[p]);
    if (p <= 2)
      for (std::size_t i = 0; i < v.size() && i < 10; ++i)
        polysemous.push_back(letter + "\t" + v[i].word);
    if (!v.empty()) most_senses[p] = v.front().word;
    std::vector<std::string> pick;
    for (int low = 5; low >= 2 && pick.size() < kCommon[p]; --low) {
      pick.clear();
      for (const Entry &e : v)
        if (e.senses >= low && e.senses <= 8) pick.push_back(e.word);
    }
    for (const std::string &w : take(pick, kCommon[p], rng))
      common.push_back(letter + "\t" + w);
  }

  // Compound search words: parts of collocations whose matches are few
  // enough for the result buffer, with their expected count.
  std::set<std::string> parts;
  for (const Entry &e : index[1]) {
    std::string_view w = e.word;
    if (w.find_first_of("_-") == std::string_view::npos) continue;
    std::size_t b = w.find_first_of("_-");
    std::string_view first = w.substr(0, b);
    if (first.size() >= 4 && is_plain(first)) parts.emplace(first);
  }
  std::vector<std::string> compound;
  for (const std::string &w :
       take(std::vector<std::string>(parts.begin(), parts.end()), 200, rng)) {
    int n = 0;
    for (const Entry &e : index[1]) n += compound_match(e.word, w);
    if (n >= 3 && n <= 200) compound.push_back(w + "\t" + std::to_string(n));
    if (compound.size() == 10) break;
  }

  // One-word runs: the noun with most senses, a typical noun, an absent one.
  std::vector<std::string> one = {
      "polysemous\t" + most_senses[1],
      "typical\t" + queries.front(),
      "absent\t" + queries[4],
  };

  bool ok = write_list(out + "/queries.txt", queries) &&
            write_list(out + "/inflected.txt", inflected) &&
            write_list(out + "/common.txt", common) &&
            write_list(out + "/polysemous.txt", polysemous) &&
            write_list(out + "/compound.txt", compound) &&
            write_list(out + "/one.txt", one);
  if (!ok) {
    std::fprintf(stderr, "qxbench-words: %s: cannot write the lists\n",
                 out.c_str());
    return 1;
  }
  return 0;
}
