// Runtime settings, database handles, the two host hooks and the result
// counters of the last search; the formatted-message helper behind every
// library error and the assertion report of QX_ASSERT.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qxassert.h"
#include "qxinternal.h"

extern "C" {

int fnflag = 0;
int dflag = 1;
int saflag = 1;
int fileinfoflag = 0;
int frflag = 0;
int abortsearch = 0;
int offsetflag = 0;
int qxsnsflag = 0;
int OpenDB = 0;

FILE *datafps[NUMPARTS + 1] = {};
FILE *indexfps[NUMPARTS + 1] = {};
FILE *sensefp = nullptr;
FILE *cousinfp = nullptr;
FILE *cousinexcfp = nullptr;
FILE *vsentfilefp = nullptr;
FILE *vidxfilefp = nullptr;

int (*interface_doevents_func)(void) = nullptr;

// The default hook swallows messages: a host that wants them installs its
// own.
int default_display_message(char *) { return -1; }

int (*display_message)(char *) = default_display_message;

SearchResults qxresults = {};

// Search state shared with hosts that call do_trace: the 0-based sense
// being searched and whether its header has been written.
int sense = 0;
int prflag = 0;

// The report names the source file without its directory, so messages do
// not depend on where the tree was built.
[[noreturn]] void qx_assert_fail(const char *file, int line, const char *cond) {
  const char *base = std::strrchr(file, '/');
  if (qx::ctx().engine)
    throw qx::EngineAbort{std::string("assertion failed: ") + cond};
  std::fprintf(stderr, "Assertion failed at %s line %d: %s\n",
               base ? base + 1 : file, line, cond);
  std::fflush(stderr);
  std::abort();
}

}  // extern "C"

namespace qx {

void report(char *buf, std::size_t size, const char *fmt, ...) {
  if (buf == nullptr || size == 0) return;
  va_list ap;
  va_start(ap, fmt);
  // vsnprintf never writes past size bytes and always terminates; a longer
  // message is cut, which is what a fixed message buffer promises.
  const int whole = std::vsnprintf(buf, size, fmt, ap);
  va_end(ap);
  if (whole >= 0 && static_cast<std::size_t>(whole) >= size) {
    // A cut message keeps the newlines that end its format, so that it
    // still ends its line; the cut backs off to a whole UTF-8 character.
    std::size_t newlines = 0;
    for (std::size_t n = std::strlen(fmt); n > 0 && fmt[n - 1] == '\n'; --n)
      ++newlines;
    if (newlines < size) {
      std::size_t end = size - 1 - newlines;
      while (end > 0 && (static_cast<unsigned char>(buf[end]) & 0xC0) == 0x80)
        --end;
      std::memset(buf + end, '\n', newlines);
      buf[end + newlines] = '\0';
    }
  }
  // The hook of the running call's context: the host's for the global
  // interface, an engine session's own collector otherwise.
  Context &c = ctx();
  if (c.display_message != nullptr) c.display_message(buf);
}

}  // namespace qx
