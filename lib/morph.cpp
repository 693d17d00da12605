// Base forms of inflected words: the exception lists (exc_lookup, an
// iterator over the base forms of one exception line) and the ending
// detachment rules (wordbase), combined by morphword. Exception file
// format: see docs/database-format.md.
#include <cstring>
#include <string_view>

#include "binsrch_map.h"
#include "defined.h"
#include "key_filter.h"
#include "morph_rules.h"
#include "qxinternal.h"

namespace {

// The detachment rules in the order they are tried: cut the ending and put
// the replacement in its place. Nouns use 0-5, verbs 6-13, adjectives 14-17.
struct Rule {
  std::string_view ending, replacement;
};
constexpr Rule kRuleTable[] = {
    {"s", ""},      {"ses", "s"},   {"xes", "x"}, {"zes", "z"},  // nouns
    {"ches", "ch"}, {"shes", "sh"},                              //
    {"s", ""},      {"ies", "y"},   {"es", "e"},  {"es", ""},    // verbs
    {"ed", "e"},    {"ed", ""},     {"ing", "e"}, {"ing", ""},   //
    {"er", ""},     {"est", ""},    {"er", "e"},  {"est", "e"},  // adjectives
};
constexpr int kRules = sizeof kRuleTable / sizeof kRuleTable[0];
static_assert(kRules == 18);

// First rule and number of rules per part of speech; adverbs have none.
constexpr int offsets[] = {0, 0, 6, 14};
constexpr int cnts[] = {0, 6, 8, 4};

// Whether the text (len bytes) ends with ending and is longer than it, as
// strend tests.
bool ends_with(const char *text, std::size_t len, std::string_view ending) {
  return ending.size() < len && std::memcmp(text + len - ending.size(),
                                            ending.data(), ending.size()) == 0;
}

// Appends tail to buf (QX_WORDBUF bytes); false when it does not fit.
bool append_bounded(char *buf, std::string_view tail) {
  std::size_t have = std::strlen(buf);
  if (have + tail.size() >= QX_WORDBUF) return false;
  if (!tail.empty()) std::memcpy(buf + have, tail.data(), tail.size());
  buf[have + tail.size()] = '\0';
  return true;
}

// The exception line last found and the iteration over its base forms:
// beglp starts the form last returned, endlp is where the scan resumes.
// endlp_sep tells whether endlp stood on a separator (a blank or the
// newline, since overwritten by the form's NUL) rather than the line's end.

void end_iteration(qx::Context &c) {
  c.beglp = c.endlp = 0;
  c.endlp_set = c.endlp_sep = false;
}

// Starts the iteration over the forms of the line in exc_line; false when
// it has none.
bool finish_exception_line(qx::Context &c) {
  const char *blank = std::strchr(c.exc_line, ' ');
  if (!blank) return false;
  c.endlp = static_cast<std::size_t>(blank - c.exc_line);
  c.endlp_set = c.endlp_sep = true;
  return true;
}

// Copies the exception line of word into line; false when the word has no
// line, or a line too long to hold whole (its forms could not be trusted).
bool load_exception_line(qx::Context &c, const char *word, FILE *fp) {
  std::size_t len = std::strlen(word);
  if (len == 0 || len >= QX_WORDBUF) return false;
  // Most words have no line: the key filter says so without a lookup. The
  // list's lines are looked up in a table kept with its map when there is
  // one (as exact as the file search), else by the file search.
  if (qx::key_surely_absent(fp, std::string_view(word, len))) return false;
  std::string_view line;
  switch (qx::mapped_line_by_key(fp, std::string_view(word, len), line)) {
    case 0:
      return false;
    case 1:
      if (line.size() >= sizeof c.exc_line) return false;
      std::memcpy(c.exc_line, line.data(), line.size());
      c.exc_line[line.size()] = '\0';
      return finish_exception_line(c);
    default:
      break;
  }
  const char *found = bin_search(word, fp);
  if (!found) return false;
  std::size_t n = std::strlen(found);
  if (n >= sizeof c.exc_line) return false;
  std::memcpy(c.exc_line, found, n + 1);
  return finish_exception_line(c);
}

}  // namespace

