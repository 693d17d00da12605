// JSON output of qx: walks the web of Synset records that findtheinfo_ds
// returns (variants by nextvariant, senses by nextsyn, relations by
// targets) and writes each record with its words, pointers and frames;
// the compound and concordance searches give their own data instead.
#include "json_output.h"

#include <array>
#include <string_view>

#include "database.h"
#include "forms.h"
#include "index_output.h"
#include "index_search.h"
#include "json_writer.h"
#include "owned.h"
#include "vocabulary.h"

namespace qxtool {
namespace {

constexpr std::array<std::string_view, MAXSEARCH + 1> kPointerNames = {
    "",
    "antonym",
    "hypernym",
    "hyponym",
    "entailment",
    "similar",
    "member-holonym",
    "substance-holonym",
    "part-holonym",
    "member-meronym",
    "substance-meronym",
    "part-meronym",
    "meronym",
    "holonym",
    "cause",
    "participle",
    "see-also",
    "pertainym",
    "attribute",
    "verb-group",
    "",
    "",
    "frame",
    "",
    "",
    "",
    "",
    "",
    "",
    ""};

std::string_view pointer_name(int type) {
  if (type < 1 || type > MAXSEARCH || kPointerNames[type].empty())
    return "unknown";
  return kPointerNames[type];
}

const char *lexfile_name(int lexfile) {
  constexpr int count = sizeof lexfiles / sizeof lexfiles[0];
  return lexfile >= 0 && lexfile < count ? lexfiles[lexfile] : nullptr;
}

// The stored gloss carries its own parentheses and ends with its example
// sentences, each '; "..."'; JSON gives the definition and the examples
// apart (without their quotes).
struct Gloss {
  std::string_view definition;
  std::vector<std::string_view> examples;
};

Gloss split_gloss(const char *defn) {
  std::string_view g = defn;
  if (g.size() >= 2 && g.front() == '(' && g.back() == ')')
    g = g.substr(1, g.size() - 2);
  Gloss out;
  // Examples are taken from the end while the text ends in a quoted part
  // that follows "; " (or is the whole text).
  while (g.ends_with('"')) {
    std::size_t open = g.rfind('"', g.size() - 2);
    if (open == std::string_view::npos) break;
    bool first = open == 0;
    bool after_separator = open >= 2 && g.substr(open - 2, 2) == "; ";
    if (!first && !after_separator) break;
    out.examples.insert(out.examples.begin(),
                        g.substr(open + 1, g.size() - open - 2));
    g = g.substr(0, first ? 0 : open - 2);
  }
  out.definition = g;
  return out;
}

// The part of speech of a synset type letter, by the names used
// everywhere in the output; satellites are adjectives.
const char *pos_of_letter(const char *letter) {
  const int pos = letter == nullptr ? 0 : qx::pos_of_letter(letter[0]);
  return pos == 0 ? nullptr : partnames[pos];
}

using qx::free_web;

void write_synset(JsonWriter &w, Synset *s, bool top, int sense,
                  const std::string &key, std::vector<Synset *> targets);

void write_words(JsonWriter &w, Synset *s, bool top) {
  w.key("words").begin_array();
  for (int j = 0; j < s->wordcount; ++j) {
    std::string_view word = s->words[j] != nullptr ? s->words[j] : "";
    std::size_t paren = word.find('(');
    w.begin_object().key("word").value(word.substr(0, paren));
    if (paren != std::string_view::npos) {
      std::string_view marker = word.substr(paren + 1);
      if (marker.ends_with(')')) marker.remove_suffix(1);
      w.key("marker").value(marker);
    }
    w.key("lexid").value(s->lexid[j]);
    // Top-level records carry no sense numbers; targets have them filled.
    w.key("sense").value(top ? getsearchsense(s, j + 1) : s->qxsns[j]);
    w.end_object();
  }
  w.end_array();
}

void write_pointers(JsonWriter &w, const Synset *s) {
  w.key("pointers").begin_array();
  for (int i = 0; i < s->numptrs; ++i) {
    int type = s->ptrtyp[i];
    w.begin_object().key("type").value(pointer_name(type));
    if (type >= 1 && type <= MAXSEARCH && ptrtyp[type] != nullptr)
      w.key("symbol").value(ptrtyp[type]);
    w.key("offset").value(s->ptroff[i]);
    w.key("pos").value(s->ppos[i] >= 1 && s->ppos[i] <= NUMPARTS
                           ? pos_name(s->ppos[i])
                           : nullptr);
    w.key("source").value(s->pfrm[i]).key("target").value(s->pto[i]);
    w.end_object();
  }
  w.end_array();
}

void write_frames(JsonWriter &w, const Synset *s) {
  if (s->numframes <= 0) return;
  constexpr int count = sizeof frametext / sizeof frametext[0];
  w.key("frames").begin_array();
  for (int i = 0; i < s->numframes; ++i) {
    int id = s->frmid[i];
    w.begin_object().key("frame").value(id);
    w.key("text").value(id >= 0 && id < count ? frametext[id] : nullptr);
    w.key("word").value(s->frmto[i]).end_object();
  }
  w.end_array();
}

void write_targets(JsonWriter &w, const std::vector<Synset *> &lists) {
  w.key("targets").begin_array();
  for (Synset *list : lists)
    for (Synset *t = list; t != nullptr; t = t->nextsyn)
      write_synset(w, t, false, 0, "", {});
  w.end_array();
}

// One record and, below it, the records its searched pointers lead to
// (its own targets, then those of the same sense in the other webs of a
// merged search). sense and key are given for the searched word's senses.
void write_synset(JsonWriter &w, Synset *s, bool top, int sense,
                  const std::string &key, std::vector<Synset *> targets) {
  w.begin_object();
  if (sense > 0) w.key("sense").value(sense);
  if (!key.empty()) w.key("key").value(key);
  if (!top) w.key("relation").value(pointer_name(s->resulttype));
  w.key("offset").value(s->fileoff);
  w.key("pos").value(pos_of_letter(s->pos));
  if (s->pos != nullptr && s->pos[0] == 's') w.key("satellite").value(true);
  w.key("lexfile").value(lexfile_name(s->lexfile));
  if (top && s->matchword > 0) w.key("match").value(s->matchword);
  write_words(w, s, top);
  w.key("gloss");
  if (s->defn != nullptr) {
    Gloss g = split_gloss(s->defn);
    w.value(g.definition).key("examples").begin_array();
    for (std::string_view e : g.examples) w.value(e);
    w.end_array();
  } else {
    w.null();
  }
  write_pointers(w, s);
  write_frames(w, s);
  if (s->headword != nullptr)
    w.key("head")
        .begin_object()
        .key("word")
        .value(s->headword)
        .key("lexid")
        .value(static_cast<int>(s->headlexid))
        .end_object();
  targets.insert(targets.begin(), s->targets);
  std::erase(targets, nullptr);
  if (!targets.empty()) write_targets(w, targets);
  w.end_object();
}

// The index entry, from `next` on, that one variant's records come from.
IndexEntry *entry_of(std::vector<IndexPtr> &entries, std::size_t &next,
                     long offset) {
  for (std::size_t i = next; i < entries.size(); ++i) {
    IndexEntry &e = *entries[i];
    for (int k = 0; k < e.numsenses; ++k) {
      if (e.offset[k] != offset) continue;
      next = i + 1;
      return &e;
    }
  }
  return nullptr;
}

int sense_number(const IndexEntry *e, long offset) {
  if (e == nullptr) return 0;
  for (int k = 0; k < e->numsenses; ++k)
    if (e->offset[k] == offset) return k + 1;
  return 0;
}

// The next top-level record: along a variant's list, then to the next
// variant's list.
Synset *next_top(const Synset *r) {
  return r->nextsyn != nullptr ? r->nextsyn : r->nextvariant;
}

// webs holds one result per structured search of the named search; they
// share their top-level records' order, so the others' targets of a sense
// are found by walking them in step with the first.
void write_entries(const Session &s, JsonWriter &w,
                   const std::vector<Synset *> &webs,
                   std::vector<IndexPtr> &entries) {
  w.key("entries").begin_array();
  std::vector<Synset *> others(webs.begin() + 1, webs.end());
  std::size_t next = 0;
  for (Synset *r = webs[0]; r != nullptr;) {
    IndexEntry *e = entry_of(entries, next, r->fileoff);
    w.begin_object().key("lemma").value(e != nullptr ? e->wd : nullptr);
    // The polysemy count, which the familiarity search rates.
    if (e != nullptr) w.key("polysemy").value(e->polycount);
    w.key("senses").begin_array();
    bool list_ends = false;
    while (!list_ends) {
      int n = sense_number(e, r->fileoff);
      std::string key = s.opts.keys && n > 0 ? sense_key_of(*e, n) : "";
      std::vector<Synset *> extra;
      for (Synset *&o : others) {
        extra.push_back(o != nullptr ? o->targets : nullptr);
        if (o != nullptr) o = next_top(o);
      }
      write_synset(w, r, true, n, key, extra);
      list_ends = r->nextsyn == nullptr;
      r = next_top(r);
    }
    w.end_array().end_object();
  }
  w.end_array();
}

bool has_targets(const std::vector<Synset *> &webs) {
  for (Synset *web : webs)
    for (Synset *r = web; r != nullptr; r = next_top(r))
      if (r->targets != nullptr) return true;
  return false;
}

void write_available(JsonWriter &w, const std::string &form, int pos) {
  unsigned mask = searches_defined(form, pos);
  w.key("available").begin_array();
  for (const SearchInfo &info : searches())
    if ((mask & (1u << info.type)) != 0 &&
        (info.type != SIMILARPTR || pos == ADJ))  // as the text lists them
      w.value(info.option);
  w.end_array();
}

// What one named search asks of the structured search: the meronym and
// holonym searches have no pointers of their own, only their three kinds,
// whose targets are merged.
std::vector<int> structured_types(int type) {
  if (type == MERONYMPTR) return {MEMBERMEROPTR, SUBSTANCEMEROPTR, PARTMEROPTR};
  if (type == HOLONYMPTR) return {MEMBERHOLOPTR, SUBSTANCEHOLOPTR, PARTHOLOPTR};
  return {type};
}

// A relation search finds something only where a sense has targets; the
// other searches list the senses.
bool is_relation(int type) {
  return type >= ANTONYMPTR && type <= VERBGROUPPTR;
}

struct ResultSpec {
  int type;  // the named search
  int pos;
  Form form;
  const std::string *typed;
  int sense;
};

void begin_result(Session &s, JsonWriter &w, const ResultSpec &r) {
  w.begin_object();
  w.key("search").value(search_info(r.type)->option);
  w.key("recursive").value(s.signed_type(r.type) < 0);
  w.key("pos").value(pos_name(r.pos)).key("form").value(r.form.text);
  if (r.form.base) w.key("base_form_of").value(*r.typed);
  if (r.sense != 0) w.key("sense").value(r.sense);
}

// The compounds of the form: the index words that hold it as a part.
void write_compounds(Session &s, JsonWriter &w, const ResultSpec &r) {
  std::vector<std::string> found = compounds_of(r.form.text, r.pos);
  if (found.empty()) return;
  begin_result(s, w, r);
  w.key("compounds").begin_array();
  for (const std::string &c : found) w.value(c);
  w.end_array().end_object();
  s.found = true;
}

// The concordance search's message, as the text search gives it.
void write_concordance(Session &s, JsonWriter &w, const ResultSpec &r) {
  std::string text = text_search(r.form.text, r.pos, CONCORDSEARCH, 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  if (text.empty()) return;
  begin_result(s, w, r);
  w.key("message").value(text).end_object();
  s.found = true;
}

// One result object; nothing when the search finds nothing.
void write_result(Session &s, JsonWriter &w, const ResultSpec &r) {
  if (r.type == GREPSEARCH) return write_compounds(s, w, r);
  if (r.type == CONCORDSEARCH) return write_concordance(s, w, r);
  std::vector<IndexPtr> entries = index_entries(r.form.text, r.pos);
  std::vector<Synset *> webs;
  for (int type : structured_types(r.type))
    webs.push_back(
        structured_search(r.form.text, r.pos, s.signed_type(type), r.sense));
  bool found =
      webs[0] != nullptr && (!is_relation(r.type) || has_targets(webs));
  if (found) {
    begin_result(s, w, r);
    write_entries(s, w, webs, entries);
    if (s.opts.searches.empty()) write_available(w, r.form.text, r.pos);
    w.end_object();
    s.found = true;
  }
  for (Synset *web : webs) free_web(web);
}

void finish(Session &s, JsonWriter &w) {
  if (s.interrupted) w.key("interrupted").value(true);
  w.end_object();
  std::fputs(w.text().c_str(), s.out);
  std::fputc('\n', s.out);
  s.wrote = true;
}

}  // namespace

void json_word(Session &s, const std::string &typed) {
  std::string word = normalize_word(typed);
  FormsByPos forms;
  for (int pos = 1; pos <= NUMPARTS; ++pos)
    if (s.opts.selects_pos(pos)) forms[pos] = forms_in(word, pos);
  JsonWriter w;
  w.begin_object().key("word").value(typed);
  if (!senses_in_range(s, word.empty() ? typed : word, forms)) {
    w.key("found").value(false).key("error").value(s.refusal);
    finish(s, w);
    return;
  }
  if (no_forms(forms)) {
    w.key("found").value(false).key("suggestions").begin_array();
    for (const std::string &near : suggestions(word, s.opts.pos_mask))
      w.value(near);
    w.end_array();
    finish(s, w);
    return;
  }
  w.key("results").begin_array();
  for (int type : s.word_searches()) {
    for (int pos = 1; pos <= NUMPARTS; ++pos) {
      // As in the text: compounds of the word as typed in every part of
      // speech selected, the concordance once, the rest per form.
      if (type == GREPSEARCH && s.opts.selects_pos(pos)) {
        write_result(s, w, {type, pos, {word, false}, &word, 0});
      } else if (type == CONCORDSEARCH && !forms[pos].empty()) {
        write_result(s, w, {type, pos, {word, false}, &word, 0});
        break;
      } else if (type != GREPSEARCH && type != CONCORDSEARCH) {
        for (const Form &f : forms[pos])
          write_result(s, w, {type, pos, f, &word, s.opts.sense});
      }
    }
    if (s.check_interrupt()) break;
  }
  w.end_array();
  finish(s, w);
}

void json_sense_key(Session &s, const std::string &key) {
  JsonWriter w;
  w.begin_object().key("sense_key").value(key);
  KeySense ks;
  bool found = resolve_sense_key(key, ks);
  w.key("found").value(found);
  if (found) {
    s.found = true;
    w.key("pos").value(pos_name(ks.pos)).key("lemma").value(ks.lemma);
    w.key("sense").value(ks.sense);
    w.key("synset");
    write_synset(w, ks.synset.get(), true, ks.sense, "", {});
    w.key("results").begin_array();
    for (int type : s.opts.searches) {
      write_result(s, w,
                   {type, ks.pos, {ks.lemma, false}, &ks.lemma, ks.sense});
      if (s.check_interrupt()) break;
    }
    w.end_array();
  }
  finish(s, w);
}

}  // namespace qxtool
