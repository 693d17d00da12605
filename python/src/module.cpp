// The extension module quorvex._quorvex: exceptions, the argument checks
// shared by every call, and the module-level names (parts of speech, search
// names, measures, version). The classes are bound in database.cpp,
// synset.cpp and lemmatizer.cpp.
#include <pybind11/stl.h>

#include <chrono>

#include "binding.h"

namespace qxpy {

// Returns the engine handle by value; callers fetch it before releasing the GIL, because db may be
// read only while holding it.
quorvex::Database Handle::get() const {
  if (!db)
    throw quorvex::DatabaseError("the database " + directory + " is closed");
  return *db;
}

// Copies the bytes out with their explicit length, so an embedded NUL does not cut the word short
// and the result does not depend on the Python object staying alive. Must be called with the GIL
// held.
std::string word_arg(py::handle o, const char *what, bool allow_empty) {
  std::string out;
  if (PyUnicode_Check(o.ptr())) {
    Py_ssize_t n = 0;
    const char *p = PyUnicode_AsUTF8AndSize(o.ptr(), &n);
    if (!p) {
      // The failed conversion left a Python exception pending. It is cleared so that the clearer
      // ValueError can take its place.
      PyErr_Clear();
      throw py::value_error(std::string(what) +
                            " is not valid text: it holds a lone surrogate "
                            "that has no UTF-8 form");
    }
    out.assign(p, static_cast<std::size_t>(n));
  } else if (PyBytes_Check(o.ptr())) {
    char *p = nullptr;
    Py_ssize_t n = 0;
    PyBytes_AsStringAndSize(o.ptr(), &p, &n);
    // Decoded just to validate the bytes: the new str is released at once and the original bytes
    // are what is returned.
    PyObject *decoded = PyUnicode_DecodeUTF8(p, n, "strict");
    if (!decoded) {
      // Constructing this takes the pending exception from Python, which also clears it before the
      // ValueError is thrown.
      py::error_already_set e;  // the UnicodeDecodeError, for its position
      throw py::value_error(std::string(what) + " is not valid UTF-8: " +
                            py::str(e.value()).cast<std::string>());
    }
    Py_DECREF(decoded);
    out.assign(p, static_cast<std::size_t>(n));
  } else {
    throw py::type_error(std::string(what) + " must be str or bytes, not " +
                         std::string(py::str(o.get_type().attr("__name__"))));
  }
  // Tested last, for str and bytes alike. The lemmatizer's feed allows an empty piece; the other
  // callers shown leave the default and refuse it.
  if (out.empty() && !allow_empty)
    throw py::value_error(std::string(what) + " is empty");
  return out;
}

// An empty optional means the caller passed None, not that parsing failed; a bad name raises.
// Callers that need one part of speech must test for it themselves.
std::optional<quorvex::Pos> pos_arg(py::handle o) {
  if (o.is_none()) return std::nullopt;
  if (!PyUnicode_Check(o.ptr()))
    throw py::type_error("pos must be a str such as 'n' or 'noun', not " +
                         std::string(py::str(o.get_type().attr("__name__"))));
  const std::string name = o.cast<std::string>();
  if (auto p = quorvex::parse_pos(name)) return p;
  throw py::value_error("unknown part of speech " + std::string(py::repr(o)) +
                        ": use n, v, a, s, r or noun, verb, adj, adv");
}

py::str text(std::string_view bytes) {
  PyObject *s = PyUnicode_DecodeUTF8(
      bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "replace");
  if (!s) throw py::error_already_set();
  // The decoder returned a new reference, so it is taken over rather than counted again; borrowing
  // it would leak the string.
  return py::reinterpret_steal<py::str>(s);
}

// Returns string literals, so the pointer stays valid and the caller frees nothing. The final
// return is reached only by a value outside the four enumerators.
const char *pos_letter(quorvex::Pos pos) {
  switch (pos) {
    case quorvex::Pos::noun:
      return "n";
    case quorvex::Pos::verb:
      return "v";
    case quorvex::Pos::adj:
      return "a";
    case quorvex::Pos::adv:
      return "r";
  }
  return "?";
}

}  // namespace qxpy

