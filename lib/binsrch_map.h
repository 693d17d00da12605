// The memory-mapped path of the sorted-file search (binsrch_map.cpp), as the
// stdio search and the line editing of binsrch.cpp use it.
#ifndef QX_BINSRCH_MAP_H
#define QX_BINSRCH_MAP_H

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace qx {

// <0, 0, >0 as a probed key sorts before, equal to, after the sought key,
// by unsigned bytes. A key that is not whole was cut by the line limit.
int compare_keys(std::string_view key, bool whole, std::string_view sought);

// bin_search through a memory map of fp's file, when the stream allows one.
// False when fp must be searched through stdio. Otherwise true, with found
// telling whether key was found, and line (QX_SORTLINE bytes) holding what
// the stdio probes would have left in it. The stream is left at a position
// of the map's own, past the end of the file.
bool search_mapped(FILE *fp, std::string_view key, char *line, bool &found);

// The bytes of fp's file through the same map, when the stream allows one
// (the stream is then left at the map's marker); empty when it must be read
// through stdio. Valid until the next call of a sorted-file function.
std::string_view mapped_contents(FILE *fp);

// True when QX_NO_MEMCACHE is set (and not "0") in the environment at the
// first call: the in-memory tables below, the synset lines read through
// the map and the existence-only checks of the morphology are then not
// used, and every result comes from the file searches alone.
bool memcache_disabled();

// The line whose key (the text before its first blank) is exactly key, from
// a hash table over fp's mapped file, built on the first call: 1 with line
// set to it (its newline included, as bin_search leaves it), 0 when the file
// has no such line, -1 when the answer must come from bin_search (no map,
// the tables switched off, or a file not sorted strictly by key). Valid
// until the next call of a sorted-file function.
int mapped_line_by_key(FILE *fp, std::string_view key, std::string_view &line);

// A memo of numbers derived from fp's mapped file, kept as long as its map
// stays valid, bounded in size. memo_get is false when nothing is kept for
// key (or the stream is not mapped).
bool memo_get(FILE *fp, const std::string &key, int &value);
void memo_put(FILE *fp, const std::string &key, int value);

// A table another module derives from a mapped file's bytes. It is kept
// with the map's key table and dropped with it: whenever the map is found
// changed, or checked again after an edit or a lost page.
struct MappedTable {
  virtual ~MappedTable() = default;
};

// The derived table kept for fp's map (null until one is set) and the
// file's bytes; null when the stream is not mapped or the in-memory tables
// are off. Valid until the next call of a sorted-file function.
std::unique_ptr<MappedTable> *mapped_table(FILE *fp, std::string_view &file);

// Every edit of a sorted file calls this: each map is checked against its
// file again before its next use.
void sorted_file_edited();

}  // namespace qx

#endif  // QX_BINSRCH_MAP_H
