// The tables this library derives from a mapped file besides the map's own
// key table: the line order of bin_search (binsrch_order.cpp) and the key
// filter of the existence checks (key_filter.cpp), kept in the one slot a
// map has for them (binsrch_map.h) and dropped with the map's tables.
#ifndef QX_DERIVED_TABLES_H
#define QX_DERIVED_TABLES_H

#include <cstdio>
#include <memory>
#include <string_view>

#include "binsrch_map.h"

namespace qx {

struct DerivedTables final : MappedTable {
  std::unique_ptr<MappedTable> line_order, key_filter;
};

// fp's derived tables (made empty on first use) and the file's bytes; null
// when the stream is not mapped or the in-memory tables are off. Valid until
// the next call of a sorted-file function.
inline DerivedTables *derived_tables(FILE *fp, std::string_view &file) {
  std::unique_ptr<MappedTable> *slot = mapped_table(fp, file);
  if (slot == nullptr) return nullptr;
  if (!*slot) slot->reset(new DerivedTables);
  return static_cast<DerivedTables *>(slot->get());
}

// The calls of a context that never look for a derived table: a short run
// (one word) pays for none.
constexpr unsigned long kShortRun = 8192;

// The table `member` of fp's derived tables once it is built, else null.
// Until `calls` (a counter of the context's) reaches kShortRun nothing is
// looked at; after that the table is made empty, and built by build(t,
// file) when the file has had about one request per 64 bytes: a scan of
// the file is worth it then, never for a single lookup. T has the fields
// `requests` and `built`. `file` receives the file's bytes.
template <class T>
T *table_when_due(FILE *fp, unsigned long &calls,
                  std::unique_ptr<MappedTable> DerivedTables::*member,
                  void (*build)(T &, std::string_view),
                  std::string_view &file) {
  if (calls < kShortRun) {
    ++calls;
    return nullptr;
  }
  DerivedTables *tables = derived_tables(fp, file);
  if (tables == nullptr) return nullptr;
  std::unique_ptr<MappedTable> &slot = tables->*member;
  if (!slot) slot.reset(new T);
  T &t = static_cast<T &>(*slot);
  if (!t.built) {
    if (++t.requests < file.size() / 64) return nullptr;
    build(t, file);
  }
  return &t;
}

}  // namespace qx

#endif  // QX_DERIVED_TABLES_H
