// Writing a database directory: files go into a fresh directory beside the
// target, which is swapped into place only after every file was written and
// closed, so readers never see half a database and a failed run leaves the
// old one. The target is first recognised as a database qxdb wrote, so that
// nothing else is ever deleted.
#include "write.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "compile.h"

namespace qxdb {
namespace fs = std::filesystem;

namespace {

bool fail(const std::string &what, const std::string &why) {
  std::fprintf(stderr, "qxdb: %s: %s\n", what.c_str(), why.c_str());
  return false;
}

// Writes one file of the new database; a failure names the file as it will
// be called in dir, not the hidden temporary directory.
bool write_file(const fs::path &path, const std::string &text,
                const std::string &dir) {
  const std::string shown = (fs::path(dir) / path.filename()).string();
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return fail(shown, std::strerror(errno));
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  int e = errno;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) return fail(shown, e ? std::strerror(e) : "write failed");
  return true;
}

// The files every release of qxdb build writes; a database directory holds
// only these and the ones the compiler renders now.
constexpr const char *kDatabaseNames[] = {
    "noun.idx",  "noun.dat",   "verb.idx",  "verb.dat",   "adj.idx",
    "adj.dat",   "adv.idx",    "adv.dat",   "noun.exc",   "verb.exc",
    "adj.exc",   "adv.exc",    "sense.idx", "cousin.exc", "cousin.tps",
    "sents.vrb", "sentidx.vrb"};

bool opens_with_notice(const fs::path &file) {
  const std::string_view notice = kNotice;
  const std::string_view first = notice.substr(0, notice.find('\n') + 1);
  std::ifstream in(file, std::ios::binary);
  std::string head(first.size(), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  return in.gcount() == static_cast<std::streamsize>(first.size()) &&
         head == first;
}

// True when `inner` is `outer` or lies below it (both canonical).
bool within(const fs::path &inner, const fs::path &outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
    if (i == inner.end() || *i != *o) return false;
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

OutputVerdict judge_output(const std::string &src, const std::string &dir,
                           const std::map<std::string, std::string> &files) {
  std::error_code ec;
  const fs::path out = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  if (fs::is_directory(src)) {
    std::error_code ec2;
    const fs::path source = fs::canonical(src, ec2);
    if (!ec && !ec2 && (within(out, source) || within(source, out)))
      return OutputVerdict::kOverlaps;
  }
  fs::file_status st = fs::status(dir, ec);
  if (ec || !fs::exists(st)) return OutputVerdict::kFine;
  if (!fs::is_directory(st)) return OutputVerdict::kNotADir;

  std::set<std::string> names(std::begin(kDatabaseNames),
                              std::end(kDatabaseNames));
  for (const auto &f : files) names.insert(f.first);
  bool entries = false, notice = false;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end;
       it.increment(ec)) {
    entries = true;
    const std::string name = it->path().filename().string();
    std::error_code e;
    if (!names.count(name) || !it->is_regular_file(e) || it->is_symlink(e))
      return OutputVerdict::kForeign;
    if (!notice && (name.ends_with(".dat") || name.ends_with(".idx")))
      notice = opens_with_notice(it->path());
  }
  if (ec) return OutputVerdict::kForeign;  // unreadable: nothing to vouch for
  return !entries || notice ? OutputVerdict::kFine : OutputVerdict::kForeign;
}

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
  if (!mkdtemp(tmpl.data()))
    return fail(dir, std::string("cannot create a directory beside it: ") +
                         std::strerror(errno));
  fs::path tmp = tmpl;
  auto discard = [&](const fs::path &p) {
    std::error_code ignored;
    fs::remove_all(p, ignored);
  };
  for (const auto &[name, text] : files)
    if (!write_file(tmp / name, text, dir)) {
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
    int e = errno;
    discard(tmp);
    return fail(dir, std::string("cannot create a directory beside it: ") +
                         std::strerror(e));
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
