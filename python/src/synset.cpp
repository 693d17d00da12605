// Synset and Lemma: immutable views of one database record, with every
// relation by name, the hierarchy measures and value equality. Each keeps
// its database open; after Database.close() calls that read the database
// raise DatabaseError, while what is already read stays readable.
#include <pybind11/stl.h>

#include <algorithm>
#include <map>

#include "binding.h"

namespace qxpy {
namespace {

using quorvex::Measure;
using quorvex::MeasureOptions;
using quorvex::SynsetId;

// The relations that pointers carry, by method name and search type.
struct Relation {
  // The Python method name, registered under the same spelling on both Synset and Lemma.
  const char *method;
  // Matched by equality against the type of each stored pointer, so the numbers need not be
  // contiguous: 11 is followed by 14.
  int type;
  // A docstring fragment spliced in after "The synsets of its " and "The lemmas of its ", so it
  // has to read as a phrase in that place.
  const char *what;
};
// Each row becomes two methods in the second loop of bind_synset, one per class. Adding a row
// therefore extends Synset and Lemma together.
constexpr Relation kRelations[] = {
    {"antonyms", 1, "opposites"},
    {"hypernyms", 2, "more general synsets"},
    {"hyponyms", 3, "more specific synsets"},
    {"entailments", 4, "what doing this entails (verbs)"},
    {"similar", 5, "similar adjectives (satellites and their head)"},
    {"member_holonyms", 6, "groups this is a member of"},
    {"substance_holonyms", 7, "what this is a substance of"},
    {"part_holonyms", 8, "wholes this is a part of"},
    {"member_meronyms", 9, "members of this group"},
    {"substance_meronyms", 10, "substances this is made of"},
    {"part_meronyms", 11, "parts of this"},
    {"causes", 14, "what this causes (verbs)"},
    {"participles", 15, "the verb an adjective is a participle of"},
    {"also", 16, "related entries to see also"},
    {"pertainyms", 17, "what an adjective or adverb pertains to"},
    {"attributes", 18, "attributes and the adjectives that are their values"},
    {"verb_groups", 19, "verbs of similar sense"},
};

// The result runs parallel to ids: out[i] belongs to ids[i] and is empty when the database has no
// such record. lemma_relation and hypernym_paths index it by position, so missing records must
// stay as gaps here and be dropped by the callers.
std::vector<std::optional<quorvex::Synset>> fetch(
    const HandlePtr &h, const std::vector<SynsetId> &ids) {
  // The handle is read while the GIL is still held. The loop after it then works on this local and
  // touches no Python object, which is what allows the lock to be released.
  quorvex::Database db = h->get();
  py::gil_scoped_release nogil;
  std::vector<std::optional<quorvex::Synset>> out;
  out.reserve(ids.size());
  for (const SynsetId &id : ids) out.push_back(db.synset(id));
  return out;
}

// Accepts two different handles as long as their directory strings are equal, so synsets from two
// openings of one database can be combined. Callers here ignore the returned reference and call it
// for the ValueError.
const SynsetObj &same_db(const SynsetObj &a, const SynsetObj &b) {
  if (a.h != b.h && a.h->directory != b.h->directory)
    throw py::value_error("the synsets come from different databases (" +
                          a.h->directory + ", " + b.h->directory + ")");
  return b;
}

// Tests presence and not value, so a depth or distance of 0 becomes the int 0 and not None. Both
// branches are wrapped in py::object to give the conditional a single type.
py::object optional_int(std::optional<int> v) {
  return v ? py::object(py::int_(*v)) : py::object(py::none());
}

// Shared body of the six similarity methods. The query runs on a's database for both ids, and a
// score that is not ok() becomes None instead of an exception.
py::object score(const SynsetObj &a, const SynsetObj &b, Measure m,
                 bool virtual_root) {
  // Has to come first: an id is just a part of speech and an offset, so an id from another
  // database could name an unrelated record in this one.
  same_db(a, b);
  quorvex::Database db = a.h->get();
  quorvex::Score s;
  {
    // The block ends the release before the return statement, because creating a Python float
    // needs the GIL again.
    py::gil_scoped_release nogil;
    s = db.similarity(m, a.s->id, b.s->id, {.virtual_root = virtual_root});
  }
  return s.ok() ? py::object(py::float_(s.value)) : py::object(py::none());
}

// Changes ASCII letters only, for example 'D' (68) to 68 - 65 + 97 = 100, 'd'. Bytes of multi-byte
// UTF-8 characters lie outside 'A' to 'Z' and pass through unchanged, whatever the locale.
std::string lower(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The sense-index line of a lemma; std::nullopt without one.
std::optional<quorvex::SenseKeyInfo> sense_info(const LemmaObj &l) {
  quorvex::Database db = l.h->get();
  // at() throws for an index outside the synset's words. The word is folded once here and each
  // index entry is folded in the loop, so the match ignores ASCII case.
  const std::string want = lower(l.s->words.at(l.index).lemma);
  py::gil_scoped_release nogil;
  // The first entry with the same folded word wins. Its data is copied into the returned optional,
  // so it outlives the temporary list being walked.
  for (auto &info : db.sense_keys(l.s->id))
    if (lower(info.lemma) == want) return info;
  return std::nullopt;
}

// Keeps only pointers that run from this word to a particular word. Pointer word numbers start at
// 1, while LemmaObj::index starts at 0: for index 0 a pointer needs source_word 1, and its
// target_word 2 is stored as index 1. Duplicate targets are kept, since two pointers may lead to
// different words of one synset.
py::list lemma_relation(const LemmaObj &l, int type) {
  std::vector<SynsetId> ids;
  std::vector<int> words;
  for (const auto &p : l.s->pointers)
    if (p.type == type && p.source_word == l.index + 1 && p.target_word > 0) {
      // ids and words grow together, so that words[i] still names the wanted word once ids[i] has
      // been fetched.
      ids.push_back(p.target);
      words.push_back(p.target_word - 1);
    }
  auto got = fetch(l.h, ids);
  py::list out;
  // Skips targets without a record and word indexes past the end of the fetched synset, so every
  // lemma built here has a valid index.
  for (std::size_t i = 0; i < got.size(); ++i)
    if (got[i] && words[i] < static_cast<int>(got[i]->words.size()))
      out.append(LemmaObj{
          l.h, std::make_shared<const quorvex::Synset>(std::move(*got[i])),
          words[i]});
  return out;
}

// Looks at the pointer type alone and ignores source_word, so links of single words count as well
// as links of the whole synset. That can reach one target repeatedly; the linear search keeps the
// first occurrence and the stored order, turning targets A, B, A into A, B.
py::list synset_relation(const SynsetObj &s, int type) {
  std::vector<SynsetId> ids;
  for (const auto &p : s.s->pointers)
    if (p.type == type &&
        std::find(ids.begin(), ids.end(), p.target) == ids.end())
      ids.push_back(p.target);
  return synset_list(s.h, ids);
}

std::string synset_repr(const SynsetObj &o) {
  std::string r = "<Synset ";
  r += o.s->type;
  r += ' ' + std::to_string(o.s->id.offset) + ' ';
  // The separator goes before every word except the first, so a single word gets no comma.
  for (std::size_t i = 0; i < o.s->words.size(); ++i)
    r += (i ? ", " : "") + o.s->words[i].lemma;
  std::string g = o.s->gloss;
  // Lengths are in bytes. A gloss of up to 60 bytes is shown whole; a longer one is cut to at most
  // 57 bytes plus the three dots. Because the size exceeds 60, g[57] is always a valid position.
  if (g.size() > 60) {
    std::size_t cut = 57;
    // Continuation bytes have the form 10xxxxxx. If a three-byte character fills bytes 55 to 57,
    // cut moves from 57 to 55 and the whole character is dropped.
    while (cut > 0 && (static_cast<unsigned char>(g[cut]) & 0xC0) == 0x80)
      --cut;  // not inside a UTF-8 sequence
    g = g.substr(0, cut) + "...";
  }
  return r + ": " + g + ">";
}

// Built from directory, part of speech and offset, the same things synset_eq compares, so equal
// synsets hash alike even through different handles. A change to one function needs the matching
// change in the other.
std::size_t synset_hash(const SynsetObj &o) {
  return std::hash<std::string>{}(o.h->directory) * 31 +
         static_cast<std::size_t>(o.s->id.pos) * 1000003u +
         static_cast<std::size_t>(o.s->id.offset);
}

// Identity is the id plus the database directory; the words and gloss are not compared. Equal
// handles skip the string comparison.
bool synset_eq(const SynsetObj &a, const SynsetObj &b) {
  return a.s->id == b.s->id && (a.h == b.h || a.h->directory == b.h->directory);
}

}  // namespace

// Moves the record into a shared const object. Lemmas made from the synset hold the same pointer,
// so the record lives as long as any of them and cannot change under the others.
SynsetObj make_synset(const HandlePtr &h, quorvex::Synset s) {
  return SynsetObj{h, std::make_shared<const quorvex::Synset>(std::move(s))};
}

// Keeps the order of ids but leaves out those without a record, so the list can be shorter than
// the input. Call it with the GIL held: fetch releases the lock itself and has it back before the
// list is filled.
py::list synset_list(const HandlePtr &h, const std::vector<SynsetId> &ids) {
  py::list out;
  for (auto &s : fetch(h, ids))
    if (s) out.append(make_synset(h, std::move(*s)));
  return out;
}

// Both class objects are created before any method is added, because the loop over kRelations near
// the end fills the two of them side by side.
void bind_synset(py::module_ &m) {
  py::class_<SynsetObj> synset(
      m, "Synset", R"(A set of synonyms: one sense shared by its words.

Synsets are values: two are equal when they name the same record of the
same database directory, and they hash accordingly. A synset keeps its
database open; after Database.close() the calls that read the database
raise DatabaseError.)");
  py::class_<LemmaObj> lemma(
      m, "Lemma", R"(One word of a synset: the word in one of its senses.

Lemmas are values (equal when word and synset are) and carry the word-level
relations: antonyms(), pertainyms(), participles() and the others when the
database links the word rather than the whole synset.)");

  synset
      .def_property_readonly(
          "pos", [](const SynsetObj &o) { return std::string(1, o.s->type); },
          "The synset type: 'n', 'v', 'a', 's' (adjective satellite) or 'r'.")
      .def_property_readonly(
          "offset", [](const SynsetObj &o) { return o.s->id.offset; },
          "The byte offset of the synset in its data file (its identity "
          "with pos).")
      .def_property_readonly(
          "id",
          [](const SynsetObj &o) {
            // The letter is derived from id.pos, whereas the pos property returns the type
            // character of the record.
            return py::make_tuple(pos_letter(o.s->id.pos), o.s->id.offset);
          },
          "(part of speech letter, offset): what Database.synset_at takes.")
      .def_property_readonly(
          "lexfile", [](const SynsetObj &o) { return text(o.s->lexfile_name); },
          "The name of the lexicographer file, such as 'noun.animal'.")
      .def_property_readonly(
          "lexfile_number", [](const SynsetObj &o) { return o.s->lexfile; },
          "The number of the lexicographer file.")
      .def_property_readonly(
          "lemmas",
          [](const SynsetObj &o) {
            py::list out;
            // Every lemma shares this synset's record and handle and differs only in its index, so
            // nothing is copied or read from the database.
            for (std::size_t i = 0; i < o.s->words.size(); ++i)
              out.append(LemmaObj{o.h, o.s, static_cast<int>(i)});
            return out;
          },
          "The words of the synset as Lemma objects, in the database's order.")
      .def_property_readonly(
          "words",
          [](const SynsetObj &o) {
            py::list out;
            for (const auto &w : o.s->words) out.append(text(w.lemma));
            return out;
          },
          "The words as strings, as stored ('_' between the words of a "
          "collocation).")
      .def_property_readonly(
          "gloss", [](const SynsetObj &o) { return text(o.s->gloss); },
          "The definition, without the examples.")
      .def_property_readonly(
          "examples",
          [](const SynsetObj &o) {
            py::list out;
            for (const auto &e : o.s->examples) out.append(text(e));
            return out;
          },
          "The example phrases of the gloss.")
      .def_property_readonly(
          "frames",
          [](const SynsetObj &o) {
            py::list out;
            for (const auto &f : o.s->frames) {
              py::object word = py::none();
              // Frame word numbers start at 1, so word 2 is words[1]. The bounds are tested before
              // indexing, and word 0 leaves the None set above.
              if (f.word > 0 && f.word <= static_cast<int>(o.s->words.size()))
                word = text(o.s->words[f.word - 1].lemma);
              out.append(py::make_tuple(f.number, text(f.text), word));
            }
            return out;
          },
          "Verb frames as (number, text, word): word is None when the frame "
          "applies to every word.")
      .def(
          "hypernym_paths",
          [](const SynsetObj &o, bool virtual_root) {
            // Works in two passes: the database first returns paths of ids, then all distinct ids
            // are fetched in one call and the paths are rebuilt from those objects. A synset lying
            // on several paths is thus read once and appears as the same Python object in each.
            quorvex::Database db = o.h->get();
            std::vector<std::vector<SynsetId>> paths;
            {
              py::gil_scoped_release nogil;
              paths =
                  db.hypernym_paths(o.s->id, {.virtual_root = virtual_root});
            }
            // Flattening, sorting and removing neighbouring duplicates gives each id once. Paths
            // 1, 2, 5 and 1, 3, 5 yield 1, 2, 3, 5. The sort is required, since std::unique only
            // removes adjacent equals.
            std::vector<SynsetId> ids;
            for (const auto &p : paths)
              ids.insert(ids.end(), p.begin(), p.end());
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            auto got = fetch(o.h, ids);
            std::map<SynsetId, py::object> by_id;
            // ids and got are parallel. Moving the record out is fine because each id occurs once
            // in ids; an id without a record is kept as None.
            for (std::size_t i = 0; i < ids.size(); ++i)
              by_id[ids[i]] =
                  got[i] ? py::cast(make_synset(o.h, std::move(*got[i])))
                         : py::object(py::none());
            py::list out;
            for (const auto &p : paths) {
              py::list path;
              // Every id of a path is already a key, because the map was built from the same
              // paths, so operator[] adds nothing. Entries that are None are skipped, which
              // shortens the path without leaving a hole.
              for (const auto &id : p)
                if (!by_id[id].is_none()) path.append(by_id[id]);
              out.append(path);
            }
            return out;
          },
          py::kw_only(), py::arg("virtual_root") = false,
          "hypernym_paths(*, virtual_root=False) -> list[list[Synset]]\n\n"
          "Every path of hypernyms from a root down to this synset (root "
          "first). With virtual_root the virtual root itself is left out of "
          "the paths.")
      .def(
          "min_depth",
          [](const SynsetObj &o, bool virtual_root) {
            // The depth and distance methods share one pattern: take the database under the GIL,
            // release it for the graph walk alone, then take it back to build the Python result.
            quorvex::Database db = o.h->get();
            // Optional so that "no root reachable" stays distinct from depth 0, which is the
            // answer for a root.
            std::optional<int> d;
            {
              py::gil_scoped_release nogil;
              d = db.min_depth(o.s->id, {.virtual_root = virtual_root});
            }
            return optional_int(d);
          },
          py::kw_only(), py::arg("virtual_root") = false,
          "min_depth(*, virtual_root=False) -> int | None\n\n"
          "Links on the shortest path up to a root (0 for a root); None when "
          "no root is reachable.")
      .def(
          "max_depth",
          [](const SynsetObj &o, bool virtual_root) {
            quorvex::Database db = o.h->get();
            std::optional<int> d;
            {
              py::gil_scoped_release nogil;
              d = db.max_depth(o.s->id, {.virtual_root = virtual_root});
            }
            return optional_int(d);
          },
          py::kw_only(), py::arg("virtual_root") = false,
          "max_depth(*, virtual_root=False) -> int | None\n\n"
          "Links on the longest path up to a root; None when no root is "
          "reachable.")
      .def(
          "lowest_common_hypernyms",
          [](const SynsetObj &o, const SynsetObj &other, bool virtual_root) {
            // Checked before any lookup, since the other synset's id is resolved in this synset's
            // database.
            same_db(o, other);
            quorvex::Database db = o.h->get();
            std::vector<SynsetId> ids;
            {
              py::gil_scoped_release nogil;
              ids = db.lowest_common_hypernyms(o.s->id, other.s->id,
                                               {.virtual_root = virtual_root});
            }
            // The results carry the handle of the synset the method was called on, not that of
            // other.
            return synset_list(o.h, ids);
          },
          py::arg("other"), py::kw_only(), py::arg("virtual_root") = false,
          "lowest_common_hypernyms(other, *, virtual_root=False) -> "
          "list[Synset]\n\n"
          "The deepest hypernyms shared with other (all of them when several "
          "tie); empty when there is none.")
      .def(
          "shortest_path_distance",
          [](const SynsetObj &o, const SynsetObj &other, bool virtual_root) {
            // Same precondition as above: both ids must refer to one database directory for the
            // distance to mean anything.
            same_db(o, other);
            quorvex::Database db = o.h->get();
            std::optional<int> d;
            {
              py::gil_scoped_release nogil;
              d = db.shortest_path_length(o.s->id, other.s->id,
                                          {.virtual_root = virtual_root});
            }
            return optional_int(d);
          },
          py::arg("other"), py::kw_only(), py::arg("virtual_root") = false,
          "shortest_path_distance(other, *, virtual_root=False) -> int | "
          "None\n\n"
          "Links on the shortest path to other through a common hypernym; "
          "None when there is none.")
      .def(
          "information_content",
          [](const SynsetObj &o) {
            quorvex::Database db = o.h->get();
            // Stays empty when the value is undefined; a computed 0.0 is still returned as a
            // float, because the test below is on presence.
            std::optional<double> ic;
            {
              py::gil_scoped_release nogil;
              ic = db.information_content(o.s->id);
            }
            return ic ? py::object(py::float_(*ic)) : py::object(py::none());
          },
          "information_content() -> float | None\n\n"
          "The information content from the database's tagged counts "
          "(add-one smoothing); None when undefined.");

  // Method name, measure and the docstring line for it. All rows share score(), so they agree on
  // the arguments, on the ValueError for different databases and on returning None.
  constexpr struct {
    const char *method;
    Measure measure;
    const char *doc;
  } measures[] = {
      {"path_similarity", Measure::path,
       "1 / (1 + shortest path length) to other"},
      {"wup_similarity", Measure::wu_palmer,
       "Wu-Palmer: depth of the lowest common hypernym against the depths of "
       "both"},
      {"lch_similarity", Measure::leacock_chodorow,
       "Leacock-Chodorow: -log(path length / (2 * deepest depth))"},
      {"res_similarity", Measure::resnik,
       "Resnik: information content of the most informative common hypernym"},
      {"lin_similarity", Measure::lin,
       "Lin: 2 IC(common hypernym) / (IC(self) + IC(other))"},
      {"jcn_similarity", Measure::jiang_conrath,
       "Jiang-Conrath: 1 / (IC(self) + IC(other) - 2 IC(common hypernym))"},
  };
  for (const auto &ms : measures) {
    // Copied so that the lambda can capture it by value. The table is local to this function and
    // is gone by the time Python calls the method.
    const Measure measure = ms.measure;
    // The docstring is a temporary that ends with this statement; pybind11 copies the text during
    // def, so passing c_str() is enough.
    synset.def(
        ms.method,
        [measure](const SynsetObj &o, const SynsetObj &other,
                  bool virtual_root) {
          return score(o, other, measure, virtual_root);
        },
        py::arg("other"), py::kw_only(), py::arg("virtual_root") = false,
        (std::string(ms.method) +
         "(other, *, virtual_root=False) -> float | None\n\n" + ms.doc +
         ".\n\nA float; None when the synsets have no common hypernym, "
         "differ in part of speech, or an information content is undefined. "
         "docs/similarity.md gives the definitions.")
            .c_str());
  }

  for (const Relation &r : kRelations) {
    // Captured by value in both lambdas below, which gives each registered method its own relation
    // number.
    const int type = r.type;
    // The synset version accepts a link from any word and returns each target synset once.
    synset.def(
        r.method,
        [type](const SynsetObj &o) { return synset_relation(o, type); },
        (std::string(r.method) + "() -> list[Synset]\n\nThe synsets of its " +
         r.what + " (links of the whole synset and of any of its words).")
            .c_str());
    // The lemma version has the same name but is narrower: it needs a link from this very word to
    // a specific word, so it can be empty where the synset's method is not.
    lemma.def(
        r.method, [type](const LemmaObj &o) { return lemma_relation(o, type); },
        (std::string(r.method) + "() -> list[Lemma]\n\nThe lemmas of its " +
         r.what + " that the database links to this word.")
            .c_str());
  }

  // is_operator makes a comparison with an unrelated type return NotImplemented instead of raising
  // TypeError, so synset == "x" is simply False. pybind11 marks a class that defines __eq__
  // without __hash__ as unhashable, so the two definitions belong together.
  synset.def("__eq__", &synset_eq, py::is_operator())
      .def(
          "__ne__",
          [](const SynsetObj &a, const SynsetObj &b) {
            return !synset_eq(a, b);
          },
          py::is_operator())
      .def(
          "__lt__",
          [](const SynsetObj &a, const SynsetObj &b) {
            // Orders by id alone; the directory plays no part. This is what lets Python's sorted()
            // work on synsets.
            return a.s->id < b.s->id;
          },
          py::is_operator())
      .def("__hash__", &synset_hash)
      .def("__repr__", &synset_repr);

  lemma
      .def_property_readonly(
          "name",
          [](const LemmaObj &l) { return text(l.s->words.at(l.index).lemma); },
          "The word as stored: case kept, '_' between the words of a "
          "collocation.")
      .def_property_readonly(
          "synset",
          [](const LemmaObj &l) {
            // Reuses the lemma's record and handle, so it needs no database read and compares
            // equal to the synset the lemma came from.
            return SynsetObj{l.h, l.s};
          },
          "The synset this lemma belongs to.")
      .def_property_readonly(
          "pos", [](const LemmaObj &l) { return std::string(1, l.s->type); },
          "The synset type of its synset ('n', 'v', 'a', 's', 'r').")
      .def_property_readonly(
          "sense_number",
          [](const LemmaObj &l) { return l.s->words.at(l.index).sense_number; },
          "The sense number of the word for this synset (1 the most "
          "frequent); 0 when unknown.")
      .def_property_readonly(
          "lexid",
          [](const LemmaObj &l) { return l.s->words.at(l.index).lexid; },
          "The lexicographer id that tells apart equal words of one file.")
      .def_property_readonly(
          "marker",
          [](const LemmaObj &l) { return l.s->words.at(l.index).marker; },
          "Adjective position marker: '', '(a)', '(p)' or '(ip)'.")
      .def_property_readonly(
          "key",
          [](const LemmaObj &l) {
            // Searches the sense index on each access and caches nothing, so unlike name or lexid
            // it needs the database to be open.
            auto info = sense_info(l);
            return info ? py::object(text(info->key)) : py::object(py::none());
          },
          "The sense key of this word in this synset; None when the sense "
          "index does not list it.")
      .def(
          "count",
          [](const LemmaObj &l) {
            // Makes the same lookup as key; a word missing from the index counts as 0.
            auto info = sense_info(l);
            return info ? info->tag_count : 0;
          },
          "count() -> int\n\n"
          "How often this sense was seen in tagged text (0 when unknown).")
      .def_property_readonly(
          "frames",
          [](const LemmaObj &l) {
            py::list out;
            for (const auto &f : l.s->frames)
              if (f.word == 0 || f.word == l.index + 1)
                out.append(text(f.text));
            return out;
          },
          "The texts of the verb frames that apply to this word.")
      .def(
          "__eq__",
          [](const LemmaObj &a, const LemmaObj &b) {
            // The index is compared first, as the cheap test. The braces build temporary SynsetObj
            // values so that synset equality is defined in one place.
            return a.index == b.index && synset_eq({a.h, a.s}, {b.h, b.s});
          },
          py::is_operator())
      .def(
          "__ne__",
          [](const LemmaObj &a, const LemmaObj &b) {
            return !(a.index == b.index && synset_eq({a.h, a.s}, {b.h, b.s}));
          },
          py::is_operator())
      .def("__hash__",
           [](const LemmaObj &l) {
             // Extends the synset hash with the word index, in step with __eq__, so words of one
             // synset normally land on different values.
             return synset_hash({l.h, l.s}) * 131 +
                    static_cast<std::size_t>(l.index);
           })
      .def("__repr__", [](const LemmaObj &l) {
        const auto &w = l.s->words.at(l.index);
        return "<Lemma " + w.lemma + " of " + std::string(1, l.s->type) + " " +
               std::to_string(l.s->id.offset) + ", sense " +
               std::to_string(w.sense_number) + ">";
      });
}

}  // namespace qxpy
