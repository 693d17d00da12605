// Suggestions, patterns and compounds over the index words (database.h
// scans them). Suggestions compare each word of a close enough length
// with a banded edit distance that stops as soon as the limit is passed.
#include "index_search.h"

#include <fnmatch.h>
#include <regex.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "database.h"
#include "qx.h"

namespace qxtool {

int bounded_distance(std::string_view a, std::string_view b, int limit) {
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  constexpr int kLongest = 255;  // the library's word limit
  const int far = limit + 1;     // "more than limit"
  if (std::abs(n - m) > limit || m > kLongest || n > kLongest) return far;
  // Three rows of the optimal-string-alignment table, on the stack (this
  // runs for every index word of a close length), and of each row only the
  // band of cells within limit of the diagonal: a cell outside it is
  // already more than limit.
  std::array<int, kLongest + 2> rows[3];
  int *before = rows[0].data(), *prev = rows[1].data(), *cur = rows[2].data();
  for (int j = 0; j <= m + 1; ++j) prev[j] = j <= limit ? j : far;
  for (int i = 1; i <= n; ++i) {
    const int lo = std::max(1, i - limit), hi = std::min(m, i + limit);
    cur[lo - 1] = lo == 1 ? std::min(i, far) : far;
    int row_min = cur[lo - 1];
    for (int j = lo; j <= hi; ++j) {
      int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      int d = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d = std::min(d, before[j - 2] + 1);
      cur[j] = std::min(d, far);
      row_min = std::min(row_min, cur[j]);
    }
    cur[hi + 1] = far;  // the next row's band reaches one cell further
    if (row_min > limit) return far;
    int *oldest = before;
    before = prev;
    prev = cur;
    cur = oldest;
  }
  return prev[m];
}

namespace {

// The set of byte values of a word, folded into 64 bits. One edit changes
// at most two members, so words whose sets differ in more than 2 * limit
// bits are further apart than limit: a cheap test before the table.
std::uint64_t byte_set(std::string_view w) {
  std::uint64_t set = 0;
  for (unsigned char c : w) set |= std::uint64_t{1} << (c & 63);
  return set;
}

}  // namespace

std::vector<std::string> suggestions(const std::string &word, unsigned pos_mask,
                                     std::size_t max) {
  if (word.empty() || max == 0) return {};
  const int limit = word.size() <= 4 ? 1 : 2;
  const std::uint64_t word_set = byte_set(word);
  const std::size_t shortest =
      word.size() > static_cast<std::size_t>(limit) ? word.size() - limit : 0;
  std::vector<std::pair<int, std::string>> found;
  for (int pos = 1; pos <= NUMPARTS; ++pos) {
    if (pos_mask != 0 && (pos_mask & (1u << pos)) == 0) continue;
    for_each_index_word(pos, [&](std::string_view w) {
      if (w.size() < shortest || w.size() > word.size() + limit) return true;
      if (std::popcount(byte_set(w) ^ word_set) > 2 * limit) return true;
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
