// Base forms of collocations and phrasal verbs: morphstr hands out the base
// forms of a multi-word string one per call (whole-string exception, whole-
// string rules, phrasal-verb analysis, then word by word); hasprep and
// morphprep find and reduce a verb followed by one of fifteen prepositions.
// Built on the single-word morphology of morph.cpp.
#include <cstring>
#include <string_view>

#include "binsrch_map.h"
#include "defined.h"
#include "morph_rules.h"
#include "qxinternal.h"

namespace {

// A fixed 256-byte string that refuses, rather than cuts, what does not fit:
// a cut collocation would name a different word.
class WordBuf {
 public:
  explicit WordBuf(char *buf) : buf_(buf) { buf_[0] = '\0'; }
  bool append(std::string_view s) {
    std::size_t have = std::strlen(buf_);
    if (have + s.size() >= QX_WORDBUF) return false;
    if (!s.empty()) std::memcpy(buf_ + have, s.data(), s.size());
    buf_[have + s.size()] = '\0';
    return true;
  }
  bool assign(std::string_view s) {
    buf_[0] = '\0';
    return append(s);
  }

 private:
  char *buf_;
};

// The prepositions that mark a phrasal verb, each with its length.
constexpr std::string_view kPrepositions[] = {
    "to",   "at",   "of",   "on",   "off", "in",    "out",     "up",
    "down", "from", "with", "into", "for", "about", "between",
};
static_assert(sizeof kPrepositions / sizeof kPrepositions[0] == 15);

constexpr int kFirstVerbRule = 6;
constexpr int kVerbRules = 8;

// The iteration of morphstr. svcnt 1 means "continue the exception
// iteration"; any other value means "look str up in the exception list once
// more". svprep is non-zero after a phrasal-verb result, and finished after
// a refused string: either way the next call ends the iteration.

bool differs(const char *a, const char *b) { return std::strcmp(a, b) != 0; }

// Reduces each word of str in turn and joins the results with the separator
// that followed each word. False when the joined form does not fit. With
// one word (the whole of str) and `exc` not null, *exc is what exc_lookup
// has just given for str, and *checked tells afterwards whether the joined
// form is one lemma_is_defined has just found.
bool reduce_word_by_word(int pos, int words, char *const *exc = nullptr,
                         bool *checked = nullptr) {
  WordBuf out(qx::ctx().colloc_searchstr);
  const char *p = qx::ctx().colloc_str;
  for (int i = 0; i < words; ++i) {
    const char *sep = nullptr;
    if (i + 1 < words) {
      const char *us = std::strchr(p, '_');
      const char *hy = std::strchr(p, '-');
      sep = (us && (!hy || us < hy)) ? us : hy;
    }
    std::size_t len = sep ? static_cast<std::size_t>(sep - p) : std::strlen(p);
    char word[QX_WORDBUF];
    std::memcpy(word, p, len);  // a piece of str, so it fits
    word[len] = '\0';
    const char *base =
        exc != nullptr && words == 1
            ? qx::morph_after_exceptions(word, pos, *exc, checked)
            : morphword(word, pos);
    if (!out.append(base ? base : word)) return false;
    if (!sep) break;
    if (!out.append(std::string_view(sep, 1))) return false;
    p = sep + 1;
  }
  return true;
}

// With the in-memory paths on, a word is not looked up again in the
// exception list right after its own lookup, nor a form in the index right
// after it was found there: the second lookup would give the same answer
// and leave the same state. QX_NO_MEMCACHE makes every lookup.
char *first_call(const char *origstr, int pos) {
  qx::Context &c = qx::ctx();
  c.svprep = 0;
  const std::size_t len = std::strlen(origstr);
  c.colloc_finished = len >= QX_WORDBUF;
  if (c.colloc_finished) {
    c.colloc_str[0] = c.colloc_searchstr[0] = '\0';
    return nullptr;
  }
  std::memmove(c.colloc_str, origstr, len + 1);  // may be an earlier result
  c.colloc_searchstr[0] = '\0';
  strtolower(strsubst(c.colloc_str, ' ', '_'));
  // Nothing below changes colloc_str.
  const int words = cntwords(c.colloc_str, '_');
  const int pieces = cntwords(c.colloc_str, '-');
  const bool reuse = !qx::memcache_disabled();

  char *exc = exc_lookup(c.colloc_str, pos);
  if (exc && differs(exc, c.colloc_str)) {
    c.svcnt = 1;
    return exc;
  }
  if (pos != VERB) {
    if (char *base =
            reuse ? qx::morph_after_exceptions(c.colloc_str, pos, exc, nullptr)
                  : morphword(c.colloc_str, pos);
        base && differs(base, c.colloc_str))
      return base;
    // A single word: the word-by-word pass below would call morphword once
    // more on the same word, which leaves every state as this call did and
    // gives the same answer (none, or the word itself): nothing to hand out.
    if (words == 1 && pieces == 1 && reuse) {
      c.svcnt = 1;
      std::memcpy(c.colloc_searchstr, c.colloc_str, len + 1);
      return nullptr;
    }
  }
  if (pos == VERB && words > 1) {
    if (int prep = hasprep(c.colloc_str, words)) {
      c.svprep = prep;
      return morphprep(c.colloc_str);
    }
  }
  c.svcnt = pieces;
  // A verb of one word: its exception lookup is the one just made.
  const bool one_verb = reuse && pos == VERB && c.svcnt == 1;
  bool checked = false;
  if (!reduce_word_by_word(pos, c.svcnt, one_verb ? &exc : nullptr, &checked))
    return nullptr;
  if (differs(c.colloc_searchstr, c.colloc_str) &&
      (checked || qx::lemma_is_defined(c.colloc_searchstr, pos)))
    return c.colloc_searchstr;
  return nullptr;
}

char *later_call(int pos) {
  qx::Context &c = qx::ctx();
  if (c.colloc_finished) return nullptr;
  if (c.svprep) {
    c.svprep = 0;
    return nullptr;
  }
  if (c.svcnt == 1) return exc_lookup(nullptr, pos);
  c.svcnt = 1;
  char *base = exc_lookup(c.colloc_str, pos);
  return base && differs(base, c.colloc_str) ? base : nullptr;
}

// Builds head + tail into prep_retval and asks the verb index about it.
bool defined_verb(std::string_view head, std::string_view tail) {
  WordBuf out(qx::ctx().prep_retval);
  return out.append(head) && out.append(tail) &&
         qx::lemma_is_defined(qx::ctx().prep_retval, VERB);
}

// Tries a verb base with the rest of the phrase, then with the changed end.
bool try_base(std::string_view base, std::string_view rest,
              const char *changed_end) {
  return defined_verb(base, rest) ||
         (changed_end && defined_verb(base, changed_end));
}

bool plain_word(std::string_view w) {
  for (char c : w)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          (c >= '0' && c <= '9')))
      return false;
  return true;
}

}  // namespace

