// The handle-based C interface (qx_api.h) over the engine: handles hold a
// Database, results are copied into malloc'd plain structs, and every
// exception is turned into a status before it can cross the interface.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "quorvex/quorvex.hpp"
#include "qx_api.h"

struct qx_db {
  quorvex::Database db;
};

namespace {

using quorvex::Pos;

char *cdup(std::string_view s) {
  char *p = static_cast<char *>(std::malloc(s.size() + 1));
  if (!p) throw std::bad_alloc();
  std::memcpy(p, s.data(), s.size());
  p[s.size()] = '\0';
  return p;
}

template <class T>
T *calloc_array(std::size_t n) {
  if (n == 0) return nullptr;
  T *p = static_cast<T *>(std::calloc(n, sizeof(T)));
  if (!p) throw std::bad_alloc();
  return p;
}

void set_error(char **err, const std::string &msg) {
  if (!err) return;
  *err = static_cast<char *>(std::malloc(msg.size() + 1));
  if (*err) std::memcpy(*err, msg.c_str(), msg.size() + 1);
}

// Runs f, mapping exceptions to statuses and messages.
template <class F>
qx_status guarded(char **err, F &&f) {
  if (err) *err = nullptr;
  try {
    return f();
  } catch (const std::bad_alloc &) {
    set_error(err, "out of memory");
    return QX_NO_MEMORY;
  } catch (const std::invalid_argument &e) {
    set_error(err, e.what());
    return QX_INVALID;
  } catch (const quorvex::DatabaseError &e) {
    set_error(err, e.what());
    return QX_DATABASE;
  } catch (const std::exception &e) {
    set_error(err, e.what());
    return QX_DATABASE;
  }
}

// The part of speech of an int, or std::invalid_argument.
Pos pos_of(int pos) {
  if (pos < 1 || pos > 4)
    throw std::invalid_argument("part of speech out of range: " +
                                std::to_string(pos));
  return static_cast<Pos>(pos);
}

void release_synset(qx_synset &s) {
  std::free(s.lexfile_name);
  for (std::size_t i = 0; i < s.nwords; ++i) {
    std::free(s.words[i].lemma);
    std::free(s.words[i].marker);
  }
  std::free(s.words);
  std::free(s.pointers);
  for (std::size_t i = 0; i < s.nframes; ++i) std::free(s.frames[i].text);
  std::free(s.frames);
  std::free(s.gloss);
  for (std::size_t i = 0; i < s.nexamples; ++i) std::free(s.examples[i]);
  std::free(s.examples);
  std::free(s.head_word);
  s = qx_synset{};
}

// Fills s (zeroed) from src; on failure s holds what was filled so far,
// which release_synset frees.
void fill_synset(qx_synset &s, const quorvex::Synset &src) {
  s.pos = static_cast<int>(src.id.pos);
  s.offset = src.id.offset;
  s.type = src.type;
  s.lexfile = src.lexfile;
  s.lexfile_name = cdup(src.lexfile_name);
  s.gloss = cdup(src.gloss);
  s.head_word = cdup(src.head_word);
  s.words = calloc_array<qx_word>(src.words.size());
  for (const auto &w : src.words) {
    qx_word &d = s.words[s.nwords++];
    d.lexid = w.lexid;
    d.sense_number = w.sense_number;
    d.lemma = cdup(w.lemma);
    d.marker = cdup(w.marker);
  }
  s.pointers = calloc_array<qx_pointer>(src.pointers.size());
  for (const auto &p : src.pointers) {
    qx_pointer &d = s.pointers[s.npointers++];
    std::strncpy(d.symbol, p.symbol.c_str(), sizeof d.symbol - 1);
    d.type = p.type;
    d.pos = static_cast<int>(p.target.pos);
    d.offset = p.target.offset;
    d.source_word = p.source_word;
    d.target_word = p.target_word;
  }
  s.frames = calloc_array<qx_frame>(src.frames.size());
  for (const auto &f : src.frames) {
    qx_frame &d = s.frames[s.nframes++];
    d.number = f.number;
    d.word = f.word;
    d.text = cdup(f.text);
  }
  s.examples = calloc_array<char *>(src.examples.size());
  for (const auto &e : src.examples) s.examples[s.nexamples++] = cdup(e);
}

qx_string_list *string_list(const std::vector<std::string> &items) {
  auto *list =
      static_cast<qx_string_list *>(std::calloc(1, sizeof(qx_string_list)));
  if (!list) throw std::bad_alloc();
  try {
    list->items = calloc_array<char *>(items.size());
    for (const auto &s : items) list->items[list->count++] = cdup(s);
  } catch (...) {
    qx_string_list_free(list);
    throw;
  }
  return list;
}

void release_node(qx_node &n) {
  release_synset(n.synset);
  for (std::size_t i = 0; i < n.ntargets; ++i) release_node(n.targets[i]);
  std::free(n.targets);
  n = qx_node{};
}

void fill_node(qx_node &n, const quorvex::SearchNode &src) {
  n.type = src.type;
  fill_synset(n.synset, src.synset);
  n.targets = calloc_array<qx_node>(src.targets.size());
  for (const auto &t : src.targets) fill_node(n.targets[n.ntargets++], t);
}

bool word_ok(const qx_db *db, const char *word) { return db && word; }

}  // namespace

