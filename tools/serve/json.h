// The JSON of the HTTP service: the writer it shares with the console
// program, and the checker that the tests and the fuzz target hold its
// texts to.
#ifndef QX_SERVE_JSON_H
#define QX_SERVE_JSON_H

#include <string_view>

#include "json_writer.h"

namespace qx::serve {

using Json = qxtool::JsonWriter;
using qxtool::valid_utf8;

// Whether text is one whole JSON value (RFC 8259) with nothing after it
// but blanks; containers nest at most 256 deep.
bool valid_json(std::string_view text);

}  // namespace qx::serve

#endif  // QX_SERVE_JSON_H
