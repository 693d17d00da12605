// A model of the library's base-form search (morphword, morphstr) over a
// lexicon held in memory: the same exception lookup, ending rules, phrasal
// verb analysis and word-by-word reduction, so that qxdb build can tell
// which derived forms the library would not reduce without an exception
// line. `qxdb check` confirms the result with the library itself.
#ifndef QXDB_MORPHSIM_H
#define QXDB_MORPHSIM_H

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qxdb {

class MorphModel {
 public:
  // Index words (written form) and exception lines, by part of speech.
  std::array<std::unordered_set<std::string>, 5> defined;
  std::array<std::unordered_map<std::string, std::vector<std::string>>, 5>
      exceptions;

  // What morphword(word, pos) returns first, or nothing.
  std::optional<std::string> morphword(const std::string &word, int pos) const;
  // Every base form morphstr(str, pos) hands out, in order.
  std::vector<std::string> morphstr(const std::string &str, int pos) const;

 private:
  bool is_defined(const std::string &w, int pos) const {
    return defined[pos].count(w) > 0;
  }
  const std::vector<std::string> *exc(const std::string &w, int pos) const;
  std::optional<std::string> morphprep(const std::string &s) const;
};

}  // namespace qxdb

#endif  // QXDB_MORPHSIM_H
