// Finding a word in a long text sixteen positions at a time: the scan of
// the library's compound search (search_misc.cpp), shared with the
// console program's own listing of compounds.
#ifndef QX_FIND_WORD_H
#define QX_FIND_WORD_H

#include <string_view>

namespace qx {

// The first occurrence of word in text, or null; an empty word occurs at
// the start of any text.
const char *find_occurrence(std::string_view text, std::string_view word);

}  // namespace qx

#endif  // QX_FIND_WORD_H
