// The structured search: findtheinfo_ds returns a web of Synset records
// (each sense with the targets its pointers of one type lead to, followed
// recursively down to a depth limit), and is_defined returns the mask of
// search types that apply to a word. Both read only through the records of
// records.cpp.
#include <cstdlib>
#include <cstring>
#include <string>

#include "binsrch_map.h"
#include "defined.h"
#include "qx_options.h"
#include "qxassert.h"
#include "qxinternal.h"
#include "sense_number.h"
#include "synset_memo.h"

namespace {

constexpr int kMaxDepth = 20;  // trace depth at which a cycle is assumed
constexpr int kMaxForms = 5;   // slots of qxresults' per-variant arrays

// The depth limit alone does not bound a recursive trace: a cycle through
// synsets with several pointers of the type grows by that factor per level
// (3 pointers, 20 levels: 3^20 records). One outermost traceptrs_ds call
// may descend into this many targets; past that it reads each remaining
// target without following it, and says so once.
constexpr long kMaxDescents = 1L << 14;
// Nor do descents alone bound the records: each descent reads every target
// of its synset (a synset with 64 hypernyms that each lead back to it reads
// 64 records per descent). One outermost call creates at most this many
// records; past that it reads no further targets.
constexpr long kMaxRecords = 1L << 16;

char *copy_string(const char *s) {
  std::size_t n = std::strlen(s) + 1;
  char *copy = static_cast<char *>(std::malloc(n));
  if (copy) std::memcpy(copy, s, n);
  return copy;
}

// Gives a satellite the first word of its head synset, the target of its
// first similar-to pointer.
void set_headword(Synset *synptr) {
  for (int i = 0; i < synptr->numptrs; ++i) {
    if (synptr->ptrtyp[i] != SIMILARPTR) continue;
    Synset *head = read_synset(synptr->ppos[i], synptr->ptroff[i], "");
    if (head) {
      std::free(synptr->headword);
      synptr->headword = copy_string(head->words[0]);
      QX_ASSERT(synptr->headword);
      synptr->headlexid = static_cast<short>(head->lexid[0]);
      free_synset(head);
    }
    return;
  }
}

// Links a sense's record into the result: after the last record of the
// same variant, or as the first record of a new variant's list.
void append_sense(Synset *rec, Synset *&result, Synset *&last,
                  bool new_variant) {
  if (last) {
    if (new_variant)
      last->nextvariant = rec;
    else
      last->nextsyn = rec;
  }
  if (!result) result = rec;
  last = rec;
}

// is_defined's loop: the published form count and senses per form, and the
// mask of searches the word has. Without whole_mask the holonym and
// meronym searches of nouns (which read every sense's synset) are left out
// of the mask; it is nonzero exactly when is_defined's is.
unsigned int defined_mask(char *word, int pos, bool whole_mask) {
  qx::ctx().qxresults.sensesprinted = 0;
  qx::ctx().qxresults.formcount = 0;
  qx::ctx().qxresults.textresult = nullptr;
  qx::ctx().qxresults.synsetresult = nullptr;
  unsigned int mask = 0;
  if (!word) return 0;  // a null word would continue another iteration

  for (IndexEntry *idx = getindex(word, pos); idx;
       idx = getindex(nullptr, pos)) {
    if (qx::ctx().qxresults.formcount < kMaxForms)
      qx::ctx().qxresults.formsenses[qx::ctx().qxresults.formcount] =
          idx->numsenses;
    mask |= 0x30300020u;  // similar-to, synonyms, familiarity, grep, overview
    for (int i = 0; i < idx->numptruse; ++i) {
      int t = idx->ptruse[i];
      mask |= 1u << (static_cast<unsigned>(t) % 32);
      if (pos == NOUN && t >= MEMBERHOLOPTR && t <= PARTHOLOPTR)
        mask |= 1u << HOLONYMPTR;
      if (pos == NOUN && t >= MEMBERMEROPTR && t <= PARTMEROPTR)
        mask |= 1u << MERONYMPTR;
      if (pos == ADJ && t == SIMILARPTR) mask |= 1u << ANTONYMPTR;
    }
    if (pos == NOUN && whole_mask) {
      mask |= 1u << RELATIVESSEARCH;
      if (HasHoloMero(idx, HMERONYMSEARCH)) mask |= 1u << HMERONYMSEARCH;
      if (HasHoloMero(idx, HHOLONYMSEARCH)) mask |= 1u << HHOLONYMSEARCH;
      if (mask & (1u << HYPERNYMPTR)) mask |= 1u << COORDSEARCH;
    } else if (pos == VERB) {
      mask |= 1u << RELATIVESSEARCH;
    }
    free_index(idx);
    ++qx::ctx().qxresults.formcount;
  }
  return mask;
}
}  // namespace

