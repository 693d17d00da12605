// Output of qx's searches over the index words: the words matching a
// pattern (streamed as they are found, in text or JSON), the compounds of
// a word, and the suggestions for a word not found.
#ifndef QX_TOOL_INDEX_OUTPUT_H
#define QX_TOOL_INDEX_OUTPUT_H

#include <string>
#include <vector>

#include "session.h"

namespace qxtool {

// Lists the index words that match the typed pattern (shell-style, or a
// regular expression with --regex), per part of speech. The pattern was
// checked before the run (see pattern_error).
void list_matches(Session &s, const std::string &typed);

// The reason a typed pattern cannot be compiled, or "".
std::string pattern_error(const Options &opts, const std::string &typed);

// True when the typed word is to be listed as a pattern.
bool is_pattern(const Options &opts, const std::string &typed);

// The compounds of word (normalized) in the index of pos, in index order.
std::vector<std::string> compounds_of(const std::string &word, int pos);

}  // namespace qxtool

#endif  // QX_TOOL_INDEX_OUTPUT_H
