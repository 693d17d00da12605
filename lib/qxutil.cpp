// Library start-up (qxinit, re_qxinit, closefps and the opener of the
// database files), the resolution of the database directory, and the
// conversions between part-of-speech letters, names and pointer symbols.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "qxassert.h"
#include "qxinternal.h"

namespace {

// Start-up state: done once the database files opened, openerr the result
// returned by later qxinit calls.
int done = 0;
int openerr = 0;

// The start-up module's message buffer, also used by getpos and getsstype.
char msgbuf[QX_WORDBUF];

// The release string start-up copied from QXDBVERSION, if any; owned here
// so that a later copy can release the earlier one.
char *release_copy = nullptr;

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
  char *previous = release_copy;
  release_copy = strdup(env);
  qxrelease = release_copy;
  QX_ASSERT(qxrelease);
  std::free(previous);
}

// Opens dir/name into slot, closing whatever the slot held, so that a
// repeated start-up leaves one handle per file. A path that does not fit the
// 256-byte path buffer is refused rather than cut into a different path.
// On failure the message (if any) names the full path, cut only by the
// message buffer.
bool open_into(FILE *&slot, std::string_view dir, std::string_view name,
               const char *failfmt) {
  if (slot != nullptr) {
    std::fclose(slot);
    slot = nullptr;
  }
  std::string path(dir);
  path += '/';
  path += name;
  if (path.size() < QX_WORDBUF) slot = std::fopen(path.c_str(), "r");
  if (slot != nullptr) return true;
  if (failfmt != nullptr)
    qx::report(msgbuf, sizeof msgbuf, failfmt, path.c_str());
  return false;
}

void close_slot(FILE *&slot) {
  if (slot != nullptr) std::fclose(slot);
  slot = nullptr;
}

// Opens every database file in the documented order. It goes on past a
// failure so that every missing file gets its message.
int do_init() {
  const std::string dir = whole_database_dir();
  bool ok = true;
  for (int pos = 1; pos <= NUMPARTS; ++pos) {
    const std::string part = partnames[pos];
    ok &= open_into(datafps[pos], dir, part + ".dat",
                    "Quorvex library error: Can't open datafile(%s)\n");
    ok &= open_into(indexfps[pos], dir, part + ".idx",
                    "Quorvex library error: Can't open indexfile(%s)\n");
  }
  // The sense index is optional: the sense-key functions complain when used.
  open_into(sensefp, dir, "sense.idx", nullptr);
  ok &= open_into(cousinfp, dir, "cousin.tps",
                  "Quorvex library error: Can't open cousin tops file(%s)\n");
  ok &= open_into(cousinexcfp, dir, "cousin.exc",
                  "Quorvex library error: Can't open exception file(%s)\n");
  if (std::strcmp(qxrelease, "1.6") == 0) {
    ok &= open_into(vsentfilefp, dir, "sents.vrb",
                    "Quorvex library error: Can't open verb example sentence "
                    "file(%s)\n");
    ok &= open_into(vidxfilefp, dir, "sentidx.vrb",
                    "Quorvex library error: Can't open verb example sentence "
                    "index file(%s)\n");
  }
  return ok ? 0 : -1;
}

[[noreturn]] void die_with(const char *fmt, const char *s) {
  qx::report(msgbuf, sizeof msgbuf, fmt, s ? s : "");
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
  if (done) return openerr;
  take_release_from_environment();
  openerr = do_init();
  if (openerr != 0) return openerr;
  done = 1;
  OpenDB = 1;
  openerr = morphinit();
  return openerr;
}

int re_qxinit(void) {
  closefps();
  take_release_from_environment();
  const int result = do_init();
  if (result != 0) return result;
  OpenDB = 1;
  return re_morphinit();
}

void closefps(void) {
  if (!OpenDB) return;
  for (int pos = 1; pos <= NUMPARTS; ++pos) {
    close_slot(datafps[pos]);
    close_slot(indexfps[pos]);
  }
  close_slot(sensefp);
  close_slot(cousinfp);
  close_slot(cousinexcfp);
  close_slot(vsentfilefp);
  close_slot(vidxfilefp);
  OpenDB = 0;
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
const char *strstr_word = nullptr;
const char *strstr_stringstart = nullptr;
const char *strstr_stringcurrent = nullptr;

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
  strstr_word = word;
  strstr_stringstart = string;
  strstr_stringcurrent = (string && word) ? string : nullptr;
}

// The next search starts one byte after the start of the last match, so
// overlapping occurrences are all reported.
int strstr_getnext(void) {
  if (strstr_stringcurrent == nullptr) return -1;
  const char *match = std::strstr(strstr_stringcurrent, strstr_word);
  if (match == nullptr) return -1;
  // An empty word matches at the terminator; stepping past it would leave
  // the string, so that match is the last one.
  strstr_stringcurrent = (*match == '\0') ? nullptr : match + 1;
  return static_cast<int>(match - strstr_stringstart);
}

}  // extern "C"
