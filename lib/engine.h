// The engine's internals shared by its files: a database's shared state,
// the per-thread sessions over it, and the call wrapper that runs library
// code in a session and turns its failures into exceptions.
#ifndef QX_ENGINE_H
#define QX_ENGINE_H

#include <memory>
#include <string>
#include <string_view>

#include "context.h"
#include "quorvex/quorvex.hpp"

namespace quorvex {

struct Database::Impl {
  std::string dir;
  int dirfd = -1;
  Options options;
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

// Owned copies of library records (engine_records.cpp).
quorvex::Synset to_synset(const Synset &rec);
quorvex::IndexEntry to_index_entry(const IndexEntry &idx);

}  // namespace qx::engine

#endif  // QX_ENGINE_H
