// JSON output of qx (--json): the structured search (findtheinfo_ds) of
// each word or sense key as one JSON object on one line. The layout is
// described in docs/qx.md.
#ifndef QX_TOOL_JSON_OUTPUT_H
#define QX_TOOL_JSON_OUTPUT_H

#include <string>

#include "session.h"

namespace qxtool {

void json_word(Session &s, const std::string &typed);
void json_sense_key(Session &s, const std::string &key);

}  // namespace qxtool

#endif  // QX_TOOL_JSON_OUTPUT_H
