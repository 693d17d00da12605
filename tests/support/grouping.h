// Helpers for fixtures of the grouped searches: data lines built from word
// and pointer lists, index lines that list labelled senses, and the reader
// that turns a grouped result back into the sense numbers of each group.
#ifndef QX_TEST_GROUPING_H
#define QX_TEST_GROUPING_H

#include <string>
#include <string_view>
#include <vector>

namespace qxtest {

// The sense numbers of each group of a grouped result, in order.
using Groups = std::vector<std::vector<int>>;

// A data line of synset type `type` (n, v, a, s, r) holding words, each
// with lexicographer id 0, then ptrs as written, then "| gloss". A verb
// line gets an empty frame list.
std::string synset(char type, const std::vector<std::string> &words,
                   const std::vector<std::string> &ptrs,
                   const std::string &gloss);

// A hypernym pointer ("@ ...") to the noun line labelled label.
std::string hyper(const std::string &label);

// An index line of word in part (n, v, a, r) whose senses are the lines
// labelled labels, in order, with no pointer symbols.
std::string index_line(const std::string &word, char part,
                       const std::vector<std::string> &labels);

// The groups of a grouped result: a group ends at each separator line.
Groups groups_of(std::string_view text);

// The groups of the grouped search of noun word on the open database.
Groups noun_groups(const char *word);

}  // namespace qxtest

#endif  // QX_TEST_GROUPING_H
