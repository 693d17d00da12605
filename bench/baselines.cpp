// The SQLite and hash-map comparison points of the exact lookup (see
// baselines.h). The SQLite file is rebuilt from the index lines each run.
#include "baselines.h"

#include <sqlite3.h>

#include <cstdio>

#include "common.h"

namespace qxbench {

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

}  // namespace qxbench
