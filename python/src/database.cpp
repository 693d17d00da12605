// Database: an open lexical database from Python. Lookups by word (with
// base forms), by sense key and by offset, the formatted text searches and
// the similarity measures by name. The GIL is released inside every engine
// call, so threads using one Database run their lookups in parallel.
#include <pybind11/stl.h>

#include <cctype>
#include <regex>

#include "binding.h"

namespace qxpy {
namespace {

using quorvex::Pos;
// The order here is the order of results: with no part of speech given, the lookups go through
// nouns, verbs, adjectives and adverbs in turn, as the docstrings promise.
constexpr Pos kAllPos[] = {Pos::noun, Pos::verb, Pos::adj, Pos::adv};

// None widens to the four parts of speech; a letter or name narrows to that one. A bad value
// raises inside pos_arg, so a caller gets either a usable, non-empty list or an exception.
std::vector<Pos> pos_list(py::handle pos) {
  if (auto p = pos_arg(pos)) return {*p};
  return {std::begin(kAllPos), std::end(kAllPos)};
}

// The engine opens the files without the GIL. Writing h->db at that moment is fine because the new
// handle has not been given to Python yet, so no other thread can reach it.
HandlePtr open_db(py::object path) {
  auto h = std::make_shared<Handle>();
  if (path.is_none()) {
    py::gil_scoped_release nogil;
    h->db = quorvex::Database::open();
  } else {
    // os.fspath lets str, bytes and os.PathLike objects through and raises TypeError for the rest;
    // word_arg then refuses an empty path.
    py::object fs = py::module_::import("os").attr("fspath")(path);
    std::string dir = word_arg(fs, "path");
    // Declared after fs, so it is destroyed first: the GIL is held again before fs drops its
    // Python reference. Nothing after this line in the block may touch Python objects.
    py::gil_scoped_release nogil;
    h->db = quorvex::Database::open(dir);
  }
  // Kept apart from db because it must outlive close(): the repr, the "is closed" message and the
  // check in similarity() read it when db is already empty.
  h->directory = h->db->directory();
  return h;
}

// A sense key has the form lemma%N:FF:II:HEAD:HH; anything else cannot be
// in a sense index and is a caller's mistake rather than a missing key.
void check_sense_key(const std::string &key) {
  // Static, so the pattern is compiled once, on the first call. In 'dog%1:05:00::' the lemma is
  // dog, the digit 1, the two numbers 05 and 00, and both the head and its number are empty, which
  // the pattern permits.
  static const std::regex form(
      R"([^%\s]+%[1-5]:[0-9]{2}:[0-9]{2}:[^:\s]*:([0-9]{2})?)");
  // The length test comes first so that the regex engine, which may recurse as it matches, does
  // not run on a huge key. The message shows at most 80 bytes; if that cuts a UTF-8 character in
  // two, text() puts a replacement character there instead of failing.
  if (key.size() > 1024 || !std::regex_match(key, form))
    throw py::value_error(
        "sense key " + std::string(py::repr(text(key.substr(0, 80)))) +
        " does not parse: expected lemma%N:FF:II:HEAD:HH, such as "
        "'dog%1:05:00::'");
}

// Turns keyword arguments into display options. Options that the caller leaves out keep the
// defaults of TextOptions, and an unknown name raises TypeError rather than being ignored.
quorvex::TextOptions text_options(const py::kwargs &kw) {
  quorvex::TextOptions o;
  struct Flag {
    const char *name;
    bool quorvex::TextOptions::*field;
  };
  // Maps each Python keyword to the member it sets. A new option needs a row here and its name in
  // the error message below.
  static constexpr Flag flags[] = {
      {"glosses", &quorvex::TextOptions::glosses},
      {"see_also", &quorvex::TextOptions::see_also},
      {"lexfile_names", &quorvex::TextOptions::lexfile_names},
      {"file_info", &quorvex::TextOptions::file_info},
      {"frames", &quorvex::TextOptions::frames},
      {"offsets", &quorvex::TextOptions::offsets},
      {"sense_numbers", &quorvex::TextOptions::sense_numbers},
  };
  for (auto item : kw) {
    const std::string name = py::str(item.first);
    const Flag *f = std::find_if(std::begin(flags), std::end(flags),
                                 [&](const Flag &x) { return name == x.name; });
    if (f == std::end(flags))
      throw py::type_error(
          "search_text() got an unknown display option '" + name +
          "': use glosses, see_also, lexfile_names, file_info, frames, "
          "offsets, sense_numbers");
    // Python truth decides the value, so glosses=0 turns glosses off just as glosses=False does.
    // The member pointer from the table picks the field to write.
    o.*(f->field) = PyObject_IsTrue(item.second.ptr()) == 1;
  }
  return o;
}

// The type is checked before the cast because pybind11 would also convert bytes to std::string. An
// unknown name is a ValueError, a non-string a TypeError.
quorvex::Measure measure_arg(py::handle name) {
  if (!PyUnicode_Check(name.ptr()))
    throw py::type_error("measure must be a str such as 'path' or 'lin'");
  if (auto m = quorvex::parse_measure(name.cast<std::string>())) return *m;
  throw py::value_error("unknown measure " + std::string(py::repr(name)) +
                        ": use path, wup, lch, res, lin or jcn");
}

// The Lemma a sense key names (see Database.lemma_of_sense_key).
LemmaObj lemma_of_key(const HandlePtr &h, py::handle key) {
  const std::string k = word_arg(key, "sense key");
  check_sense_key(k);
  // Taken after the key has been checked, so a malformed key raises ValueError even on a closed
  // database, and a well-formed one raises DatabaseError there.
  quorvex::Database db = h->get();
  std::optional<quorvex::SenseKeyInfo> info;
  // Both results are declared outside the block below so that they survive it: the engine fills
  // them without the GIL, and the exception or the object is made once the GIL is back.
  std::optional<quorvex::Synset> s;
  {
    py::gil_scoped_release nogil;
    info = db.sense_of_key(k);
    // Two steps: the sense index gives the synset's id, then the synset is read from its data
    // file. A key that is not listed skips the second read, and failure of either step ends in
    // NotFound.
    if (info) s = db.synset(info->synset);
  }
  if (!info || !s) throw NotFound("no sense has the key '" + k + "'");
  // Finds which word of the synset the key names. Index 0 stands if no word matches; if several
  // match, the last one wins, since the loop does not stop at a match.
  int index = 0;
  for (std::size_t i = 0; i < s->words.size(); ++i) {
    // Lowered copies are compared, so the words in the returned synset keep their own capitals.
    // Each byte goes through unsigned char because std::tolower is undefined for negative values.
    std::string a = s->words[i].lemma, b = info->lemma;
    for (auto *x : {&a, &b})
      for (char &c : *x)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (a == b) index = static_cast<int>(i);
  }
  // The synset is moved into shared storage here, so this has to stay after the loop that reads
  // its words.
  return LemmaObj{h, std::make_shared<const quorvex::Synset>(std::move(*s)),
                  index};
}

// What `get(db, word, p)` gives for each part of speech p of pos, one
// after the other; the engine runs without the GIL.
template <class Get>
auto over_parts(const HandlePtr &h, py::handle word, py::handle pos, Get get) {
  // The arguments become C++ values and the handle is copied while the GIL is held. The order also
  // sets which error wins: a bad word, then a bad part of speech, then a closed database.
  const std::string w = word_arg(word);
  const std::vector<Pos> parts = pos_list(pos);
  quorvex::Database db = h->get();
  // The result has the type that get returns: a vector of synsets for senses_over_parts, a vector
  // of strings for lemma_names and base_forms. The call inside decltype is not run.
  decltype(get(db, w, Pos::noun)) out;
  // From here to the end get runs without the GIL, so the callable passed in must work on C++
  // values and not touch Python objects.
  py::gil_scoped_release nogil;
  for (Pos p : parts)
    for (auto &item : get(db, w, p)) out.push_back(std::move(item));
  return out;
}

// The strings in order without repeats.
std::vector<std::string> unique(std::vector<std::string> all) {
  // Compares with what has been kept so far, so the first occurrence holds its place: run, ran,
  // run gives run, ran. The cost grows with the square of the length, which suits the short lists
  // of one word's forms.
  std::vector<std::string> out;
  for (auto &s : all)
    if (std::find(out.begin(), out.end(), s) == out.end())
      out.push_back(std::move(s));
  return out;
}

// The senses of word in the parts of speech of pos.
std::vector<quorvex::Synset> senses_over_parts(const HandlePtr &h,
                                               py::handle word,
                                               py::handle pos) {
  return over_parts(h, word, pos,
                    [](quorvex::Database &db, const std::string &w, Pos p) {
                      return db.senses(w, p);
                    });
}

}  // namespace

// Registers Handle as the Python class Database, held by shared_ptr so that synsets and lemmas can
// share it. The methods follow one pattern: check arguments and copy the engine handle with the
// GIL held, call the engine without it, then build Python objects with it held again.
void bind_database(py::module_ &m) {
  py::class_<Handle, HandlePtr>(m, "Database", R"(An open lexical database.

Open one with quorvex.open(). Any number may be open at once, and one may be
used from any number of threads. Words are str (or UTF-8 bytes), matched
case-insensitively, with blanks and underscores alike. A Database is a
context manager; close() releases its files, after which every call, and
every call of its synsets that reads the database, raises DatabaseError.)")
      .def(py::init(&open_db), py::arg("path") = py::none(),
           "Database(path=None)\n\n"
           "Opens the database directory path; None opens the bundled one. "
           "Prefer quorvex.open(), which also finds a database installed "
           "with the package.")
      .def_property_readonly(
          "directory", [](const Handle &h) { return h.directory; },
          "The directory the database was opened from.")
      .def_property_readonly(
          "closed", [](const Handle &h) { return !h.db; },
          "Whether close() was called.")
      .def(
          "close", [](Handle &h) { h.db.reset(); },
          "close() -> None\n\n"
          "Releases the database. Calls running in other threads finish "
          "first; later calls raise DatabaseError.")
      .def("__enter__", [](HandlePtr h) { return h; })
      .def("__exit__",
           [](Handle &h, py::args) {
             // Resetting an empty optional does nothing, so leaving a with block after an explicit
             // close() is harmless.
             h.db.reset();
             // False tells Python not to swallow an exception raised inside the with block.
             return false;
           })
      .def("__repr__",
           [](const Handle &h) {
             return "<quorvex.Database " + h.directory +
                    (h.db ? ">" : " (closed)>");
           })
      .def(
          "synsets",
          [](const HandlePtr &h, py::handle word, py::handle pos) {
            // The search is complete and the GIL is held again by the time this returns, so the
            // list below can be built from Python objects. Each synset is moved into its object,
            // not copied.
            std::vector<quorvex::Synset> found =
                senses_over_parts(h, word, pos);
            py::list out;
            for (auto &s : found) out.append(make_synset(h, std::move(s)));
            return out;
          },
          py::arg("word"), py::arg("pos") = py::none(),
          R"(synsets(word, pos=None) -> list[Synset]

The synsets of word, most frequent sense first, nouns, verbs,
adjectives then adverbs (or only pos: 'n', 'v', 'a', 'r' or a name).
An inflected word is reduced to its base forms: "dogs", "ran", "ice creams".
An empty list when the database does not know the word.)")
      .def(
          "lemmas",
          [](const HandlePtr &h, py::handle word, py::handle pos) {
            std::vector<quorvex::Synset> found =
                senses_over_parts(h, word, pos);
            py::list out;
            for (auto &s : found) {
              // match_word counts from 1 and LemmaObj from 0, so a match_word of 3 gives index 2.
              // Zero means no word was marked as matching, and the first word is taken. It is read
              // here because s is moved from below.
              const int i = s.match_word > 0 ? s.match_word - 1 : 0;
              // A synset without words has nothing for index 0 to name, so it yields no Lemma. The
              // result can then be shorter than that of synsets().
              if (s.words.empty()) continue;
              auto shared =
                  std::make_shared<const quorvex::Synset>(std::move(s));
              out.append(LemmaObj{h, std::move(shared), i});
            }
            return out;
          },
          py::arg("word"), py::arg("pos") = py::none(),
          "lemmas(word, pos=None) -> list[Lemma]\n\n"
          "The Lemma of word (or of its base form) in each of its synsets, in "
          "the order of synsets().")
      .def(
          "lemma_names",
          [](const HandlePtr &h, py::handle word, py::handle pos) {
            // Repeats are dropped across parts of speech: a word indexed as both noun and verb
            // comes back from each search but is listed once, at its first place.
            return unique(
                over_parts(h, word, pos,
                           [](quorvex::Database &db, const std::string &w,
                              Pos p) { return db.lemmas(w, p); }));
          },
          py::arg("word"), py::arg("pos") = py::none(),
          "lemma_names(word, pos=None) -> list[str]\n\n"
          "The index words under which word is listed: the word itself when "
          "indexed, then its indexed base forms, without repeats.")
      .def(
          "base_forms",
          [](const HandlePtr &h, py::handle word, py::handle pos) {
            // Same path as lemma_names, with the engine's base_forms in place of lemmas; a form
            // shared by two parts of speech is again listed once.
            return unique(
                over_parts(h, word, pos,
                           [](quorvex::Database &db, const std::string &w,
                              Pos p) { return db.base_forms(w, p); }));
          },
          py::arg("word"), py::arg("pos") = py::none(),
          "base_forms(word, pos=None) -> list[str]\n\n"
          "The base forms of an inflected word by the exception lists and "
          "ending rules, whether indexed or not; the word itself only when a "
          "rule gives it.")
      .def(
          "parts_of_speech",
          [](const HandlePtr &h, py::handle word) {
            const std::string w = word_arg(word);
            quorvex::Database db = h->get();
            // Filled without the GIL, then turned into letters in a second step. An empty vector
            // gives an empty list, not an error.
            std::vector<Pos> parts;
            {
              py::gil_scoped_release nogil;
              parts = db.parts_of_speech(w);
            }
            std::vector<std::string> out;
            for (Pos p : parts) out.emplace_back(pos_letter(p));
            return out;
          },
          py::arg("word"),
          "parts_of_speech(word) -> list[str]\n\n"
          "The parts of speech ('n', 'v', 'a', 'r') whose index lists word "
          "as given (no base forms).")
      .def(
          "synset_at",
          [](const HandlePtr &h, py::handle pos, long offset) {
            // None is valid for pos_arg but not here: an offset is a position in one part of
            // speech's data file, so without the part of speech it identifies nothing.
            auto p = pos_arg(pos);
            if (!p) throw py::type_error("synset_at() needs a part of speech");
            if (offset < 0)
              throw py::value_error("offset must not be negative");
            quorvex::Database db = h->get();
            std::optional<quorvex::Synset> s;
            {
              py::gil_scoped_release nogil;
              // The engine's answer is kept in an optional and tested after the block, because the
              // NotFound and the synset object are made with the GIL held.
              s = db.synset({*p, offset});
            }
            if (!s)
              throw NotFound("no synset starts at offset " +
                             std::to_string(offset) + " of the " +
                             std::string(quorvex::pos_name(*p)) + " data file");
            return make_synset(h, std::move(*s));
          },
          py::arg("pos"), py::arg("offset"),
          "synset_at(pos, offset) -> Synset\n\n"
          "The synset at offset of the data file of pos (Synset.id gives "
          "both). NotFoundError when no synset starts there.")
      .def("lemma_of_sense_key", &lemma_of_key, py::arg("key"),
           "lemma_of_sense_key(key) -> Lemma\n\n"
           "The Lemma a sense key names (keys match case-insensitively). "
           "ValueError when key does not have the form of a sense key, "
           "NotFoundError when the sense index does not list it.")
      .def(
          "synset_of_sense_key",
          [](const HandlePtr &h, py::handle key) {
            // Does the whole lookup through lemma_of_key, so the checks and errors match, then
            // drops the word index and shares the same synset record.
            LemmaObj l = lemma_of_key(h, key);
            return SynsetObj{l.h, l.s};
          },
          py::arg("key"),
          "synset_of_sense_key(key) -> Synset\n\n"
          "The synset of the sense a sense key names; errors as "
          "lemma_of_sense_key.")
      .def(
          "search_text",
          [](const HandlePtr &h, py::handle word, py::handle pos,
             py::handle search, int sense, bool recursive,
             const py::kwargs &kw) {
            // The arguments are checked before the handle is fetched and the search starts, so a
            // wrong option name is reported without any engine work.
            const std::string w = word_arg(word);
            auto p = pos_arg(pos);
            if (!p)
              throw py::type_error("search_text() needs a part of speech");
            if (!PyUnicode_Check(search.ptr()))
              throw py::type_error("search must be a str such as 'hypernyms'");
            // Turns the search name into the engine's numeric search type; an empty optional means
            // the name is unknown.
            auto type = quorvex::search_type(search.cast<std::string>());
            if (!type)
              throw py::value_error("unknown search " +
                                    std::string(py::repr(search)) +
                                    ": quorvex.search_names() lists them");
            if (sense < 0) throw py::value_error("sense must not be negative");
            const quorvex::TextOptions options = text_options(kw);
            quorvex::Database db = h->get();
            quorvex::TextResult r;
            {
              py::gil_scoped_release nogil;
              // The sign carries the recursive flag: a negative search type asks the engine to
              // follow the relation all the way, as myqx does with -HYPERNYMPTR.
              r = db.search_text(w, *p, recursive ? -*type : *type, sense,
                                 options);
            }
            return text(r.text);
          },
          py::arg("word"), py::arg("pos"), py::arg("search"),
          py::arg("sense") = 0, py::arg("recursive") = false,
          R"(search_text(word, pos, search, sense=0, recursive=False, **display_options) -> str

The library's formatted text of a search, whole.

search is one of quorvex.search_names() ("hypernyms", "antonyms",
"overview", ...); sense 0 takes every sense; recursive follows the relation
all the way (hypernyms, hyponyms, ...). Display options, all bool: glosses
(True), see_also (True), lexfile_names, file_info, frames, offsets,
sense_numbers. An empty string when the word is unknown.)")
      .def(
          "similarity",
          [](const HandlePtr &h, py::handle measure, const SynsetObj &a,
             const SynsetObj &b, bool virtual_root) {
            const quorvex::Measure ms = measure_arg(measure);
            // Synset ids are a part of speech and an offset, which mean something only within one
            // database. The test compares directory strings, so synsets from another Database
            // opened on the same directory string are accepted, even if that one has since been
            // closed.
            const std::string &da = a.h->directory, &db_dir = b.h->directory;
            if (da != h->directory || db_dir != h->directory)
              throw py::value_error("the synsets do not come from " +
                                    h->directory);
            quorvex::Database db = h->get();
            quorvex::Score s;
            {
              py::gil_scoped_release nogil;
              s = db.similarity(ms, a.s->id, b.s->id,
                                {.virtual_root = virtual_root});
            }
            // Both branches are wrapped in py::object because the conditional operator needs one
            // common type. A score that is not ok becomes None, so callers can tell an undefined
            // value from 0.0.
            return s.ok() ? py::object(py::float_(s.value))
                          : py::object(py::none());
          },
          py::arg("measure"), py::arg("a"), py::arg("b"), py::kw_only(),
          py::arg("virtual_root") = false,
          "similarity(measure, a, b, *, virtual_root=False) -> float | None\n\n"
          "A similarity measure by name (quorvex.measure_names(): path, wup, "
          "lch, res, lin, jcn); None when it is undefined for the pair.")
      .def(
          "all_synsets",
          [](const HandlePtr &h, py::handle pos) {
            const std::vector<Pos> parts = pos_list(pos);
            quorvex::Database db = h->get();
            // The synsets are first collected as C++ values and then wrapped, so the GIL is not
            // taken and released for each one. The price is memory: with no pos the whole database
            // is held at once.
            std::vector<quorvex::Synset> all;
            {
              py::gil_scoped_release nogil;
              for (Pos p : parts)
                db.for_each_synset(p, [&](const quorvex::Synset &s) {
                  // Copied, since the callback gets a const reference. It runs without the GIL and
                  // so must not create Python objects; returning true keeps the walk going.
                  all.push_back(s);
                  return true;
                });
            }
            py::list out;
            for (auto &s : all) out.append(make_synset(h, std::move(s)));
            return out;
          },
          py::arg("pos") = py::none(),
          "all_synsets(pos=None) -> list[Synset]\n\n"
          "Every synset (of pos), in file order.");
}

}  // namespace qxpy
