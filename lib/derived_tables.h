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

}  // namespace qx

#endif  // QX_DERIVED_TABLES_H
