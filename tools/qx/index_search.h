// Searches of qx over the index words themselves: suggestions for a word
// not found (by edit distance), shell-style and regular-expression
// patterns, and the compounds that hold a word as one of their parts.
#ifndef QX_TOOL_INDEX_SEARCH_H
#define QX_TOOL_INDEX_SEARCH_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qxtool {

// The edit distance (insertions, deletions, substitutions and swaps of two
// neighbouring bytes) between a and b when it is at most limit, else
// limit + 1.
int bounded_distance(std::string_view a, std::string_view b, int limit);

// Up to max index words of the parts of speech in pos_mask (bit p for part
// p; 0 = all four) closest to word (normalized), nearest first and then in
// byte order, without repeats: at distance 1 for words of up to four
// bytes, else up to 2. Never word itself.
std::vector<std::string> suggestions(const std::string &word, unsigned pos_mask,
                                     std::size_t max = 5);

// True when a typed word is a shell-style pattern (holds *, ? or [).
bool is_glob(std::string_view word);

// A compiled pattern over index words: shell-style (fnmatch) or an
// extended regular expression (regcomp, case ignored).
class WordPattern {
 public:
  // False with the reason in error when a regular expression is invalid.
  bool compile(const std::string &text, bool regex, std::string &error);
  bool matches(std::string_view word) const;
  WordPattern();
  ~WordPattern();
  WordPattern(const WordPattern &) = delete;
  WordPattern &operator=(const WordPattern &) = delete;

 private:
  struct Regex;
  std::string glob_;
  std::unique_ptr<Regex> regex_;
};

// True when index word holds word as a whole part: between separators
// (underscore, hyphen) or the ends, and not word itself ("hot_dog" and
// "dog-eared" for "dog", not "bulldog").
bool is_compound_of(std::string_view index_word, std::string_view word);

}  // namespace qxtool

#endif  // QX_TOOL_INDEX_SEARCH_H
