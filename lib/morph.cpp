// Base forms of inflected words: the exception lists (exc_lookup, an
// iterator over the base forms of one exception line) and the ending
// detachment rules (wordbase), combined by morphword. Exception file
// format: see docs/database-format.md.
#include <cstring>
#include <string_view>

#include "binsrch_map.h"
#include "defined.h"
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

// Appends tail to buf (QX_WORDBUF bytes); false when it does not fit.
bool append_bounded(char *buf, std::string_view tail) {
  std::size_t have = std::strlen(buf);
  if (have + tail.size() >= QX_WORDBUF) return false;
  std::memcpy(buf + have, tail.data(), tail.size());
  buf[have + tail.size()] = '\0';
  return true;
}

// The exception line last found and the iteration over its base forms:
// beglp starts the form last returned, endlp is where the scan resumes.
// endlp_sep tells whether endlp stood on a separator (a blank or the
// newline, since overwritten by the form's NUL) rather than the line's end.

void end_iteration() {
  qx::ctx().beglp = qx::ctx().endlp = 0;
  qx::ctx().endlp_set = qx::ctx().endlp_sep = false;
}

bool finish_exception_line();

// Copies the exception line of word into line; false when the word has no
// line, or a line too long to hold whole (its forms could not be trusted).
bool load_exception_line(const char *word, FILE *fp) {
  std::size_t len = std::strlen(word);
  if (len == 0 || len >= QX_WORDBUF) return false;
  // The list's lines are looked up in a table kept with its map when there
  // is one (as exact as the file search), else by the file search.
  std::string_view line;
  switch (qx::mapped_line_by_key(fp, std::string_view(word, len), line)) {
    case 0:
      return false;
    case 1:
      if (line.size() >= sizeof qx::ctx().exc_line) return false;
      std::memcpy(qx::ctx().exc_line, line.data(), line.size());
      qx::ctx().exc_line[line.size()] = '\0';
      return finish_exception_line();
    default:
      break;
  }
  const char *found = bin_search(word, fp);
  if (!found) return false;
  std::size_t n = std::strlen(found);
  if (n >= sizeof qx::ctx().exc_line) return false;
  std::memcpy(qx::ctx().exc_line, found, n + 1);
  return finish_exception_line();
}

// Starts the iteration over the forms of the line in exc_line; false when
// it has none.
bool finish_exception_line() {
  const char *blank = std::strchr(qx::ctx().exc_line, ' ');
  if (!blank) return false;
  qx::ctx().endlp = static_cast<std::size_t>(blank - qx::ctx().exc_line);
  qx::ctx().endlp_set = qx::ctx().endlp_sep = true;
  return true;
}

}  // namespace

extern "C" {

int strend(const char *word, const char *ending) {
  std::string_view w(word), e(ending);
  return e.size() < w.size() && w.substr(w.size() - e.size()) == e ? 1 : 0;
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
  if (pos < NOUN || pos > ADV || !qx::ctx().exc_fps[pos]) return nullptr;
  if (word && !load_exception_line(word, qx::ctx().exc_fps[pos]))
    end_iteration();

  if (qx::ctx().endlp_set && qx::ctx().endlp_sep &&
      qx::ctx().exc_line[qx::ctx().endlp + 1] != '\0') {
    qx::ctx().beglp = qx::ctx().endlp + 1;
    while (qx::ctx().exc_line[qx::ctx().beglp] == ' ') ++qx::ctx().beglp;
    qx::ctx().endlp = qx::ctx().beglp;
    while (qx::ctx().exc_line[qx::ctx().endlp] != '\0' &&
           qx::ctx().exc_line[qx::ctx().endlp] != ' ' &&
           qx::ctx().exc_line[qx::ctx().endlp] != '\n')
      ++qx::ctx().endlp;
    if (qx::ctx().endlp != qx::ctx().beglp) {
      qx::ctx().endlp_sep = qx::ctx().exc_line[qx::ctx().endlp] != '\0';
      qx::ctx().exc_line[qx::ctx().endlp] = '\0';
      return qx::ctx().exc_line + qx::ctx().beglp;
    }
  }
  end_iteration();
  return nullptr;
}

char *morphword(const char *word, int pos) {
  qx::ctx().morph_retval[0] = '\0';
  char work[QX_WORDBUF] = "";
  const char *ending = "";
  if (!word || pos < NOUN || pos > ADV) return nullptr;
  std::size_t len = std::strlen(word);
  if (len >= QX_WORDBUF) return nullptr;

  if (char *base = exc_lookup(word, pos)) return base;
  if (pos == ADV) return nullptr;
  if (pos == NOUN) {
    if (strend(word, "ful")) {
      std::memcpy(work, word, len - 3);
      work[len - 3] = '\0';
      ending = "ful";
    } else if (strend(word, "ss") || len < 3) {
      return nullptr;
    }
  }
  if (work[0] == '\0') std::memcpy(work, word, len + 1);

  for (int rule = offsets[pos]; rule < offsets[pos] + cnts[pos]; ++rule) {
    qx::ctx().morph_retval[0] = '\0';
    append_bounded(qx::ctx().morph_retval, wordbase(work, rule));
    if (std::strcmp(qx::ctx().morph_retval, work) != 0 &&
        qx::word_is_defined(qx::ctx().morph_retval, pos)) {
      if (!append_bounded(qx::ctx().morph_retval, ending)) return nullptr;
      return qx::ctx().morph_retval;
    }
  }
  return nullptr;
}

}  // extern "C"
