// The engine's lookups and searches (quorvex.hpp): each runs the library's
// own functions in this thread's session and returns owned copies.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "dbfiles.h"
#include "engine.h"
#include "owned.h"
#include "qxinternal.h"
#include "search_text.h"

namespace quorvex {

using qx::engine::call;
using qx::engine::pos_number;
using qx::engine::written_form;

namespace {

// Fills the sense number of every word of rec that has none yet.
void number_words(::Synset *rec) {
  // Words are numbered from 1 for getsearchsense but stored from 0 in qxsns, so word j belongs to
  // slot j - 1. A slot that is not 0 already holds its number and is left alone.
  for (int j = 1; j <= rec->wordcount; ++j)
    if (rec->qxsns[j - 1] == 0) rec->qxsns[j - 1] = getsearchsense(rec, j);
}

quorvex::Synset owned(::Synset *rec) {
  // The numbers must be filled in before the copy, because to_synset takes a const record and the
  // copy is what the caller keeps.
  number_words(rec);
  return qx::engine::to_synset(*rec);
}

// Copies a list linked by nextsyn and, by recursion, the targets below each synset, so the
// recursion goes as deep as the search tree. It does not follow nextvariant; search walks that
// chain itself. A null list gives an empty vector, which ends the recursion.
std::vector<SearchNode> nodes_of(::Synset *list) {
  std::vector<SearchNode> out;
  for (::Synset *s = list; s; s = s->nextsyn) {
    SearchNode node;
    node.type = s->resulttype;
    node.synset = owned(s);
    node.targets = nodes_of(s->targets);
    out.push_back(std::move(node));
  }
  return out;
}

// morphstr is an iteration: the first call passes the word, later calls pass null to go on with
// it, and null ends it. Repeated forms are dropped and the order of first appearance is kept.
std::vector<std::string> collect_base_forms(const std::string &w, int pos) {
  std::vector<std::string> out;
  for (char *b = morphstr(w.c_str(), pos); b; b = morphstr(nullptr, pos))
    if (std::find(out.begin(), out.end(), b) == out.end()) out.emplace_back(b);
  return out;
}

// The word itself comes first when it is indexed, then those base forms that are indexed too. What
// is returned is the index's own spelling (wd), so two forms that lead to the same entry give one
// lemma.
std::vector<std::string> collect_lemmas(const std::string &w, int pos) {
  std::vector<std::string> out;
  if (w.empty()) return out;
  if (qx::IndexPtr idx{index_lookup(w.c_str(), pos)}) out.push_back(idx->wd);
  // The base forms are collected completely before the first one is looked up, so no index_lookup
  // of this loop runs in the middle of morphstr's iteration.
  for (const std::string &b : collect_base_forms(w, pos)) {
    qx::IndexPtr idx{index_lookup(b.c_str(), pos)};
    if (idx && std::find(out.begin(), out.end(), idx->wd) == out.end())
      out.emplace_back(idx->wd);
  }
  return out;
}

// The cancellation test of the text search running on this thread.
thread_local const std::function<bool()> *current_cancel = nullptr;

// The hook takes no argument, so it finds the caller's test through the thread-local pointer. It
// does not stop anything itself: it raises abortsearch in the current context and returns.
int cancel_hook() {
  if (current_cancel && *current_cancel && (*current_cancel)())
    qx::ctx().abortsearch = 1;
  return 0;
}

// A negative type is the recursive form of the same search, so the range is checked on the
// absolute value: -2 is tested as 2, and 0 is refused.
void check_type(int type, int highest) {
  const int t = type < 0 ? -type : type;
  if (t < 1 || t > highest)
    throw std::invalid_argument("search type out of range: " +
                                std::to_string(type));
}

}  // namespace

std::optional<IndexEntry> Database::index_entry(std::string_view word,
                                                Pos pos) const {
  // The part of speech is checked before the word, so a bad one throws even when the word is
  // empty.
  const int p = pos_number(pos);
  const std::string w = written_form(word);
  if (w.empty()) return std::nullopt;
  return call(impl_, [&]() -> std::optional<IndexEntry> {
    qx::IndexPtr idx{index_lookup(w.c_str(), p)};
    if (!idx) return std::nullopt;
    return qx::engine::to_index_entry(*idx);
  });
}

std::vector<Pos> Database::parts_of_speech(std::string_view word) const {
  const std::string w = written_form(word);
  if (w.empty()) return {};
  return call(impl_, [&] {
    std::vector<Pos> out;
    // Bit p of the result stands for part of speech p. A value of 6, for example, has bits 1 and 2
    // set and yields the parts of speech numbered 1 and 2.
    const unsigned bits = in_qx(w.c_str(), 0);
    for (int p = NOUN; p <= ADV; ++p)
      if (bits & (1u << p)) out.push_back(static_cast<Pos>(p));
    return out;
  });
}

std::vector<std::string> Database::base_forms(std::string_view word,
                                              Pos pos) const {
  const int p = pos_number(pos);
  const std::string w = written_form(word);
  if (w.empty()) return {};
  return call(impl_, [&] { return collect_base_forms(w, p); });
}

std::vector<std::string> Database::lemmas(std::string_view word,
                                          Pos pos) const {
  const int p = pos_number(pos);
  const std::string w = written_form(word);
  // An empty word is handled inside collect_lemmas, after the session has been opened, so a
  // database that cannot be opened throws here even for an empty word.
  return call(impl_, [&] { return collect_lemmas(w, p); });
}

std::optional<Synset> Database::synset(SynsetId id) const {
  const int p = pos_number(id.pos);
  if (id.offset < 0) return std::nullopt;
  // The return type is spelled out because the lambda returns both nullopt and a Synset, from
  // which no single type could be deduced.
  return call(impl_, [&]() -> std::optional<Synset> {
    qx::SynsetPtr rec{read_synset(p, id.offset, "")};
    if (!rec) return std::nullopt;
    return owned(rec.get());
  });
}

std::vector<Synset> Database::senses(std::string_view word, Pos pos) const {
  const int p = pos_number(pos);
  const std::string w = written_form(word);
  return call(impl_, [&] {
    std::vector<Synset> out;
    std::set<long> seen;
    // collect_lemmas hands back spellings, not entries, so each lemma is looked up again for its
    // list of synset offsets.
    for (const std::string &lemma : collect_lemmas(w, p)) {
      qx::IndexPtr idx{index_lookup(lemma.c_str(), p)};
      if (!idx) continue;
      for (int s = 0; s < idx->numsenses; ++s) {
        // Two lemmas of one word can share a synset; insert reports false the second time, and the
        // synset stays where the first lemma put it.
        if (!seen.insert(idx->offset[s]).second) continue;
        qx::SynsetPtr rec{read_synset(p, idx->offset[s], lemma.c_str())};
        if (rec) out.push_back(owned(rec.get()));
      }
    }
    return out;
  });
}

std::vector<SynsetId> Database::hypernyms(SynsetId id) const {
  std::vector<SynsetId> out;
  const std::optional<Synset> s = synset(id);
  if (!s) return out;
  // An adjective satellite (type 's') has no hypernym pointer to follow, so its similar-to
  // pointer, which leads to the head, is used as the upward link. read_table in
  // engine_measures.cpp makes the same choice.
  const int wanted = s->type == 's' ? SIMILARPTR : HYPERNYMPTR;
  for (const Pointer &ptr : s->pointers)
    if (ptr.type == wanted && ptr.source_word == 0 &&
        std::find(out.begin(), out.end(), ptr.target) == out.end())
      out.push_back(ptr.target);
  return out;
}

unsigned Database::available_searches(std::string_view word, Pos pos) const {
  const int p = pos_number(pos);
  // Not const, so that data() gives the writable buffer is_defined is called with; the string is
  // this call's own copy.
  std::string w = written_form(word);
  if (w.empty()) return 0;
  return call(impl_, [&] { return is_defined(w.data(), p); });
}

std::vector<SearchResult> Database::search(std::string_view word, Pos pos,
                                           int type, int sense,
                                           bool recursive) const {
  const int p = pos_number(pos);
  check_type(type, VERBGROUPPTR);
  std::string w = written_form(word);
  if (w.empty() || sense < 0) return {};
  // With recursive set, the sign is forced to minus: 2 and -2 both become -2. Without it the type
  // passes unchanged, so a caller's -2 still asks for the recursive search.
  const int ptr = recursive ? -(type < 0 ? -type : type) : type;
  return call(impl_, [&] {
    std::vector<SearchResult> out;
    ::Synset *web = findtheinfo_ds(w.data(), p, ptr, sense);
    std::unique_ptr<::Synset, void (*)(::Synset *)> guard(web, qx::free_web);
    // The result is a chain of lists, one per spelling variant. Within a list the synsets are
    // linked by nextsyn, and the last one's nextvariant points to the head of the next list.
    for (::Synset *variant = web; variant;) {
      SearchResult r;
      ::Synset *last = variant;
      while (last->nextsyn) last = last->nextsyn;
      ::Synset *next = last->nextvariant;
      last->nextvariant = nullptr;  // nodes_of follows nextsyn only
      r.senses = nodes_of(variant);
      // The link is put back so that the chain is whole again when the guard hands web to
      // free_web.
      last->nextvariant = next;
      // matchword counts from 1. When it is 0 or beyond the word count, the variant's name stays
      // empty.
      if (variant->matchword > 0 && variant->matchword <= variant->wordcount)
        r.variant = written_form(variant->words[variant->matchword - 1]);
      // Adjectives can carry a position marker in the data, which is not part of the spelling:
      // "alive(p)" is cut to "alive". written_form has already lowered the text, so lower-case
      // markers are enough.
      for (const std::string_view m : {"(a)", "(p)", "(ip)"})
        if (r.variant.ends_with(m))
          r.variant.resize(r.variant.size() - m.size());
      out.push_back(std::move(r));
      variant = next;
    }
    return out;
  });
}

TextResult Database::search_text(std::string_view word, Pos pos, int type,
                                 int sense, const TextOptions &o) const {
  const int p = pos_number(pos);
  check_type(type, MAXSEARCH);
  std::string w = written_form(word);
  TextResult out;
  if (w.empty() || sense < 0) return out;
  return call(impl_, [&] {
    qx::Context &c = qx::ctx();
    // The context outlives the call, so each display flag is assigned on every search; otherwise
    // the options of an earlier search on this thread would still apply.
    c.dflag = o.glosses;
    c.saflag = o.see_also;
    c.fnflag = o.lexfile_names;
    c.fileinfoflag = o.file_info;
    c.frflag = o.frames;
    c.offsetflag = o.offsets;
    c.qxsnsflag = o.sense_numbers;
    // A cancelled search leaves this at 1, which would carry over into the next search of the
    // session.
    c.abortsearch = 0;
    // Installs the cancellation test for the length of this block. The destructor also runs when
    // the search throws, so neither the thread-local pointer nor the context keeps a reference to
    // the caller's options after the call.
    struct Hook {
      qx::Context &c;
      Hook(qx::Context &ctx, const std::function<bool()> &f) : c(ctx) {
        current_cancel = &f;
        c.interface_doevents_func = f ? cancel_hook : nullptr;
      }
      ~Hook() {
        current_cancel = nullptr;
        c.interface_doevents_func = nullptr;
      }
    } hook(c, o.cancelled);
    const char *text = findtheinfo(w.data(), p, type, sense);
    out.truncated = qx::result_overflowed();
    out.text = text ? text : "";
    out.senses_printed = c.qxresults.sensesprinted;
    // At most five variants are reported, whatever formcount says.
    for (int i = 0; i < c.qxresults.formcount && i < 5; ++i)
      out.variant_senses.push_back(c.qxresults.formsenses[i]);
    return out;
  });
}

std::optional<std::string> Database::sense_key(std::string_view word, Pos pos,
                                               int sense) const {
  const int p = pos_number(pos);
  const std::string w = written_form(word);
  // Senses are numbered from 1, so 0 has no key.
  if (w.empty() || sense < 1) return std::nullopt;
  return call(impl_, [&]() -> std::optional<std::string> {
    qx::IndexPtr idx{index_lookup(w.c_str(), p)};
    if (!idx) return std::nullopt;
    std::unique_ptr<char, void (*)(void *)> key(QXSnsToStr(idx.get(), sense),
                                                std::free);
    if (!key) return std::nullopt;
    return std::string(key.get());
  });
}

namespace {

std::optional<SenseKeyInfo> key_info(const std::string &key) {
  // A database may be open without a sense index; then there is nothing to look up. This function
  // reads the current context, so it has to run inside call().
  if (!qx::ctx().sensefp) return std::nullopt;
  std::unique_ptr<SenseIndex, void (*)(SenseIndex *)> si(
      GetSenseIndex(key.c_str()), FreeSenseIndex);
  if (!si) return std::nullopt;
  SenseKeyInfo info;
  info.key = si->sensekey ? si->sensekey : key;
  info.lemma = si->word ? si->word : "";
  const int p = GetPOS(key.c_str());
  info.synset = {p >= NOUN && p <= ADV ? static_cast<Pos>(p) : Pos::noun,
                 si->dataoffset};
  info.sense_number = si->sensenum;
  info.tag_count = si->count;
  return info;
}

}  // namespace

std::optional<SenseKeyInfo> Database::sense_of_key(std::string_view key) const {
  const std::string k = written_form(key);
  if (k.empty()) return std::nullopt;
  return call(impl_, [&] { return key_info(k); });
}

std::vector<SenseKeyInfo> Database::sense_keys(SynsetId id) const {
  const int p = pos_number(id.pos);
  return call(impl_, [&] {
    std::vector<SenseKeyInfo> out;
    qx::SynsetPtr rec{read_synset(p, id.offset, "")};
    if (!rec) return out;
    for (int j = 0; j < rec->wordcount; ++j) {
      // The synset's words may have capitals and a marker such as "(a)", neither of which belongs
      // to the index key, so both are removed before the lookup.
      std::string lemma = written_form(rec->words[j]);
      if (const std::size_t paren = lemma.find('('); paren != std::string::npos)
        lemma.resize(paren);
      qx::IndexPtr idx{index_lookup(lemma.c_str(), p)};
      if (!idx) continue;
      for (int s = 0; s < idx->numsenses; ++s) {
        // Finds which sense of this lemma the synset is. The position counts from 0 and the sense
        // number from 1: a match at s = 2 is sense 3.
        if (idx->offset[s] != id.offset) continue;
        std::unique_ptr<char, void (*)(void *)> key(
            QXSnsToStr(idx.get(), s + 1), std::free);
        if (!key) break;
        if (auto info = key_info(key.get())) {
          out.push_back(std::move(*info));
        } else {
          // When key_info finds nothing, for instance without a sense index, the key is still
          // reported with what the loop knows; the tag count keeps its default.
          SenseKeyInfo bare;
          bare.key = key.get();
          bare.lemma = lemma;
          bare.synset = id;
          bare.sense_number = s + 1;
          out.push_back(std::move(bare));
        }
        break;
      }
    }
    return out;
  });
}

void Database::scan_words(Pos pos, bool (*fn)(void *, std::string_view),
                          void *data) const {
  const int p = pos_number(pos);
  const std::string name = std::string(partnames[p]) + ".idx";
  call(impl_, [&] {
    qx::engine::each_line(name.c_str(), [&](std::string_view line, long) {
      // Lines that start with a blank are the file's header text, not entries. Returning true
      // skips the line and goes on.
      if (line.empty() || line[0] == ' ' || line[0] == '\n') return true;
      // The key ends at the first blank. The view points into the line buffer, which the next read
      // overwrites, so fn must copy what it wants to keep.
      return fn(data, line.substr(0, line.find(' ')));
    });
  });
}

void Database::scan_synsets(Pos pos, bool (*fn)(void *, const Synset &),
                            void *data) const {
  const int p = pos_number(pos);
  const std::string name = std::string(partnames[p]) + ".dat";
  call(impl_, [&] {
    qx::engine::each_line(name.c_str(),
                          [&](std::string_view line, long offset) {
                            // A synset line starts with the digits of its offset; anything else is
                            // header text.
                            if (line.empty() || line[0] < '0' || line[0] > '9')
                              return true;
                            // The line's position in the file is the synset's offset, so it can be
                            // passed to read_synset directly.
                            qx::SynsetPtr rec{read_synset(p, offset, "")};
                            if (!rec) return true;
                            // This copies without number_words, unlike synset() and senses(), so a
                            // word that has no sense number yet keeps 0.
                            return fn(data, qx::engine::to_synset(*rec));
                          });
  });
}

}  // namespace quorvex
