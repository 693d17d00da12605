// Fixture lines for the grouped searches and the reader of their results
// (see grouping.h).
#include "grouping.h"

#include <cstdio>

#include "qx.h"

namespace qxtest {

// Builds data and index lines with label tokens, which write_db later turns into offsets, and
// reads grouped search output back as sense numbers. In a data line the word count is two hex
// digits and the pointer count three decimal ones: 17 words and 2 pointers give `11` and `002`.
std::string synset(char type, const std::vector<std::string> &words,
                   const std::vector<std::string> &ptrs,
                   const std::string &gloss) {
  char head[32];
  std::snprintf(head, sizeof head, "@self 03 %c %02zx", type, words.size());
  std::string s = head;
  for (const std::string &w : words) s += " " + w + " 0";
  char count[8];
  std::snprintf(count, sizeof count, " %03zu", ptrs.size());
  s += count;
  for (const std::string &p : ptrs) s += " " + p;
  if (type == 'v') s += " 00";
  return s + " | " + gloss;
}

std::string hyper(const std::string &label) {
  return "@ @" + label + " n 0000";
}

std::string index_line(const std::string &word, char part,
                       const std::vector<std::string> &labels) {
  std::string n = std::to_string(labels.size());
  // Two labels for dog in part n begin the line `dog n 2 0 2 0`.
  std::string s = word + " " + part + " " + n + " 0 " + n + " 0";
  for (const std::string &l : labels) s += std::string(" @") + part + ":" + l;
  return s;
}

Groups groups_of(std::string_view text) {
  Groups groups(1);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (line.starts_with("Sense "))
      groups.back().push_back(std::stoi(std::string(line.substr(6))));
    if (line == "--------------") groups.emplace_back();
    at = end + 1;
  }
  // A separator at the end opens a group that gets no senses; empty groups before it stay.
  if (groups.back().empty()) groups.pop_back();
  return groups;
}

Groups noun_groups(const char *word) {
  // findtheinfo is given a modifiable copy of the word.
  std::string w = word;
  return groups_of(findtheinfo(w.data(), NOUN, RELATIVESSEARCH, 0));
}

}  // namespace qxtest