extern "C" {

Synset *findtheinfo_ds(char *word, int pos, int ptrtyp, int whichsense) {
  const qx::SearchMemoScope memo;  // repeated synset reads parsed once
  qx::ctx().qxresults.formcount = 0;
  qx::ctx().qxresults.sensesprinted = 0;
  int depth = 0;
  Synset *result = nullptr, *last = nullptr;
  // A null word would continue another caller's getindex iteration.
  if (!word) {
    qx::ctx().qxresults.synsetresult = nullptr;
    return nullptr;
  }

  for (IndexEntry *idx = getindex(word, pos); idx;
       idx = getindex(nullptr, pos)) {
    bool new_variant = true;
    if (ptrtyp < 0) {
      ptrtyp = -ptrtyp;
      depth = 1;
    }
    if (qx::ctx().qxresults.formcount < kMaxForms) {
      qx::ctx().qxresults.formsenses[qx::ctx().qxresults.formcount] =
          idx->numsenses;
      qx::ctx().qxresults.formprinted[qx::ctx().qxresults.formcount] = 0;
    }
    qx::ctx().qxresults.textresult = nullptr;
    qx::ctx().qxresults.synsetresult = nullptr;

    for (int s = 1; s <= idx->numsenses; ++s) {
      qx::ctx().sense = s - 1;
      if (whichsense != 0 && whichsense != s) continue;
      // A sense whose line cannot be read has no place in the web.
      if (Synset *rec = read_synset(pos, idx->offset[s - 1], idx->wd)) {
        append_sense(rec, result, last, new_variant);
        new_variant = false;
        rec->resulttype = ptrtyp;
        rec->targets = traceptrs_ds(rec, ptrtyp, pos, depth);
      }
      if (whichsense == s) break;
    }
    free_index(idx);
    ++qx::ctx().qxresults.formcount;
  }
  qx::ctx().qxresults.synsetresult = result;
  return result;
}

Synset *traceptrs_ds(Synset *synptr, int ptrtyp, int /*pos*/, int depth) {
  if (!synptr) return nullptr;
  struct Nesting {  // the outermost call starts the descent budget
    Nesting() {
      if (qx::ctx().trace_nesting++ == 0) {
        qx::ctx().descents_left = kMaxDescents;
        qx::ctx().records_left = kMaxRecords;
      }
    }
    ~Nesting() { --qx::ctx().trace_nesting; }
  } nesting;
  if (getsstype(synptr->pos) == SATELLITE) set_headword(synptr);

  Synset *head = nullptr, *tail = nullptr;
  for (int i = 0; i < synptr->numptrs; ++i) {
    if (synptr->ptrtyp[i] != ptrtyp) continue;
    if (synptr->pfrm[i] != 0 && synptr->pfrm[i] != synptr->matchword) continue;
    if (qx::ctx().records_left <= 0) break;
    if (--qx::ctx().records_left == 0 && qx::ctx().descents_left > 0) {
      qx::ctx().descents_left = -1;  // no further descent either
      qx::report(qx::ctx().msgbuf, sizeof qx::ctx().msgbuf,
                 "Quorvex library error: Trace too large, cut at\n   %s\n",
                 synptr->wordcount > 0 ? synptr->words[0] : "");
    }
    Synset *target = read_synset(synptr->ppos[i], synptr->ptroff[i], "");
    if (!target) continue;
    target->resulttype = ptrtyp;
    // A synset met again in the search has its words' sense numbers kept.
    if (qx::ctx().trace_sense_numbers && !qx::memo_sense_numbers(*target)) {
      for (int j = 1; j <= target->wordcount; ++j)
        target->qxsns[j - 1] = getsearchsense(target, j);
      qx::memo_keep_sense_numbers(*target);
    }
    if (tail)
      tail->nextsyn = target;
    else
      head = target;
    tail = target;
    if (depth != 0 && qx::ctx().descents_left > 0) {
      if (--qx::ctx().descents_left == 0)
        qx::report(qx::ctx().msgbuf, sizeof qx::ctx().msgbuf,
                   "Quorvex library error: Trace too large, cut at\n   %s\n",
                   target->wordcount > 0 ? target->words[0] : "");
      // Past the limit the counter is -1, so each remaining target is
      // traced once more at depth 0, which reads its targets and stops.
      depth = depthcheck(depth, target);
      target->targets =
          traceptrs_ds(target, ptrtyp, getpos(target->pos), depth + 1);
    }
  }
  return head;
}

int qx_set_trace_sense_numbers(int on) {
  bool &setting = qx::default_context().trace_sense_numbers;
  const int before = setting ? 1 : 0;
  setting = on != 0;
  return before;
}

int depthcheck(int depth, Synset *synptr) {
  if (depth >= kMaxDepth) {
    qx::report(qx::ctx().msgbuf, sizeof qx::ctx().msgbuf,
               "Quorvex library error: Error Cycle detected\n   %s\n",
               synptr && synptr->wordcount > 0 ? synptr->words[0] : "");
    return -1;
  }
  return depth;
}

int getsearchsense(Synset *synptr, int whichword) {
  if (!synptr || whichword < 1 || whichword > synptr->wordcount) return 0;
  const char *stored = synptr->words[whichword - 1];
  std::size_t len = std::strlen(stored);
  if (len >= sizeof qx::ctx().senseword)
    return 0;  // longer than any indexed word
  std::memcpy(qx::ctx().senseword, stored, len + 1);
  strsubst(qx::ctx().senseword, ' ', '_');
  strtolower(qx::ctx().senseword);

  // A polysemous word's web meets the same words again and again: the
  // sense number is kept with the index file's map, for as long as the map
  // stays valid.
  const int pos = getpos(synptr->pos);
  FILE *fp = pos >= 1 && pos <= NUMPARTS ? qx::ctx().indexfps[pos] : nullptr;
  std::string key;
  if (fp != nullptr && !qx::memcache_disabled()) {
    key.append(qx::ctx().senseword).push_back(' ');
    key.append(std::to_string(synptr->fileoff));
    if (int found; qx::memo_get(fp, key, found)) return found;
  }
  const int found =
      qx::index_sense_number(qx::ctx().senseword, pos, synptr->fileoff);
  if (found < 0) return 0;  // no entry: nothing kept, as before
  if (!key.empty()) qx::memo_put(fp, key, found);
  return found;
}

unsigned int is_defined(char *word, int pos) {
  return defined_mask(word, pos, true);
}

int HasHoloMero(IndexEntry *idx, int searchtype) {
  if (!idx) return 0;
  int base = searchtype == HMERONYMSEARCH ? MEMBERMEROPTR : MEMBERHOLOPTR;
  int found = 0;
  for (int s = 0; s < idx->numsenses; ++s) {
    Synset *synptr = read_synset(NOUN, idx->offset[s], "");
    if (!synptr) continue;
    found += HasPtr(synptr, base) + HasPtr(synptr, base + 1) +
             HasPtr(synptr, base + 2);
    free_synset(synptr);
  }
  return found;
}

int HasPtr(Synset *synptr, int ptrtyp) {
  if (!synptr) return 0;
  for (int i = 0; i < synptr->numptrs; ++i)
    if (synptr->ptrtyp[i] == ptrtyp) return 1;
  return 0;
}

}  // extern "C"

namespace qx {

bool word_is_defined(char *word, int pos) {
  if (memcache_disabled()) return is_defined(word, pos) != 0;
  return defined_mask(word, pos, false) != 0;
}

}  // namespace qx
