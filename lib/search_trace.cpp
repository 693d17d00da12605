// Pointer traces of the text searches: one relation followed from a sense,
// recursively on request; coordinate terms; parts inherited through the
// hypernyms; the whole-hierarchy meronym and holonym searches; adjective
// antonyms; and the small public entries do_trace and in_qx.
#include <cstdio>

#include "qxinternal.h"
#include "search_text.h"

namespace {

// Result length just after the last holonym or meronym line; the inherited
// part trace cuts its hypernym lines back to it.

constexpr const char *similar = "        => ";

// The inherited-part trace cuts its hypernym lines back, so a full result
// buffer does not end it. Through a hypernym cycle with several pointers
// per synset it would branch at every level down to the depth limit; one
// outermost traceinherit call may make this many recursive calls.
constexpr long kMaxInheritCalls = 1L << 14;

// A pointer applies when it leaves the whole synset or the searched word.
bool applies(const Synset *s, int i) {
  return s->pfrm[i] == 0 || s->pfrm[i] == s->matchword;
}

// Once the result is full every later line is dropped, but a trace goes on
// as before: it still calls the event hook, follows pointers and reports
// cycles, so that a host sees the same calls and messages whether or not
// the text fitted. What bounds the work then is this budget of trace calls
// after the overflow (the text no longer grows to bound it); past it the
// traces stop and say so once.
constexpr long kMaxCallsAfterOverflow = 1L << 10;

// A trace ends when the host interrupted the search, or when the budget
// after an overflow is spent.
bool stop_tracing(const Synset *s) {
  if (qx::ctx().abortsearch || s == nullptr) return true;
  if (!qx::result_overflowed()) return false;
  qx::Context &c = qx::ctx();
  if (c.calls_after_overflow < kMaxCallsAfterOverflow) {
    ++c.calls_after_overflow;
    return false;
  }
  if (c.calls_after_overflow++ == kMaxCallsAfterOverflow)
    qx::report(c.msgbuf, sizeof c.msgbuf,
               "Quorvex library error: Trace too large, cut at\n   %s\n",
               s->wordcount > 0 ? s->words[0] : "");
  return true;
}

// Whether lines are still written. Once the result is full every append
// would be dropped, so the traces skip formatting (the cheap path) but keep
// every other step: hook calls, pointer reads, cycle reports, prflag.
bool writing() { return !qx::result_overflowed(); }

void header_once(Synset *s) {
  if (qx::ctx().prflag == 0) {
    if (writing()) printsns(s, qx::ctx().sense + 1);
    qx::ctx().prflag = 1;
  }
}

bool holo_mero(int type) {
  return type >= MEMBERHOLOPTR && type <= PARTMEROPTR;
}

const char *pos_name(int pos) {
  return pos >= 1 && pos <= NUMPARTS ? partnames[pos] : "";
}

// The head text of a trace line for pointer i of s.
const char *trace_head(char *buf, std::size_t size, const Synset *s, int i,
                       int type, int pos) {
  switch (type) {
    case MEMBERHOLOPTR:
      return "   MEMBER OF: ";
    case SUBSTANCEHOLOPTR:
      return "   SUBSTANCE OF: ";
    case PARTHOLOPTR:
      return "   PART OF: ";
    case MEMBERMEROPTR:
      return "   HAS MEMBER: ";
    case SUBSTANCEMEROPTR:
      return "   HAS SUBSTANCE: ";
    case PARTMEROPTR:
      return "   HAS PART: ";
    case PARTICIPLEPTR:
      return "Participle of verb ";
    case PERTAINPTR:
      std::snprintf(buf, size,
                    pos == ADV ? "Derived from %s " : "Pertains to %s ",
                    pos_name(s->ppos[i]));
      return buf;
    default:
      return "=> ";
  }
}

// The two lines of a pertainym or participle pointer aimed at one word of
// target: that word with its sense number, then the whole synset.
void trace_word_target(const char *head, Synset *target, int wordnum, int type,
                       int pos) {
  if (writing()) {
    char tail[48];
    std::snprintf(tail, sizeof tail, " (Sense %d)\n",
                  getsearchsense(target, wordnum));
    printsynset(head, target, tail, 0, wordnum, 0, 1);
  }
  bool adverb_pertainym = type == PERTAINPTR && pos == ADV;
  int antflag = 1;
  if (adverb_pertainym) antflag = getsstype(target->pos) != SATELLITE;
  if (writing()) printsynset("      =>", target, "\n", 1, 0, antflag, 1);
  if (!adverb_pertainym) traceptrs(target, HYPERNYMPTR, getpos(target->pos), 0);
}

Synset *read_target(const Synset *s, int i) {
  return read_synset(s->ppos[i], s->ptroff[i], "");
}

}  // namespace