extern "C" {


qx_db *qx_open(const char *dir, char **err) {
  qx_db *out = nullptr;
  guarded(err, [&] {
    quorvex::Database db = dir ? quorvex::Database::open(std::string(dir))
                               : quorvex::Database::open();
    out = new qx_db{std::move(db)};
    return QX_OK;
  });
  return out;
}

void qx_close(qx_db *db) { delete db; }

const char *qx_directory(const qx_db *db) {
  return db ? db->db.directory().c_str() : nullptr;
}

void qx_free(void *p) { std::free(p); }

qx_status qx_index_entry_get(qx_db *db, const char *word, int pos,
                             qx_index_entry **out, char **err) {
  return guarded(err, [&] {
    if (!out || !word_ok(db, word))
      throw std::invalid_argument("null argument");
    *out = nullptr;
    auto e = db->db.index_entry(word, pos_of(pos));
    if (!e) return QX_NOT_FOUND;
    auto *d =
        static_cast<qx_index_entry *>(std::calloc(1, sizeof(qx_index_entry)));
    if (!d) throw std::bad_alloc();
    try {
      d->word = cdup(e->word);
      d->pos = static_cast<int>(e->pos);
      d->polysemy = e->polysemy;
      d->tagged_senses = e->tagged_senses;
      d->offsets = calloc_array<long>(e->offsets.size());
      for (long o : e->offsets) d->offsets[d->noffsets++] = o;
    } catch (...) {
      qx_index_entry_free(d);
      throw;
    }
    *out = d;
    return QX_OK;
  });
}

void qx_index_entry_free(qx_index_entry *entry) {
  if (!entry) return;
  std::free(entry->word);
  std::free(entry->offsets);
  std::free(entry);
}

qx_status qx_base_forms(qx_db *db, const char *word, int pos,
                        qx_string_list **out, char **err) {
  return guarded(err, [&] {
    if (!out || !word_ok(db, word))
      throw std::invalid_argument("null argument");
    *out = nullptr;
    auto forms = db->db.base_forms(word, pos_of(pos));
    *out = string_list(forms);
    return forms.empty() ? QX_NOT_FOUND : QX_OK;
  });
}

qx_status qx_lemmas(qx_db *db, const char *word, int pos, qx_string_list **out,
                    char **err) {
  return guarded(err, [&] {
    if (!out || !word_ok(db, word))
      throw std::invalid_argument("null argument");
    *out = nullptr;
    auto lemmas = db->db.lemmas(word, pos_of(pos));
    *out = string_list(lemmas);
    return lemmas.empty() ? QX_NOT_FOUND : QX_OK;
  });
}

void qx_string_list_free(qx_string_list *list) {
  if (!list) return;
  for (std::size_t i = 0; i < list->count; ++i) std::free(list->items[i]);
  std::free(list->items);
  std::free(list);
}

qx_status qx_synset_get(qx_db *db, int pos, long offset, qx_synset **out,
                        char **err) {
  return guarded(err, [&] {
    if (!out || !db) throw std::invalid_argument("null argument");
    *out = nullptr;
    auto s = db->db.synset({pos_of(pos), offset});
    if (!s) return QX_NOT_FOUND;
    auto *d = static_cast<qx_synset *>(std::calloc(1, sizeof(qx_synset)));
    if (!d) throw std::bad_alloc();
    try {
      fill_synset(*d, *s);
    } catch (...) {
      qx_synset_free(d);
      throw;
    }
    *out = d;
    return QX_OK;
  });
}

void qx_synset_free(qx_synset *synset) {
  if (!synset) return;
  release_synset(*synset);
  std::free(synset);
}

qx_status qx_senses(qx_db *db, const char *word, int pos, qx_synset_list **out,
                    char **err) {
  return guarded(err, [&] {
    if (!out || !word_ok(db, word))
      throw std::invalid_argument("null argument");
    *out = nullptr;
    auto senses = db->db.senses(word, pos_of(pos));
    auto *list =
        static_cast<qx_synset_list *>(std::calloc(1, sizeof(qx_synset_list)));
    if (!list) throw std::bad_alloc();
    try {
      list->items = calloc_array<qx_synset>(senses.size());
      for (const auto &s : senses) fill_synset(list->items[list->count++], s);
    } catch (...) {
      qx_synset_list_free(list);
      throw;
    }
    *out = list;
    return senses.empty() ? QX_NOT_FOUND : QX_OK;
  });
}

void qx_synset_list_free(qx_synset_list *list) {
  if (!list) return;
  for (std::size_t i = 0; i < list->count; ++i) release_synset(list->items[i]);
  std::free(list->items);
  std::free(list);
}

qx_status qx_search(qx_db *db, const char *word, int pos, int type, int sense,
                    int recursive, qx_tree **out, char **err) {
  return guarded(err, [&] {
    if (!out || !word_ok(db, word))
      throw std::invalid_argument("null argument");
    *out = nullptr;
    auto results =
        db->db.search(word, pos_of(pos), type, sense, recursive != 0);
    std::size_t total = 0;
    for (const auto &r : results) total += r.senses.size();
    auto *tree = static_cast<qx_tree *>(std::calloc(1, sizeof(qx_tree)));
    if (!tree) throw std::bad_alloc();
    try {
      tree->senses = calloc_array<qx_node>(total);
      for (const auto &r : results)
        for (const auto &n : r.senses)
          fill_node(tree->senses[tree->count++], n);
    } catch (...) {
      qx_tree_free(tree);
      throw;
    }
    *out = tree;
    return total == 0 ? QX_NOT_FOUND : QX_OK;
  });
}

void qx_tree_free(qx_tree *tree) {
  if (!tree) return;
  for (std::size_t i = 0; i < tree->count; ++i) release_node(tree->senses[i]);
  std::free(tree->senses);
  std::free(tree);
}

qx_text_options qx_text_defaults(void) {
  qx_text_options o{};
  o.glosses = 1;
  o.see_also = 1;
  return o;
}

qx_status qx_search_text(qx_db *db, const char *word, int pos, int type,
                         int sense, const qx_text_options *options, char **out,
                         char **err) {
  return guarded(err, [&] {
    if (!out || !word_ok(db, word))
      throw std::invalid_argument("null argument");
    *out = nullptr;
    const qx_text_options o = options ? *options : qx_text_defaults();
    quorvex::TextOptions t;
    t.glosses = o.glosses;
    t.see_also = o.see_also;
    t.lexfile_names = o.lexfile_names;
    t.file_info = o.file_info;
    t.frames = o.frames;
    t.offsets = o.offsets;
    t.sense_numbers = o.sense_numbers;
    auto r = db->db.search_text(word, pos_of(pos), type, sense, t);
    *out = cdup(r.text);
    return r.text.empty() ? QX_NOT_FOUND : QX_OK;
  });
}

qx_status qx_sense_key(qx_db *db, const char *word, int pos, int sense,
                       char **out, char **err) {
  return guarded(err, [&] {
    if (!out || !word_ok(db, word))
      throw std::invalid_argument("null argument");
    *out = nullptr;
    auto key = db->db.sense_key(word, pos_of(pos), sense);
    if (!key) return QX_NOT_FOUND;
    *out = cdup(*key);
    return QX_OK;
  });
}

qx_status qx_sense_of_key(qx_db *db, const char *key, int *pos, long *offset,
                          int *sense_number, int *tag_count, char **err) {
  return guarded(err, [&] {
    if (!word_ok(db, key)) throw std::invalid_argument("null argument");
    auto info = db->db.sense_of_key(key);
    if (!info) return QX_NOT_FOUND;
    if (pos) *pos = static_cast<int>(info->synset.pos);
    if (offset) *offset = info->synset.offset;
    if (sense_number) *sense_number = info->sense_number;
    if (tag_count) *tag_count = info->tag_count;
    return QX_OK;
  });
}

qx_status qx_similarity(qx_db *db, const char *measure, int pos1, long offset1,
                        int pos2, long offset2, int virtual_root, double *out,
                        char **err) {
  return guarded(err, [&] {
    if (!db || !measure || !out) throw std::invalid_argument("null argument");
    auto m = quorvex::parse_measure(measure);
    if (!m)
      throw std::invalid_argument(std::string("unknown measure: ") + measure);
    quorvex::MeasureOptions o;
    o.virtual_root = virtual_root != 0;
    auto score = db->db.similarity(*m, {pos_of(pos1), offset1},
                                   {pos_of(pos2), offset2}, o);
    if (!score.ok()) return QX_NOT_FOUND;
    *out = score.value;
    return QX_OK;
  });
}

qx_status qx_depth(qx_db *db, int pos, long offset, int *min_depth,
                   int *max_depth, char **err) {
  return guarded(err, [&] {
    if (!db) throw std::invalid_argument("null argument");
    const quorvex::SynsetId id{pos_of(pos), offset};
    auto lo = db->db.min_depth(id);
    auto hi = db->db.max_depth(id);
    if (!lo || !hi) return QX_NOT_FOUND;
    if (min_depth) *min_depth = *lo;
    if (max_depth) *max_depth = *hi;
    return QX_OK;
  });
}

qx_status qx_hypernym_paths(qx_db *db, int pos, long offset, qx_path_list **out,
                            char **err) {
  return guarded(err, [&] {
    if (!db || !out) throw std::invalid_argument("null argument");
    *out = nullptr;
    auto paths = db->db.hypernym_paths({pos_of(pos), offset});
    auto *list =
        static_cast<qx_path_list *>(std::calloc(1, sizeof(qx_path_list)));
    if (!list) throw std::bad_alloc();
    try {
      list->items = calloc_array<qx_path>(paths.size());
      for (const auto &p : paths) {
        qx_path &d = list->items[list->count++];
        d.offsets = calloc_array<long>(p.size());
        for (const auto &id : p) d.offsets[d.count++] = id.offset;
      }
    } catch (...) {
      qx_path_list_free(list);
      throw;
    }
    *out = list;
    return paths.empty() ? QX_NOT_FOUND : QX_OK;
  });
}

void qx_path_list_free(qx_path_list *list) {
  if (!list) return;
  for (std::size_t i = 0; i < list->count; ++i)
    std::free(list->items[i].offsets);
  std::free(list->items);
  std::free(list);
}

qx_status qx_lemmatize(qx_db *db, const char *text, size_t length,
                       qx_token_list **out, char **err) {
  return guarded(err, [&] {
    if (!db || !out || (!text && length > 0))
      throw std::invalid_argument("null argument");
    *out = nullptr;
    auto tokens = db->db.lemmatize(std::string_view(text ? text : "", length));
    auto *list =
        static_cast<qx_token_list *>(std::calloc(1, sizeof(qx_token_list)));
    if (!list) throw std::bad_alloc();
    try {
      list->items = calloc_array<qx_token>(tokens.size());
      for (const auto &t : tokens) {
        qx_token &d = list->items[list->count++];
        d.text = cdup(t.text);
        d.offset = t.offset;
        d.length = t.length;
        d.lemmas = calloc_array<qx_lemma>(t.lemmas.size());
        for (const auto &[lemma, pos] : t.lemmas) {
          qx_lemma &l = d.lemmas[d.nlemmas++];
          l.lemma = cdup(lemma);
          l.pos = static_cast<int>(pos);
        }
      }
    } catch (...) {
      qx_token_list_free(list);
      throw;
    }
    *out = list;
    return QX_OK;
  });
}

void qx_token_list_free(qx_token_list *list) {
  if (!list) return;
  for (std::size_t i = 0; i < list->count; ++i) {
    qx_token &t = list->items[i];
    std::free(t.text);
    for (std::size_t j = 0; j < t.nlemmas; ++j) std::free(t.lemmas[j].lemma);
    std::free(t.lemmas);
  }
  std::free(list->items);
  std::free(list);
}

}  // extern "C"
