// Protection of readers against files truncated under their memory maps:
// a SIGBUS handler that, for a fault inside one of the library's maps,
// puts zero pages in place of the vanished ones and lets the reader go on,
// and a fault count that makes every map check its file again.
#ifndef QX_MAP_GUARD_H
#define QX_MAP_GUARD_H

#include <cstddef>

namespace qx {

// Records a map of the library (installing the handler on first use); false
// when the table of maps is full (the map must then not be used).
bool guard_map(const void *start, std::size_t length);
// Forgets a map before it is unmapped.
void unguard_map(const void *start);
// Faults repaired so far, in any map of the process.
unsigned map_faults();

}  // namespace qx

#endif  // QX_MAP_GUARD_H
