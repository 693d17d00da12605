// Start-up of the morphology: finds and opens the four exception files
// (noun.exc, verb.exc, adj.exc, adv.exc) of the database directory and keeps
// their handles in exc_fps. Line format: see docs/database-format.md.
#include <cstdio>
#include <string>

#include "qxinternal.h"

extern "C" {
FILE *exc_fps[NUMPARTS + 1] = {};
}

namespace {

int done = 0;
int openerr = 0;
char msgbuf[QX_WORDBUF];

// The directory by the start-up rule, whatever its length: the buffer grows
// until the whole directory fits.
std::string resolved_dir() {
  std::string dir(QX_WORDBUF, '\0');
  while (!qx::database_dir(dir.data(), dir.size())) dir.resize(dir.size() * 2);
  dir.resize(std::char_traits<char>::length(dir.c_str()));
  return dir;
}

void close_exception_files() {
  for (int pos = 1; pos <= NUMPARTS; ++pos) {
    if (exc_fps[pos] != nullptr) std::fclose(exc_fps[pos]);
    exc_fps[pos] = nullptr;
  }
}

// Opens the four files, going on past a failure so each missing file gets
// its message. A path longer than the 256-byte path buffer counts as a
// failed open; it is never cut into another path.
int do_init() {
  const std::string dir = resolved_dir();
  int result = 0;
  for (int pos = 1; pos <= NUMPARTS; ++pos) {
    FILE *&slot = exc_fps[pos];
    if (slot != nullptr) {  // a retry after a failed attempt
      std::fclose(slot);
      slot = nullptr;
    }
    const std::string path = dir + "/" + partnames[pos] + ".exc";
    if (path.size() < QX_WORDBUF) slot = std::fopen(path.c_str(), "r");
    if (slot == nullptr) {
      qx::report(msgbuf, sizeof msgbuf,
                 "Quorvex library error: Can't open exception file(%s)\n\n",
                 path.c_str());
      result = -1;
    }
  }
  return result;
}

}  // namespace

extern "C" {

int morphinit(void) {
  if (done) return openerr;
  if (!OpenDB) {
    openerr = -1;
    return openerr;
  }
  openerr = do_init();
  if (openerr == 0) done = 1;
  return openerr;
}

int re_morphinit(void) {
  close_exception_files();
  return OpenDB ? do_init() : -1;
}

}  // extern "C"
