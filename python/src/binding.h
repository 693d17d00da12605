// Shared pieces of the Python extension: the database handle that Python
// objects share, the synset and lemma objects, and the argument checks that
// turn bad Python input into clear exceptions before the engine sees it.
#ifndef QX_PYTHON_BINDING_H
#define QX_PYTHON_BINDING_H

#include <pybind11/pybind11.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "quorvex/quorvex.hpp"

namespace qxpy {

namespace py = pybind11;

// The open database behind a Python Database and every object made from it.
// close() empties it; objects that outlive the close then raise
// DatabaseError. Only touched with the GIL held.
struct Handle {
  std::optional<quorvex::Database> db;
  std::string directory;
  // A copy of the engine handle for one call (taken with the GIL held, used
  // with it released): a concurrent close() cannot pull it away mid-call.
  quorvex::Database get() const;
};
using HandlePtr = std::shared_ptr<Handle>;

// A synset of one database: its record, shared with its lemmas.
struct SynsetObj {
  HandlePtr h;
  std::shared_ptr<const quorvex::Synset> s;
};

// Word `index` (0-based) of a synset.
struct LemmaObj {
  HandlePtr h;
  std::shared_ptr<const quorvex::Synset> s;
  int index = 0;
};

// Thrown for what the database does not hold (a sense key, an offset);
// Python sees quorvex.NotFoundError, a LookupError.
struct NotFound : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A word argument as UTF-8 bytes: str or bytes, valid UTF-8, not empty.
// what names the argument in messages ("word", "key", "text").
std::string word_arg(py::handle o, const char *what = "word",
                     bool allow_empty = false);
// A part-of-speech argument: None gives std::nullopt; a letter or name.
std::optional<quorvex::Pos> pos_arg(py::handle o);
// Database bytes as str (invalid UTF-8 replaced, never an error).
py::str text(std::string_view bytes);
// The synset type letter of a part of speech ("n", "v", "a", "r").
const char *pos_letter(quorvex::Pos pos);

// Fetches the synsets of ids with the GIL released (missing ones skipped).
py::list synset_list(const HandlePtr &h,
                     const std::vector<quorvex::SynsetId> &ids);
SynsetObj make_synset(const HandlePtr &h, quorvex::Synset s);

void bind_database(py::module_ &m);
void bind_synset(py::module_ &m);
void bind_lemmatizer(py::module_ &m);

}  // namespace qxpy

#endif  // QX_PYTHON_BINDING_H