extern "C" {

char *morphstr(const char *origstr, int pos) {
  if (pos == SATELLITE) pos = ADJ;
  if (pos < NOUN || pos > ADV) return nullptr;
  return origstr ? first_call(origstr, pos) : later_call(pos);
}

// Word numbers count from 1; the first word is the verb and never tested.
int hasprep(const char *s, int wdcnt) {
  if (!s) return 0;
  for (int wdnum = 2; wdnum <= wdcnt; ++wdnum) {
    s = std::strchr(s, '_');
    if (!s) return 0;
    ++s;
    std::string_view rest(s);
    for (std::string_view prep : kPrepositions) {
      if (rest.substr(0, prep.size()) != prep) continue;
      if (rest.size() == prep.size() || rest[prep.size()] == '_') return wdnum;
    }
  }
  return 0;
}

char *morphprep(const char *s) {
  if (!s) return nullptr;
  const std::string_view phrase(s);
  const std::size_t first = phrase.find('_');
  if (first == std::string_view::npos || phrase.size() >= QX_WORDBUF)
    return nullptr;
  const std::size_t last = phrase.rfind('_');
  const std::string_view verb = phrase.substr(0, first);
  const std::string_view rest = phrase.substr(first);

  // With three words or more the last one may be a plural noun: the
  // "changed end" puts it into its base form.
  char end_buf[QX_WORDBUF];
  const char *changed_end = nullptr;
  if (first != last) {
    char last_word[QX_WORDBUF];
    std::string_view lw = phrase.substr(last + 1);
    std::memcpy(last_word, lw.data(), lw.size());
    last_word[lw.size()] = '\0';
    if (const char *base = morphword(last_word, NOUN)) {
      WordBuf end(end_buf);
      if (end.append(phrase.substr(first, last + 1 - first)) &&
          end.append(base))
        changed_end = end_buf;
    }
  }
  if (!plain_word(verb)) return nullptr;

  char verb_buf[QX_WORDBUF];
  std::memcpy(verb_buf, verb.data(), verb.size());
  verb_buf[verb.size()] = '\0';

  // Only the first base form of the exception line is used.
  if (const char *exc = exc_lookup(verb_buf, VERB);
      exc && differs(exc, verb_buf)) {
    char base[QX_WORDBUF];
    if (WordBuf(base).assign(exc) && try_base(base, rest, changed_end))
      return qx::ctx().prep_retval;
  }
  for (int rule = kFirstVerbRule; rule < kFirstVerbRule + kVerbRules; ++rule) {
    char base[QX_WORDBUF];
    WordBuf(base).assign(wordbase(verb_buf, rule));
    if (differs(base, verb_buf) && try_base(base, rest, changed_end))
      return qx::ctx().prep_retval;
  }
  // No verb base fits: the verb with its noun base at the end, untested.
  if (changed_end) {
    WordBuf out(qx::ctx().prep_retval);
    if (out.append(verb) && out.append(changed_end) &&
        differs(qx::ctx().prep_retval, s))
      return qx::ctx().prep_retval;
  }
  return nullptr;
}

}  // extern "C"