extern "C" {

void traceptrs(Synset *synptr, int ptrtyp, int pos, int depth) {
  interface_doevents();
  if (stop_tracing(synptr)) return;
  int extra = 0;
  if (ptrtyp < 0) {
    ptrtyp = -ptrtyp;
    extra = 2;
  }
  for (int i = 0; i < synptr->numptrs; ++i) {
    if (synptr->ptrtyp[i] != ptrtyp || !applies(synptr, i)) continue;
    Synset *target = read_target(synptr, i);
    if (target == nullptr) continue;
    header_once(synptr);
    if (writing()) printspaces(1, depth + extra);
    char headbuf[64];
    const char *head =
        trace_head(headbuf, sizeof headbuf, synptr, i, ptrtyp, pos);
    int wordnum = synptr->pto[i];
    bool to_word = (ptrtyp == PARTICIPLEPTR || ptrtyp == PERTAINPTR) &&
                   wordnum > 0 && wordnum <= target->wordcount;
    if (to_word)
      trace_word_target(head, target, wordnum, ptrtyp, pos);
    else if (writing())
      printsynset(head, target, "\n", 1, 0, 1, 1);
    if (holo_mero(ptrtyp)) qx::ctx().lastholomero = qx::result_length();
    if (depth != 0) {
      depth = depthcheck(depth, target);
      traceptrs(target, ptrtyp, getpos(target->pos), depth + 1);
    }
    free_synset(target);
  }
}

void tracecoords(Synset *synptr, int ptrtyp, int /*pos*/, int depth) {
  interface_doevents();
  if (stop_tracing(synptr)) return;
  for (int i = 0; i < synptr->numptrs; ++i) {
    if (synptr->ptrtyp[i] != HYPERNYMPTR || !applies(synptr, i)) continue;
    Synset *target = read_target(synptr, i);
    if (target == nullptr) continue;
    header_once(synptr);
    if (writing()) {
      printspaces(2, depth);
      printsynset("-> ", target, "\n", 1, 0, 0, 1);
    }
    int targetpos = getpos(target->pos);
    traceptrs(target, ptrtyp, targetpos, depth);
    if (depth != 0) {
      depth = depthcheck(depth, target);
      tracecoords(target, ptrtyp, targetpos, depth + 1);
    }
    free_synset(target);
  }
}

void traceinherit(Synset *synptr, int ptrbase, int /*pos*/, int depth) {
  interface_doevents();
  if (stop_tracing(synptr)) return;
  struct Nesting {  // the outermost call starts the call budget
    Nesting() {
      if (qx::ctx().inherit_nesting++ == 0)
        qx::ctx().inherit_calls_left = kMaxInheritCalls;
    }
    ~Nesting() { --qx::ctx().inherit_nesting; }
  } nesting;
  for (int i = 0; i < synptr->numptrs; ++i) {
    if (synptr->ptrtyp[i] != HYPERNYMPTR || !applies(synptr, i)) continue;
    Synset *target = read_target(synptr, i);
    if (target == nullptr) continue;
    header_once(synptr);
    if (writing()) {
      printspaces(3, depth);
      printsynset("=> ", target, "\n", 1, 0, 0, 1);
    }
    traceptrs(target, ptrbase, NOUN, depth);
    traceptrs(target, ptrbase + 1, NOUN, depth);
    traceptrs(target, ptrbase + 2, NOUN, depth);
    if (depth != 0 && qx::ctx().inherit_calls_left > 0) {
      --qx::ctx().inherit_calls_left;
      depth = depthcheck(depth, target);
      traceinherit(target, ptrbase, getpos(target->pos), depth + 1);
    }
    free_synset(target);
  }
  // Hypernym lines stay only when a part line was written after them.
  qx::result_truncate(qx::ctx().lastholomero);
}

void partsall(Synset *synptr, int ptrtyp) {
  if (synptr == nullptr) return;
  int base = ptrtyp == HMERONYMSEARCH ? MEMBERMEROPTR : MEMBERHOLOPTR;
  int found = 0;
  for (int type = base; type < base + 3; ++type) {
    if (HasPtr(synptr, type)) {
      traceptrs(synptr, type, NOUN, 1);
      ++found;
    }
    interface_doevents();
    if (qx::ctx().abortsearch) return;
  }
  if (ptrtyp == HMERONYMSEARCH && found > 0) {
    qx::ctx().lastholomero = qx::result_length();
    traceinherit(synptr, MEMBERMEROPTR, NOUN, 1);
  }
}

void traceadjant(Synset *synptr) {
  if (synptr == nullptr || (synptr->adjtype != 1 && synptr->adjtype != 2))
    return;
  printsns(synptr, qx::ctx().sense + 1);
  printbuffer("\n");
  bool indirect = synptr->adjtype == 2;
  Synset *head = synptr;
  if (indirect) {
    head = nullptr;
    for (int i = 0; i < synptr->numptrs && head == nullptr; ++i) {
      if (synptr->ptrtyp[i] == SIMILARPTR)
        head = read_synset(ADJ, synptr->ptroff[i], "");
    }
    // A satellite without a readable head has no antonyms to show.
    if (head == nullptr) return;
  }
  for (int i = 0; i < head->numptrs; ++i) {
    if (head->ptrtyp[i] != ANTONYMPTR) continue;
    if (!indirect && head->pfrm[i] != head->matchword) continue;
    Synset *ant = read_synset(ADJ, head->ptroff[i], "");
    if (ant == nullptr) continue;
    if (indirect) {
      printantsynset(ant, "\n", 2, 1);
    } else {
      printsynset("", ant, "\n", 1, 0, 1, 1);
      for (int j = 0; j < ant->numptrs; ++j) {
        if (ant->ptrtyp[j] != SIMILARPTR) continue;
        Synset *sim = read_synset(ADJ, ant->ptroff[j], "");
        if (sim == nullptr) continue;
        printsynset(similar, sim, "\n", 1, 0, 0, 1);
        free_synset(sim);
      }
    }
    free_synset(ant);
  }
  if (head != synptr) free_synset(head);
}

char *do_trace(Synset *synptr, int ptrtyp, int pos, int depth) {
  qx::result_clear();
  qx::ctx().calls_after_overflow = 0;
  traceptrs(synptr, ptrtyp, pos, depth);
  return qx::result_text();
}

unsigned int in_qx(const char *word, int pos) {
  if (word == nullptr || pos < 0 || pos > NUMPARTS) return 0;
  unsigned int found = 0;
  for (int p = 1; p <= NUMPARTS; ++p) {
    if (pos != 0 && p != pos) continue;
    if (qx::ctx().indexfps[p] != nullptr &&
        bin_search(word, qx::ctx().indexfps[p]) != nullptr)
      found |= 1u << p;
  }
  return found;
}

}  // extern "C"
