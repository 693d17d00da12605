// Whether a mapped sorted file surely has no line with a given key, from a
// small filter of its keys kept with its map (key_filter.cpp): the
// existence checks of the morphology skip their lookups for most words a
// file does not hold.
#ifndef QX_KEY_FILTER_H
#define QX_KEY_FILTER_H

#include <cstdio>
#include <string_view>

namespace qx {

// True only when no line of fp's file has key as its key (the text before
// its first blank or newline), so that neither bin_search nor the map's key
// table can find it. False when it may have one, and whenever the filter
// cannot say: the stream is not mapped, the in-memory tables are off
// (QX_NO_MEMCACHE), the context has made few calls yet (a short run never
// looks for a filter), or the filter is not built yet (it is built once the
// file has been asked about often enough to repay a scan of it).
bool key_surely_absent(FILE *fp, std::string_view key);

}  // namespace qx

#endif  // QX_KEY_FILTER_H
