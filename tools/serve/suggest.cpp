// Prefix completion and "did you mean" over the sorted index words.
#include "suggest.h"

#include <algorithm>
#include <tuple>

namespace qx::serve {

void Api::Words::load(const quorvex::Database &db) {
  std::call_once(loaded, [&] {
    std::vector<std::string> words;
    for (auto pos : {quorvex::Pos::noun, quorvex::Pos::verb, quorvex::Pos::adj,
                     quorvex::Pos::adv})
      db.for_each_word(pos, [&](std::string_view w) {
        words.emplace_back(w);
        return true;
      });
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    sorted = std::move(words);
  });
}

std::vector<std::string> Api::Words::complete(std::string_view prefix,
                                              std::size_t limit) const {
  std::vector<std::string> out;
  auto it = std::lower_bound(sorted.begin(), sorted.end(), prefix);
  for (; it != sorted.end() && out.size() < limit; ++it) {
    if (std::string_view(*it).substr(0, prefix.size()) != prefix) break;
    out.push_back(*it);
  }
  return out;
}

std::size_t bounded_distance(std::string_view a, std::string_view b,
                             std::size_t bound) {
  // Edit distance with adjacent transpositions ("dgo" is one edit from
  // "dog"), over three rows; stops once a row exceeds bound.
  std::size_t la = a.size(), lb = b.size();
  if ((la > lb ? la - lb : lb - la) > bound) return bound + 1;
  // Rows kept per thread: a suggestion compares with every index word.
  thread_local std::vector<std::size_t> before, row, next;
  before.assign(lb + 1, 0);
  row.resize(lb + 1);
  next.assign(lb + 1, 0);
  for (std::size_t j = 0; j <= lb; ++j) row[j] = j;
  for (std::size_t i = 1; i <= la; ++i) {
    next[0] = i;
    std::size_t best = next[0];
    for (std::size_t j = 1; j <= lb; ++j) {
      std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        next[j] = std::min(next[j], before[j - 2] + 1);
      best = std::min(best, next[j]);
    }
    if (best > bound) return bound + 1;
    before.swap(row);
    row.swap(next);
  }
  return std::min(row[lb], bound + 1);
}

std::vector<std::string> Api::Words::near(std::string_view word,
                                          std::size_t limit) const {
  constexpr std::size_t kBound = 2;
  // Nearest first; among equals, words of the same length, then those
  // with the same first letter, then in index order.
  struct Found {
    std::size_t distance, length_change;
    bool other_start;
    const std::string *word;
  };
  std::vector<Found> found;
  for (const auto &w : sorted) {
    std::size_t d = bounded_distance(word, w, kBound);
    if (d > kBound || d == 0) continue;
    std::size_t change = w.size() > word.size() ? w.size() - word.size()
                                                : word.size() - w.size();
    bool other = word.empty() || w.empty() || w[0] != word[0];
    found.push_back({d, change, other, &w});
  }
  std::stable_sort(found.begin(), found.end(), [](auto &x, auto &y) {
    return std::tie(x.distance, x.length_change, x.other_start) <
           std::tie(y.distance, y.length_change, y.other_start);
  });
  std::vector<std::string> out;
  for (std::size_t i = 0; i < found.size() && i < limit; ++i)
    out.push_back(*found[i].word);
  return out;
}

}  // namespace qx::serve
