// Start-up of the morphology: finds and opens the four exception files
// (noun.exc, verb.exc, adj.exc, adv.exc) of the database directory and keeps
// their handles in exc_fps. Line format: see docs/database-format.md.
#include <cstdio>
#include <string>

#include "dbfiles.h"
#include "qxinternal.h"

extern "C" {
FILE *exc_fps[NUMPARTS + 1] = {};
}

namespace {

void close_exception_files() {
  for (int pos = 1; pos <= NUMPARTS; ++pos) {
    if (qx::ctx().exc_fps[pos] != nullptr) std::fclose(qx::ctx().exc_fps[pos]);
    qx::ctx().exc_fps[pos] = nullptr;
  }
}

// Opens the four files from the directory the database files came from
// (start-up's descriptor of it), going on past a failure so each missing
// file gets its message. A path longer than the 256-byte path buffer counts
// as a failed open; it is never cut into another path.
int do_init() {
  qx::Context &c = qx::ctx();
  if (c.dirfd >= 0) return qx::open_exception_files(c.dirfd, c.database_dir);
  std::string dir(QX_WORDBUF, '\0');
  while (!qx::database_dir(dir.data(), dir.size())) dir.resize(dir.size() * 2);
  dir.resize(std::char_traits<char>::length(dir.c_str()));
  const int dirfd = qx::open_directory(dir);
  const int result = qx::open_exception_files(dirfd, dir);
  qx::close_directory(dirfd);
  return result;
}

}  // namespace

extern "C" {

int morphinit(void) {
  if (qx::ctx().morph_done) return qx::ctx().morph_err;
  if (!qx::ctx().OpenDB) {
    qx::ctx().morph_err = -1;
    return qx::ctx().morph_err;
  }
  qx::ctx().morph_err = do_init();
  if (qx::ctx().morph_err == 0) qx::ctx().morph_done = 1;
  return qx::ctx().morph_err;
}

int re_morphinit(void) {
  close_exception_files();
  return qx::ctx().OpenDB ? do_init() : -1;
}

}  // extern "C"
