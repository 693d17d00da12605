// Word strings: in-place operations that bring words into the database's
// written form, word counting, and the overlapping-occurrence iterator.
#include <cstring>

#include "qxinternal.h"

namespace {

constexpr bool is_upper_ascii(char c) { return c >= 'A' && c <= 'Z'; }
constexpr char lower_ascii(char c) {
  return is_upper_ascii(c) ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The occurrence iterator's state. current is null once the iteration can
// yield nothing more (including after an empty word matched at the end).

}  // namespace

extern "C" {

// Blank and underscore always separate, whatever the given separator is.
int cntwords(const char *s, char separator) {
  if (s == nullptr) return 1;
  const auto is_sep = [separator](char c) {
    return c == separator || c == ' ' || c == '_';
  };
  int words = 1;
  while (*s != '\0') {
    if (is_sep(*s)) {
      ++words;
      while (is_sep(*s)) ++s;
    } else {
      ++s;
    }
  }
  return words;
}

char *strtolower(char *s) {
  if (s == nullptr) return s;
  for (char *p = s; *p != '\0'; ++p) {
    if (*p == '(') {
      *p = '\0';
      break;
    }
    *p = lower_ascii(*p);
  }
  return s;
}

char *ToLowerCase(char *s) {
  if (s == nullptr) return s;
  for (char *p = s; *p != '\0'; ++p) *p = lower_ascii(*p);
  return s;
}

char *strsubst(char *s, int from, int to) {
  if (s == nullptr) return s;
  const char f = static_cast<char>(from);
  const char t = static_cast<char>(to);
  for (char *p = s; *p != '\0'; ++p)
    if (*p == f) *p = t;
  return s;
}

void strstr_init(const char *string, const char *word) {
  qx::ctx().strstr_word = word;
  qx::ctx().strstr_stringstart = string;
  qx::ctx().strstr_stringcurrent = (string && word) ? string : nullptr;
}

// The next search starts one byte after the start of the last match, so
// overlapping occurrences are all reported.
int strstr_getnext(void) {
  if (qx::ctx().strstr_stringcurrent == nullptr) return -1;
  const char *match =
      std::strstr(qx::ctx().strstr_stringcurrent, qx::ctx().strstr_word);
  if (match == nullptr) return -1;
  // An empty word matches at the terminator; stepping past it would leave
  // the string, so that match is the last one.
  qx::ctx().strstr_stringcurrent = (*match == '\0') ? nullptr : match + 1;
  return static_cast<int>(match - qx::ctx().strstr_stringstart);
}

}  // extern "C"
