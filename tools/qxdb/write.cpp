// Writing a database directory: files go into a fresh directory beside the
// target, which is swapped into place only after every file was written and
// closed, so readers never see half a database and a failed run leaves the
// old one.
#include "write.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace qxdb {
namespace fs = std::filesystem;

namespace {

bool fail(const std::string &what, const std::string &why) {
  std::fprintf(stderr, "qxdb: %s: %s\n", what.c_str(), why.c_str());
  return false;
}

bool write_file(const fs::path &path, const std::string &text) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return fail(path.string(), std::strerror(errno));
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) return fail(path.string(), "write failed");
  return true;
}

// Exchanges two directory entries in one step where the system can.
bool exchange(const fs::path &a, const fs::path &b) {
#ifdef RENAME_EXCHANGE
  return renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) ==
         0;
#else
  (void)a;
  (void)b;
  errno = ENOSYS;
  return false;
#endif
}

}  // namespace

bool write_database(const std::string &dir,
                    const std::map<std::string, std::string> &files) {
  fs::path target = fs::path(dir);
  if (target.filename().empty()) target = target.parent_path();
  fs::path parent = target.parent_path();
  if (parent.empty()) parent = ".";
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) return fail(parent.string(), ec.message());
  if (fs::exists(target, ec) && !fs::is_directory(target, ec))
    return fail(dir, "exists and is not a directory");

  std::string tmpl =
      (parent / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) return fail(tmpl, std::strerror(errno));
  fs::path tmp = tmpl;
  auto discard = [&](const fs::path &p) {
    std::error_code ignored;
    fs::remove_all(p, ignored);
  };
  for (const auto &[name, text] : files)
    if (!write_file(tmp / name, text)) {
      discard(tmp);
      return false;
    }
  fs::permissions(tmp,
                  fs::perms::owner_all | fs::perms::group_read |
                      fs::perms::group_exec | fs::perms::others_read |
                      fs::perms::others_exec,
                  ec);

  if (!fs::exists(target)) {
    if (std::rename(tmp.c_str(), target.c_str()) != 0) {
      int e = errno;
      discard(tmp);
      return fail(dir, std::strerror(e));
    }
    return true;
  }
  if (exchange(tmp, target)) {
    discard(tmp);  // now holds the old database
    return true;
  }
  // No atomic exchange: move the old directory aside, then the new one in.
  std::string old =
      (parent / ("." + target.filename().string() + ".old-XXXXXX")).string();
  if (!mkdtemp(old.data())) {
    discard(tmp);
    return fail(old, std::strerror(errno));
  }
  fs::remove(old, ec);
  if (std::rename(target.c_str(), old.c_str()) != 0) {
    int e = errno;
    discard(tmp);
    return fail(dir, std::strerror(e));
  }
  if (std::rename(tmp.c_str(), target.c_str()) != 0) {
    int e = errno;
    std::rename(old.c_str(), target.c_str());
    discard(tmp);
    return fail(dir, std::strerror(e));
  }
  discard(old);
  return true;
}

}  // namespace qxdb
