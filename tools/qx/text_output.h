// Text output of qx: the library's formatted search results under one
// heading per part of speech and word form, sense keys, and the searches
// available for a word.
#ifndef QX_TOOL_TEXT_OUTPUT_H
#define QX_TOOL_TEXT_OUTPUT_H

#include <string>

#include "session.h"

namespace qxtool {

// Runs the searches of one typed word and prints their results.
void text_word(Session &s, const std::string &typed);
// Prints the synset of a sense key, then the searches named, on its sense.
void text_sense_key(Session &s, const std::string &key);

}  // namespace qxtool

#endif  // QX_TOOL_TEXT_OUTPUT_H
