// Declarations shared between the library's modules and not part of the
// published interface (lib/qx.h).
#ifndef QX_INTERNAL_H
#define QX_INTERNAL_H

#include <cstddef>
#include <cstdio>

#include "context.h"
#include "qx.h"

namespace qx {

// Formats "Quorvex library error: ..." style text into buf (bounded, cut at
// size - 1) and passes it to the display_message hook. The text given is the
// whole message; modules own their 256-byte buffers.
void report(char *buf, std::size_t size, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));

// Resolves the database directory: QXSEARCHDIR, else QXHOME + "/dict", else
// the bundled database. Returns false (and leaves out empty) when the result
// does not fit size - 1 bytes.
bool database_dir(char *out, std::size_t size);

// The bundled database directory fixed at build time.
const char *default_dict_dir();

}  // namespace qx

extern "C" {
// Exception files of the morphology, indexed by part of speech (slot 0 and
// unopened slots are null). Owned by the exception start-up.
extern FILE *exc_fps[NUMPARTS + 1];
}

#endif  // QX_INTERNAL_H
