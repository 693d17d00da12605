// The engine's internals shared by its files: a database's shared state,
// the per-thread sessions over it, and the call wrapper that runs library
// code in a session and turns its failures into exceptions.
#ifndef QX_ENGINE_H
#define QX_ENGINE_H

#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "context.h"
#include "dbfiles.h"
#include "quorvex/quorvex.hpp"

namespace quorvex {

struct Database::Impl : std::enable_shared_from_this<Database::Impl> {
  std::string dir;
  int dirfd = -1;
  Options options;
  // The hierarchy measures, made on first use (engine_measures.cpp).
  struct Measures;
  struct MeasuresDeleter {
    void operator()(Measures *m) const;
  };
  mutable std::once_flag measures_once;
  mutable std::unique_ptr<Measures, MeasuresDeleter> measures;
  ~Impl();
};

}  // namespace quorvex

namespace qx::engine {

// This thread's session over impl, made (its files opened) on first use.
// Throws quorvex::DatabaseError when the files cannot be opened.
Context &session(const std::shared_ptr<quorvex::Database::Impl> &impl);

// Runs f() in this thread's session over impl.
template <class F>
auto call(const std::shared_ptr<quorvex::Database::Impl> &impl, F &&f)
    -> decltype(f()) {
  Context &c = session(impl);
  ContextScope scope(c);
  c.messages.clear();
  try {
    return f();
  } catch (const EngineAbort &abort) {
    throw quorvex::DatabaseError(impl->dir + ": " + abort.message);
  }
}

// A word in the database's written form: ASCII lower case, blanks as "_".
// Empty when it is empty or too long for any index (255 bytes).
std::string written_form(std::string_view word);
// The number of a part of speech, checked: throws std::invalid_argument.
int pos_number(quorvex::Pos pos);

// Reads the file name of the session's directory line by line, calling fn
// with each line and its offset; stops when fn returns false. A separate
// stream, so callbacks may use the database meanwhile.
template <class Fn>
void each_line(const char *name, Fn fn) {
  FILE *fp = qx::open_in_directory(qx::ctx().dirfd, name);
  if (!fp)
    throw quorvex::DatabaseError(qx::ctx().database_dir + ": cannot read " +
                                 name);
  std::unique_ptr<FILE, int (*)(FILE *)> guard(fp, std::fclose);
  struct Line {
    char *text = nullptr;
    std::size_t cap = 0;
    ~Line() { std::free(text); }
  } line;
  long offset = 0;
  ssize_t n;
  bool go = true;
  while (go && (n = ::getline(&line.text, &line.cap, fp)) > 0) {
    go = fn(std::string_view(line.text, static_cast<std::size_t>(n)), offset);
    offset += n;
  }
}

// Whether some key of the sorted file fp (through the current context)
// starts with prefix (prefix_search.cpp).
bool sorted_file_has_prefix(FILE *fp, std::string_view prefix);

// Owned copies of library records (engine_records.cpp).
quorvex::Synset to_synset(const Synset &rec);
quorvex::IndexEntry to_index_entry(const IndexEntry &idx);

}  // namespace qx::engine

#endif  // QX_ENGINE_H