extern "C" {

int strend(const char *word, const char *ending) {
  return ends_with(word, std::strlen(word), ending) ? 1 : 0;
}

char *wordbase(const char *word, int ender) {
  std::size_t len = std::strlen(word);
  if (len >= sizeof qx::ctx().morph_copy) {  // no word that long is indexed
    qx::ctx().morph_copy[0] = '\0';
    return qx::ctx().morph_copy;
  }
  std::memcpy(qx::ctx().morph_copy, word, len + 1);
  if (ender < 0 || ender >= kRules) return qx::ctx().morph_copy;
  const Rule &rule = kRuleTable[ender];
  if (strend(qx::ctx().morph_copy, rule.ending.data())) {
    qx::ctx().morph_copy[len - rule.ending.size()] = '\0';
    append_bounded(qx::ctx().morph_copy,
                   rule.replacement);  // never longer than the ending
  }
  return qx::ctx().morph_copy;
}

char *exc_lookup(const char *word, int pos) {
  qx::Context &c = qx::ctx();
  if (pos < NOUN || pos > ADV || !c.exc_fps[pos]) return nullptr;
  if (word && !load_exception_line(c, word, c.exc_fps[pos])) end_iteration(c);

  if (c.endlp_set && c.endlp_sep && c.exc_line[c.endlp + 1] != '\0') {
    c.beglp = c.endlp + 1;
    while (c.exc_line[c.beglp] == ' ') ++c.beglp;
    c.endlp = c.beglp;
    while (c.exc_line[c.endlp] != '\0' && c.exc_line[c.endlp] != ' ' &&
           c.exc_line[c.endlp] != '\n')
      ++c.endlp;
    if (c.endlp != c.beglp) {
      c.endlp_sep = c.exc_line[c.endlp] != '\0';
      c.exc_line[c.endlp] = '\0';
      return c.exc_line + c.beglp;
    }
  }
  end_iteration(c);
  return nullptr;
}

char *morphword(const char *word, int pos) {
  qx::ctx().morph_retval[0] = '\0';
  if (!word || pos < NOUN || pos > ADV) return nullptr;
  if (std::strlen(word) >= QX_WORDBUF) return nullptr;
  return qx::morph_after_exceptions(word, pos, exc_lookup(word, pos), nullptr);
}

}  // extern "C"

namespace qx {

char *morph_after_exceptions(const char *word, int pos, char *exc,
                             bool *checked) {
  Context &c = ctx();
  c.morph_retval[0] = '\0';
  if (checked) *checked = false;
  if (exc) return exc;
  if (pos == ADV) return nullptr;
  const std::size_t len = std::strlen(word);
  std::string_view ending;
  std::size_t stem = len;  // the part of word the rules work on
  if (pos == NOUN) {
    if (ends_with(word, len, "ful")) {
      stem = len - 3;
      ending = "ful";
    } else if (ends_with(word, len, "ss") || len < 3) {
      return nullptr;
    }
  }
  char work[QX_WORDBUF];
  std::memcpy(work, word, stem);
  work[stem] = '\0';

  // Each rule leaves its form in morph_copy (as wordbase does) and in
  // morph_retval; a rule whose ending the word lacks leaves the word itself,
  // which is never looked up.
  const int last = offsets[pos] + cnts[pos] - 1;
  for (int rule = offsets[pos]; rule <= last; ++rule) {
    const Rule &r = kRuleTable[rule];
    if (!ends_with(work, stem, r.ending)) {
      if (rule == last) {
        std::memcpy(c.morph_copy, work, stem + 1);
        std::memcpy(c.morph_retval, work, stem + 1);
      }
      continue;
    }
    const std::size_t cut = stem - r.ending.size();
    std::memcpy(c.morph_copy, work, cut);
    std::memcpy(c.morph_copy + cut, r.replacement.data(), r.replacement.size());
    const std::size_t n = cut + r.replacement.size();
    c.morph_copy[n] = '\0';
    std::memcpy(c.morph_retval, c.morph_copy, n + 1);
    if (n == stem && std::memcmp(c.morph_retval, work, n) == 0) continue;
    if (lemma_is_defined(c.morph_retval, pos)) {
      if (!append_bounded(c.morph_retval, ending)) return nullptr;
      if (checked) *checked = ending.empty();
      return c.morph_retval;
    }
  }
  return nullptr;
}

}  // namespace qx
