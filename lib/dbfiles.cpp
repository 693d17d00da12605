// The database files of a directory, opened relative to one descriptor of
// it and accepted only when they are regular files (dbfiles.h).
#include "dbfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "qxinternal.h"

namespace qx {

const char *const kRequiredFiles[] = {
    "noun.dat", "noun.idx", "verb.dat",   "verb.idx",   "adj.dat",
    "adj.idx",  "adv.dat",  "adv.idx",    "noun.exc",   "verb.exc",
    "adj.exc",  "adv.exc",  "cousin.tps", "cousin.exc", nullptr};

int open_directory(const std::string &dir) {
  return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void close_directory(int dirfd) {
  if (dirfd >= 0) ::close(dirfd);
}

FILE *open_in_directory(int dirfd, const char *name) {
  if (dirfd < 0) return nullptr;
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  int fd = ::openat(dirfd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE *fp = ::fdopen(fd, "r");
  if (fp == nullptr) ::close(fd);
  return fp;
}

namespace {

// Opens name into slot, closing whatever the slot held, so that a repeated
// start-up leaves one handle per file. A path that does not fit the
// 256-byte path buffer is refused rather than cut into a different path.
// On failure the message (if any) names the full path.
bool open_into(FILE *&slot, int dirfd, const std::string &dir,
               const std::string &name, const char *failfmt) {
  if (slot != nullptr) {
    std::fclose(slot);
    slot = nullptr;
  }
  const std::string path = dir + "/" + name;
  if (path.size() < QX_WORDBUF) slot = open_in_directory(dirfd, name.c_str());
  if (slot != nullptr) return true;
  if (failfmt != nullptr)
    report(ctx().msgbuf, sizeof ctx().msgbuf, failfmt, path.c_str());
  return false;
}

}  // namespace

int open_database_files(int dirfd, const std::string &dir) {
  Context &c = ctx();
  bool ok = true;
  for (int pos = 1; pos <= NUMPARTS; ++pos) {
    const std::string part = partnames[pos];
    ok &= open_into(c.datafps[pos], dirfd, dir, part + ".dat",
                    "Quorvex library error: Can't open datafile(%s)\n");
    ok &= open_into(c.indexfps[pos], dirfd, dir, part + ".idx",
                    "Quorvex library error: Can't open indexfile(%s)\n");
  }
  // The sense index is optional: the sense-key functions complain when used.
  open_into(c.sensefp, dirfd, dir, "sense.idx", nullptr);
  ok &= open_into(c.cousinfp, dirfd, dir, "cousin.tps",
                  "Quorvex library error: Can't open cousin tops file(%s)\n");
  ok &= open_into(c.cousinexcfp, dirfd, dir, "cousin.exc",
                  "Quorvex library error: Can't open exception file(%s)\n");
  if (std::strcmp(c.qxrelease, "1.6") == 0) {
    ok &= open_into(c.vsentfilefp, dirfd, dir, "sents.vrb",
                    "Quorvex library error: Can't open verb example sentence "
                    "file(%s)\n");
    ok &= open_into(c.vidxfilefp, dirfd, dir, "sentidx.vrb",
                    "Quorvex library error: Can't open verb example sentence "
                    "index file(%s)\n");
  }
  return ok ? 0 : -1;
}

int open_exception_files(int dirfd, const std::string &dir) {
  Context &c = ctx();
  int result = 0;
  for (int pos = 1; pos <= NUMPARTS; ++pos)
    if (!open_into(c.exc_fps[pos], dirfd, dir,
                   std::string(partnames[pos]) + ".exc",
                   "Quorvex library error: Can't open exception file(%s)\n\n"))
      result = -1;
  return result;
}

}  // namespace qx
