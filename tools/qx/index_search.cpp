// Suggestions, patterns and compounds over the index words (database.h
// scans them). Suggestions compare each word of a close enough length
// with a banded edit distance that stops as soon as the limit is passed.
#include "index_search.h"

#include <fnmatch.h>
#include <regex.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "database.h"
#include "qx.h"

namespace qxtool {

int bounded_distance(std::string_view a, std::string_view b, int limit) {
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  constexpr int kLongest = 255;  // the library's word limit
  if (std::abs(n - m) > limit || m > kLongest) return limit + 1;
  // Three rows of the optimal-string-alignment table, on the stack: this
  // runs for every index word of a close length.
  std::array<int, kLongest + 1> rows[3];
  int *before = rows[0].data(), *prev = rows[1].data(), *cur = rows[2].data();
  for (int j = 0; j <= m; ++j) prev[j] = j;
  for (int i = 1; i <= n; ++i) {
    cur[0] = i;
    int row_min = cur[0];
    for (int j = 1; j <= m; ++j) {
      int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      int d = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d = std::min(d, before[j - 2] + 1);
      cur[j] = d;
      row_min = std::min(row_min, d);
    }
    if (row_min > limit) return limit + 1;
    int *oldest = before;
    before = prev;
    prev = cur;
    cur = oldest;
  }
  return std::min(prev[m], limit + 1);
}

std::vector<std::string> suggestions(const std::string &word, unsigned pos_mask,
                                     std::size_t max) {
  if (word.empty() || max == 0) return {};
  const int limit = word.size() <= 4 ? 1 : 2;
  std::vector<std::pair<int, std::string>> found;
  for (int pos = 1; pos <= NUMPARTS; ++pos) {
    if (pos_mask != 0 && (pos_mask & (1u << pos)) == 0) continue;
    for_each_index_word(pos, [&](std::string_view w) {
      int d = bounded_distance(word, w, limit);
      if (d <= limit && d > 0) found.emplace_back(d, std::string(w));
      return true;
    });
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end(),
                          [](const auto &x, const auto &y) {
                            return x.second == y.second;
                          }),
              found.end());
  std::vector<std::string> words;
  for (auto &[d, w] : found) {
    if (words.size() == max) break;
    if (std::find(words.begin(), words.end(), w) == words.end())
      words.push_back(std::move(w));
  }
  return words;
}

bool is_glob(std::string_view word) {
  return word.find_first_of("*?[") != std::string_view::npos;
}

struct WordPattern::Regex {
  regex_t compiled;
  bool ok = false;  // regcomp succeeded, so regfree is due
  ~Regex() {
    if (ok) regfree(&compiled);
  }
};

WordPattern::WordPattern() = default;
WordPattern::~WordPattern() = default;

bool WordPattern::compile(const std::string &text, bool regex,
                          std::string &error) {
  if (!regex) {
    glob_ = text;
    return true;
  }
  auto r = std::make_unique<Regex>();
  int code =
      regcomp(&r->compiled, text.c_str(), REG_EXTENDED | REG_NOSUB | REG_ICASE);
  if (code != 0) {
    std::array<char, 256> reason{};
    regerror(code, &r->compiled, reason.data(), reason.size());
    error = reason.data();
    return false;
  }
  r->ok = true;
  regex_ = std::move(r);
  return true;
}

bool WordPattern::matches(std::string_view word) const {
  std::string text(word);
  if (regex_)
    return regexec(&regex_->compiled, text.c_str(), 0, nullptr, 0) == 0;
  return fnmatch(glob_.c_str(), text.c_str(), 0) == 0;
}

bool is_compound_of(std::string_view index_word, std::string_view word) {
  if (word.empty() || index_word.size() <= word.size()) return false;
  auto separator = [](char c) { return c == '_' || c == '-'; };
  for (std::size_t at = index_word.find(word); at != std::string_view::npos;
       at = index_word.find(word, at + 1)) {
    std::size_t end = at + word.size();
    bool starts = at == 0 || separator(index_word[at - 1]);
    bool ends = end == index_word.size() || separator(index_word[end]);
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace qxtool
