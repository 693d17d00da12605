// qxbench-lemma: lemmatising the same tokens three ways, single-threaded:
// the library (in_qx and every base form of morphstr for each part of
// speech), the hunspell stemmer and the Snowball English stemmer. Prints
// one line per case (name, tokens, seconds, checksum of the output) and a
// few tokens with each one's output, for RESULTS.md.
#include <hunspell/hunspell.h>
#include <libstemmer.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common.h"
#include "qx.h"

namespace {

using Clock = std::chrono::steady_clock;

// FNV-1a over every output of a run: equal checksums, equal outputs.
struct Checksum {
  uint64_t h = 1469598103934665603ULL;
  void add(const char *s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      h = (h ^ static_cast<unsigned char>(s[i])) * 1099511628211ULL;
    h = (h ^ 0xff) * 1099511628211ULL;  // separator
  }
};

// The library: for each part of speech, the token itself when the index
// lists it, then every base form morphstr gives.
void qx_lemmas(const std::string &token, std::string &out) {
  char word[QX_WORDBUF];
  const unsigned present = in_qx(token.c_str(), 0);
  for (int pos = NOUN; pos <= ADV; ++pos) {
    if (present & (1u << pos)) out.append(token).push_back(' ');
    std::memcpy(word, token.c_str(), token.size() + 1);
    for (char *base = morphstr(word, pos); base != nullptr;
         base = morphstr(nullptr, pos))
      out.append(base).push_back(' ');
    out.push_back('|');
  }
}

struct Stemmers {
  Hunhandle *hunspell = nullptr;
  sb_stemmer *snowball = nullptr;
};

void hunspell_stems(Hunhandle *h, const std::string &token, std::string &out) {
  char **list = nullptr;
  const int n = Hunspell_stem(h, &list, token.c_str());
  for (int i = 0; i < n; ++i) out.append(list[i]).push_back(' ');
  Hunspell_free_list(h, &list, n);
}

void snowball_stem(sb_stemmer *s, const std::string &token, std::string &out) {
  const sb_symbol *stem =
      sb_stemmer_stem(s, reinterpret_cast<const sb_symbol *>(token.data()),
                      static_cast<int>(token.size()));
  if (stem != nullptr)
    out.append(reinterpret_cast<const char *>(stem),
               static_cast<std::size_t>(sb_stemmer_length(s)));
}

void lemmatise(const Stemmers &s, const std::string &name,
               const std::string &token, std::string &out) {
  out.clear();
  if (name == "qx")
    qx_lemmas(token, out);
  else if (name == "hunspell")
    hunspell_stems(s.hunspell, token, out);
  else
    snowball_stem(s.snowball, token, out);
}

// The tokens: the inflected forms and the query words, alternating, cycled
// to count tokens.
std::vector<std::string> make_tokens(std::size_t count) {
  std::vector<std::string> a, b;
  for (const auto &pw :
       qxbench::read_pos_words(qxbench::list_path("inflected.txt")))
    a.push_back(pw.word);
  b = qxbench::read_lines(qxbench::list_path("queries.txt"));
  std::vector<std::string> tokens;
  if (a.empty() || b.empty()) return tokens;
  tokens.reserve(count);
  for (std::size_t i = 0; tokens.size() < count; ++i)
    tokens.push_back(i % 2 == 0 ? a[(i / 2) % a.size()]
                                : b[(i / 2) % b.size()]);
  return tokens;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
    std::puts(
        "usage: qxbench-lemma [--tokens N] [--rounds R] [CASE...]\n"
        "Lemmatises N tokens (default 1000000) drawn from $QXBENCH_LISTS with\n"
        "the library on $QXSEARCHDIR (case qx), hunspell's stemmer with\n"
        "en_US (hunspell) and the Snowball English stemmer (snowball); by\n"
        "default all three, R rounds (default 3) of one pass per case.\n"
        "Prints CASE<TAB>tokens<TAB>seconds<TAB>checksum (the median round),\n"
        "then example<TAB>CASE<TAB>token<TAB>output lines.");
    return 0;
  }
  std::size_t count = 1000000;
  int rounds = 3;
  std::vector<std::string> cases;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tokens") == 0 && i + 1 < argc)
      count = std::strtoul(argv[++i], nullptr, 10);
    else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else
      cases.push_back(argv[i]);
  }
  if (cases.empty()) cases = {"qx", "hunspell", "snowball"};
  if (!qxbench::open_database("qxbench-lemma")) return 1;
  Stemmers s;
  s.hunspell = Hunspell_create("/usr/share/hunspell/en_US.aff",
                               "/usr/share/hunspell/en_US.dic");
  s.snowball = sb_stemmer_new("english", nullptr);
  if (s.hunspell == nullptr || s.snowball == nullptr) {
    std::fputs("qxbench-lemma: cannot load hunspell en_US or Snowball\n",
               stderr);
    return 1;
  }
  const std::vector<std::string> tokens = make_tokens(count);
  if (tokens.empty()) {
    std::fputs("qxbench-lemma: no query lists in $QXBENCH_LISTS\n", stderr);
    return 1;
  }
  // The cases take turns, round after round, so that each sees the same
  // machine state; the median round of each is printed.
  std::string out;
  std::vector<std::vector<double>> seconds(cases.size());
  std::vector<uint64_t> sums(cases.size());
  for (int round = 0; round < rounds; ++round)
    for (std::size_t c = 0; c < cases.size(); ++c) {
      Checksum sum;
      const auto start = Clock::now();
      for (const std::string &token : tokens) {
        lemmatise(s, cases[c], token, out);
        sum.add(out.data(), out.size());
      }
      seconds[c].push_back(
          std::chrono::duration<double>(Clock::now() - start).count());
      sums[c] = sum.h;
    }
  for (std::size_t c = 0; c < cases.size(); ++c) {
    std::vector<double> &t = seconds[c];
    std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
    std::printf("%s\t%zu\t%.4f\t%016llx\n", cases[c].c_str(), tokens.size(),
                t[t.size() / 2], static_cast<unsigned long long>(sums[c]));
  }
  // A few tokens with a base form of their own, and what each case gives.
  int shown = 0;
  for (std::size_t i = 0; i < tokens.size() && shown < 6; i += 2) {
    std::string q;
    lemmatise(s, "qx", tokens[i], q);
    if (q.find_first_not_of("|") == std::string::npos) continue;
    ++shown;
    for (const std::string &name : cases) {
      lemmatise(s, name, tokens[i], out);
      std::printf("example\t%s\t%s\t%s\n", name.c_str(), tokens[i].c_str(),
                  out.c_str());
    }
  }
  Hunspell_destroy(s.hunspell);
  sb_stemmer_delete(s.snowball);
  return 0;
}
