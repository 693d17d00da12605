// The two comparison points of the exact lookup: the same index lines in an
// SQLite table queried through a prepared statement, and in in-memory hash
// tables (the floor: a lookup with everything already in memory).
#ifndef QX_BENCH_BASELINES_H
#define QX_BENCH_BASELINES_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qxbench {

// How the SQLite comparison table is laid out and opened.
struct SqliteSetup {
  // Clustered on the word (one B-tree instead of an index plus the rowid
  // table).
  bool without_rowid = false;
  // Keep the file lock and the page cache between statements, so that a
  // query makes no system call; otherwise each statement takes and drops a
  // shared lock and checks whether another process changed the file.
  bool exclusive = true;
};

// A table (word TEXT PRIMARY KEY, line TEXT) in a database file, with a
// page cache that holds the whole table and memory-mapped I/O.
class SqliteIndex {
 public:
  SqliteIndex(const std::string &path, const std::vector<std::string> &lines,
              SqliteSetup setup);
  ~SqliteIndex();
  SqliteIndex(const SqliteIndex &) = delete;
  SqliteIndex &operator=(const SqliteIndex &) = delete;

  bool ok() const { return stmt_ != nullptr; }
  const std::string &error() const { return error_; }
  // The stored line for key (its length), or 0 when the key is absent.
  std::size_t lookup(const std::string &key);

 private:
  bool exec(const char *sql);
  sqlite3 *db_ = nullptr;
  sqlite3_stmt *stmt_ = nullptr;
  std::string error_;
};

// word -> line, with lookups by the caller's string and no copies.
class HashIndex {
 public:
  explicit HashIndex(const std::vector<std::string> &lines);
  // The stored line, or null.
  const std::string *lookup(const std::string &key) const;

 private:
  std::unordered_map<std::string, std::string> map_;
};

// word -> line in a flat open-addressing table: one array of slots (the
// key's hash and the line's number), linear probing, at most half full.
// The floor of an exact lookup with everything in memory: a probe is one
// cache line of slots and one of the line.
class FlatHashIndex {
 public:
  explicit FlatHashIndex(const std::vector<std::string> &lines);
  // The stored line, or null.
  const std::string *lookup(std::string_view key) const;

 private:
  struct Slot {
    uint64_t hash = 0;
    uint32_t line = 0;  // line number + 1; 0 for a free slot
  };
  std::vector<std::string> lines_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

}  // namespace qxbench

#endif  // QX_BENCH_BASELINES_H
