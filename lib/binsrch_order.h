// bin_search answered from an in-memory table of a mapped sorted file's
// lines in key order (binsrch_order.cpp), instead of probing the file.
#ifndef QX_BINSRCH_ORDER_H
#define QX_BINSRCH_ORDER_H

#include <cstdio>
#include <string_view>

namespace qx {

// What bin_search over fp's file gives for key (which holds no NUL byte),
// from a table of its lines kept with the file's map: true with found and
// line (QX_SORTLINE bytes) as the probes would leave them. False when the
// answer must come from the probes: the stream is not mapped, the in-memory
// tables are off (QX_NO_MEMCACHE), the context has made few calls yet (a
// short run never looks for a table), the table is not built yet (it is
// built once the file has been asked about often enough to repay a scan of
// it), the key is empty, or the file is one for which the table could not
// be exact.
bool search_ordered(FILE *fp, std::string_view key, char *line, bool &found);

}  // namespace qx

#endif  // QX_BINSRCH_ORDER_H
