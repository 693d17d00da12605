// The SQLite and hash-map comparison points of the exact lookup (see
// baselines.h). The SQLite file is rebuilt from the index lines each run.
#include "baselines.h"

#include <sqlite3.h>

#include <cstdio>

#include "common.h"

namespace qxbench {

// Builds three lookup tables from the same index lines, each keyed by the text line_key returns:
// an SQLite table, a standard hash map and a flat probing table. The SQLite constructor loads all
// rows in one transaction and prepares the query last, so a non-null stmt_ means that every
// earlier step succeeded; otherwise error_ holds the reason. A repeated key makes the SQLite build
// fail, while both hash tables keep the first line. SQLite lookups return a length, and the hash
// tables return a pointer into their own copies, valid while the index lives.
SqliteIndex::SqliteIndex(const std::string &path,
                         const std::vector<std::string> &lines,
                         SqliteSetup setup) {
  std::remove(path.c_str());
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
    error_ = db_ ? sqlite3_errmsg(db_) : "cannot open";
    return;
  }
  std::size_t bytes = 0;
  for (const std::string &l : lines) bytes += 2 * l.size() + 64;
  // A negative cache size is in KiB; twice the data leaves room for the
  // B-tree's own overhead.
  std::string cache =
      "PRAGMA cache_size = -" + std::to_string(2 * bytes / 1024 + 1024) + ";";
  std::string create = std::string(
                           "CREATE TABLE idx (word TEXT PRIMARY KEY, "
                           "line TEXT)") +
                       (setup.without_rowid ? " WITHOUT ROWID;" : ";");
  if (!exec("PRAGMA journal_mode = OFF;") ||
      !exec("PRAGMA synchronous = OFF;") || !exec(cache.c_str()) ||
      !exec("PRAGMA mmap_size = 1073741824;") || !exec(create.c_str()) ||
      !exec("BEGIN;"))
    return;
  sqlite3_stmt *ins = nullptr;
  if (sqlite3_prepare_v2(db_, "INSERT INTO idx VALUES (?1, ?2);", -1, &ins,
                         nullptr) != SQLITE_OK) {
    error_ = sqlite3_errmsg(db_);
    return;
  }
  for (const std::string &l : lines) {
    std::string_view key = line_key(l);
    // SQLITE_STATIC makes SQLite read the caller's bytes without copying, which works because
    // lines outlives the loop. The explicit length is needed since key is a view with no
    // terminator of its own.
    sqlite3_bind_text(ins, 1, key.data(), static_cast<int>(key.size()),
                      SQLITE_STATIC);
    sqlite3_bind_text(ins, 2, l.data(), static_cast<int>(l.size()),
                      SQLITE_STATIC);
    if (sqlite3_step(ins) != SQLITE_DONE) {
      error_ = sqlite3_errmsg(db_);
      sqlite3_finalize(ins);
      return;
    }
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  if (!exec("COMMIT;") || !exec("ANALYZE;")) return;
  if (setup.exclusive && !exec("PRAGMA locking_mode = EXCLUSIVE;")) return;
  if (!exec("SELECT count(*) FROM idx;"))
    return;  // takes the lock, warms the cache
  if (sqlite3_prepare_v2(db_, "SELECT line FROM idx WHERE word = ?1;", -1,
                         &stmt_, nullptr) != SQLITE_OK) {
    error_ = sqlite3_errmsg(db_);
    stmt_ = nullptr;
  }
}

// The statement goes first because sqlite3_close refuses a connection that still has one. Both
// calls accept null, so a half-built index can be destroyed too.
SqliteIndex::~SqliteIndex() {
  sqlite3_finalize(stmt_);
  sqlite3_close(db_);
}

bool SqliteIndex::exec(const char *sql) {
  char *msg = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  error_ = msg ? msg : sql;
  sqlite3_free(msg);
  return false;
}

// Needs ok() to be true. The primary key allows one row at most, so a single step is enough. The
// reset ends the read and lets the next call bind a new key.
std::size_t SqliteIndex::lookup(const std::string &key) {
  sqlite3_bind_text(stmt_, 1, key.data(), static_cast<int>(key.size()),
                    SQLITE_STATIC);
  std::size_t n = 0;
  if (sqlite3_step(stmt_) == SQLITE_ROW) {
    const unsigned char *text = sqlite3_column_text(stmt_, 0);
    n = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, 0));
    if (text == nullptr) n = 0;
  }
  sqlite3_reset(stmt_);
  return n;
}

HashIndex::HashIndex(const std::vector<std::string> &lines) {
  map_.reserve(lines.size());
  for (const std::string &l : lines) map_.emplace(line_key(l), l);
}

const std::string *HashIndex::lookup(const std::string &key) const {
  auto it = map_.find(key);
  return it == map_.end() ? nullptr : &it->second;
}

namespace {

// FNV-1a over the key, then a final mix so that the low bits (the slot
// number) depend on every byte.
uint64_t flat_hash(std::string_view key) {
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ULL;
  // Multiplication carries only upwards, so until here the low bits have seen only the low bits of
  // each byte; the shifts bring the high bits down.
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9ULL;
  return h ^ (h >> 32);
}

}  // namespace

FlatHashIndex::FlatHashIndex(const std::vector<std::string> &lines)
    : lines_(lines) {
  // A power of two lets mask_ replace a modulo: 1000 lines give 2048 slots and mask 2047. At least
  // half the slots stay free, which guarantees that every probe loop ends.
  std::size_t size = 16;
  while (size < 2 * lines_.size()) size *= 2;
  slots_.resize(size);
  mask_ = size - 1;
  for (std::size_t n = 0; n < lines_.size(); ++n) {
    const std::string_view key = line_key(lines_[n]);
    const uint64_t h = flat_hash(key);
    std::size_t i = h & mask_;
    bool duplicate = false;
    // The scan runs on to a free slot even after a match, and the slot is then left unused.
    for (; slots_[i].line != 0; i = (i + 1) & mask_)
      if (slots_[i].hash == h && line_key(lines_[slots_[i].line - 1]) == key)
        duplicate = true;
    if (!duplicate) slots_[i] = {h, static_cast<uint32_t>(n + 1)};
  }
}

// Entries are never removed, so the first free slot proves the key absent. Comparing hashes first
// avoids touching most non-matching lines; equal hashes still need the key comparison.
const std::string *FlatHashIndex::lookup(std::string_view key) const {
  const uint64_t h = flat_hash(key);
  for (std::size_t i = h & mask_; slots_[i].line != 0; i = (i + 1) & mask_) {
    if (slots_[i].hash != h) continue;
    const std::string &line = lines_[slots_[i].line - 1];
    if (line_key(line) == key) return &line;
  }
  return nullptr;
}

}  // namespace qxbench
