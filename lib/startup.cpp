// Library start-up of the global-state interface (qxinit, re_qxinit,
// closefps) and the resolution of the database directory from the
// environment.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "dbfiles.h"
#include "qxassert.h"
#include "qxinternal.h"

namespace {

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

}  // extern "C"