PYBIND11_MODULE(_quorvex, m) {
  namespace py = pybind11;
  using namespace qxpy;
  m.doc() = "The compiled core of the quorvex package (use quorvex itself).";
  // The signatures pybind11 writes name C++ types (handle, object); each
  // docstring opens with the Python one instead (types in _quorvex.pyi).
  py::options options;
  // The setting lasts as long as the options object lives, so it has to come before the bindings
  // below and stay in scope until they are done.
  options.disable_function_signatures();

  auto database_error = py::register_exception<quorvex::DatabaseError>(
      m, "DatabaseError", PyExc_Exception);
  database_error.doc() =
      "The database cannot be opened, is closed, or turned out damaged or "
      "unreadable during a call.";
  // Registered under LookupError so that Python code catching LookupError sees it. Without this,
  // pybind11 would report the C++ type as a RuntimeError, after its base class.
  auto not_found =
      py::register_exception<NotFound>(m, "NotFoundError", PyExc_LookupError);
  not_found.doc() =
      "The database holds no such thing (a sense key, a synset offset).";

  bind_synset(m);
  bind_database(m);
  bind_lemmatizer(m);

  m.def(
      "search_names",
      [] {
        py::list out;
        for (const auto &t : quorvex::search_types())
          out.append(py::str(std::string(t.name)));
        return out;
      },
      "search_names() -> list[str]\n\nThe names of the text searches, for "
      "Database.search_text.");
  m.def(
      "measure_names",
      [] {
        return std::vector<std::string>{"path", "wup", "lch",
                                        "res",  "lin", "jcn"};
      },
      "measure_names() -> list[str]\n\nThe short names of the similarity "
      "measures.");
  // For bench/python_bench.py: the engine calls behind lemma_names(w, "n")
  // and synsets(w), timed in C++ inside this process (same code, same
  // thread-local access as the binding's), in ns per call.
  m.def("_time_engine", [](const HandlePtr &h, std::vector<std::string> words,
                           long calls) {
    quorvex::Database db = h->get();
    // Guards both divisors: the index is taken modulo the number of words, and the times are
    // divided by calls. It throws while the GIL is still held.
    if (words.empty() || calls <= 0) throw py::value_error("nothing to time");
    py::gil_scoped_release nogil;
    using clock = std::chrono::steady_clock;
    // Adds up the result sizes and is returned with the times, so the compiler cannot drop the
    // timed calls as unused.
    std::size_t sink = 0;
    auto t0 = clock::now();
    // The words are taken in rotation: with 3 words and 5 calls the indices are 0, 1, 2, 0, 1. The
    // second loop uses the same sequence, so the two times cover the same words.
    for (long i = 0; i < calls; ++i)
      sink += db.lemmas(words[i % words.size()], quorvex::Pos::noun).size();
    auto t1 = clock::now();
    for (long i = 0; i < calls; ++i)
      for (auto p : {quorvex::Pos::noun, quorvex::Pos::verb, quorvex::Pos::adj,
                     quorvex::Pos::adv})
        sink += db.senses(words[i % words.size()], p).size();
    auto t2 = clock::now();
    // Divides by calls, so in the second figure one call means all four parts of speech of a word,
    // not a single senses() search.
    const auto ns = [calls](auto d) {
      return std::chrono::duration<double, std::nano>(d).count() / calls;
    };
    return std::make_tuple(ns(t1 - t0), ns(t2 - t1), sink);
  });
  m.def(
      "library_version", [] { return std::string(quorvex::version()); },
      "library_version() -> str\n\nThe version of the C++ library the "
      "extension "
      "was built with.");
}
