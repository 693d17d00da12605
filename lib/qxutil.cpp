// Library start-up (qxinit, re_qxinit, closefps and the opener of the
// database files), the resolution of the database directory, and the
// conversions between part-of-speech letters, names and pointer symbols.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "dbfiles.h"
#include "qxassert.h"
#include "qxinternal.h"

namespace {

// Start-up state: done once the database files opened, openerr the result
// returned by later qxinit calls.

// The start-up module's message buffer, also used by getpos and getsstype.

// The release string start-up copied from QXDBVERSION, if any; owned here
// so that a later copy can release the earlier one.

// The directory by the start-up rule, whatever its length.
std::string whole_database_dir() {
  if (const char *dir = std::getenv("QXSEARCHDIR")) return dir;
  if (const char *home = std::getenv("QXHOME"))
    return std::string(home) + "/dict";
  return qx::default_dict_dir();
}

void take_release_from_environment() {
  const char *env = std::getenv("QXDBVERSION");
  if (env == nullptr) return;
  char *previous = qx::ctx().release_copy;
  qx::ctx().release_copy = strdup(env);
  qx::ctx().qxrelease = qx::ctx().release_copy;
  QX_ASSERT(qx::ctx().qxrelease);
  std::free(previous);
}

void close_slot(FILE *&slot) {
  if (slot != nullptr) std::fclose(slot);
  slot = nullptr;
}

// Opens the directory once, then every database file relative to it (so
// all of them come from one directory even if it is swapped meanwhile). It
// goes on past a failure so that every missing file gets its message.
int do_init() {
  qx::Context &c = qx::ctx();
  c.database_dir = whole_database_dir();
  qx::close_directory(c.dirfd);
  c.dirfd = qx::open_directory(c.database_dir);
  return qx::open_database_files(c.dirfd, c.database_dir);
}

[[noreturn]] void die_with(const char *fmt, const char *s) {
  qx::report(qx::ctx().msgbuf, sizeof qx::ctx().msgbuf, fmt, s ? s : "");
  if (qx::ctx().engine) throw qx::EngineAbort{qx::ctx().msgbuf};
  std::exit(-1);
}

}  // namespace

bool qx::database_dir(char *out, std::size_t size) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  const std::string dir = whole_database_dir();
  if (dir.size() >= size) return false;
  std::memcpy(out, dir.c_str(), dir.size() + 1);
  return true;
}

extern "C" {

int qxinit(void) {
  if (qx::ctx().init_done) return qx::ctx().init_err;
  take_release_from_environment();
  qx::ctx().init_err = do_init();
  if (qx::ctx().init_err != 0) return qx::ctx().init_err;
  qx::ctx().init_done = 1;
  qx::ctx().OpenDB = 1;
  qx::ctx().init_err = morphinit();
  return qx::ctx().init_err;
}

int re_qxinit(void) {
  closefps();
  take_release_from_environment();
  const int result = do_init();
  if (result != 0) return result;
  qx::ctx().OpenDB = 1;
  return re_morphinit();
}

void closefps(void) {
  if (!qx::ctx().OpenDB) return;
  for (int pos = 1; pos <= NUMPARTS; ++pos) {
    close_slot(qx::ctx().datafps[pos]);
    close_slot(qx::ctx().indexfps[pos]);
  }
  close_slot(qx::ctx().sensefp);
  close_slot(qx::ctx().cousinfp);
  close_slot(qx::ctx().cousinexcfp);
  close_slot(qx::ctx().vsentfilefp);
  close_slot(qx::ctx().vidxfilefp);
  qx::ctx().OpenDB = 0;
}

int getptrtype(const char *symbol) {
  if (symbol == nullptr) return 0;
  for (int i = 1; ptrtyp[i] != nullptr; ++i)
    if (std::strcmp(symbol, ptrtyp[i]) == 0) return i;
  return 0;
}

int getpos(const char *s) {
  switch (s ? s[0] : '\0') {
    case 'n':
      return NOUN;
    case 'v':
      return VERB;
    case 'a':
    case 's':
      return ADJ;
    case 'r':
      return ADV;
    default:
      die_with("Quorvex library error: unknown part of speech %s\n", s);
  }
}

int getsstype(const char *s) {
  switch (s ? s[0] : '\0') {
    case 'n':
      return NOUN;
    case 'v':
      return VERB;
    case 'a':
      return ADJ;
    case 'r':
      return ADV;
    case 's':
      return SATELLITE;
    default:
      die_with("Quorvex library error: Unknown synset type %s\n", s);
  }
}

int StrToPos(const char *s) {
  if (s == nullptr) return -1;
  const std::string_view str(s);
  if (str == "noun") return NOUN;
  if (str == "verb") return VERB;
  if (str == "adj") return ADJ;
  if (str == "adv") return ADV;
  return -1;
}

}  // extern "C"

// ---- Word strings ---------------------------------------------------------
// In-place operations that bring words into the database's written form. A
// null string is passed back unchanged.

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
