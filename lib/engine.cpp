// The engine: opening a database by path and checking its files, the
// per-thread sessions that hold a database's open files and search state,
// and the small conversions every engine call needs.
#include "engine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "dbfiles.h"
#include "qxinternal.h"
#include "qx_version.h"

namespace quorvex {

Database::Impl::~Impl() { qx::close_directory(dirfd); }

namespace {

// The first file of the database the directory lacks (or cannot be read,
// or is not a regular file); empty when none.
std::string first_missing_file(int dirfd) {
  std::vector<const char *> names;
  for (const char *const *name = qx::kRequiredFiles; *name; ++name)
    names.push_back(*name);
  names.push_back("sents.vrb");
  names.push_back("sentidx.vrb");
  for (const char *name : names) {
    FILE *fp = qx::open_in_directory(dirfd, name);
    if (fp == nullptr) return name;
    std::fclose(fp);
  }
  return {};
}

}  // namespace

Database Database::open(const Options &options) {
  char dir[4096];
  if (!qx::database_dir(dir, sizeof dir))
    throw DatabaseError("database directory path too long");
  return open(std::string(dir), options);
}

Database Database::open(const std::string &dir, const Options &options) {
  auto impl = std::make_shared<Impl>();
  impl->dir = dir;
  impl->options = options;
  impl->dirfd = qx::open_directory(dir);
  if (impl->dirfd < 0)
    throw DatabaseError(
        dir + ": cannot open database directory: " + std::strerror(errno));
  if (std::string missing = first_missing_file(impl->dirfd); !missing.empty())
    throw DatabaseError(dir + ": not a database: " + missing +
                        " is missing, unreadable or not a regular file");
  return Database(std::move(impl));
}

const std::string &Database::directory() const { return impl_->dir; }

std::string_view version() { return QX_VERSION_STRING; }

}  // namespace quorvex

namespace qx::engine {

namespace {

// The display_message hook of sessions: messages are kept for the call's
// error, never printed.
int collect_message(char *msg) {
  if (msg != nullptr) ctx().messages += msg;
  return 0;
}

struct Session {
  std::weak_ptr<quorvex::Database::Impl> owner;
  const quorvex::Database::Impl *key;
  std::unique_ptr<Context> context;
};

// Sessions of this thread, one per database it used. A session whose
// database is gone is dropped (its files closed) at the next lookup.
thread_local std::vector<Session> sessions;

std::unique_ptr<Context> open_session(const quorvex::Database::Impl &impl) {
  auto c = std::make_unique<Context>(impl.options.max_result_bytes);
  c->engine = true;
  c->display_message = collect_message;
  ContextScope scope(*c);
  c->dirfd = ::fcntl(impl.dirfd, F_DUPFD_CLOEXEC, 0);
  c->database_dir = impl.dir;
  int result = open_database_files(c->dirfd, impl.dir);
  if (result == 0) {
    c->OpenDB = 1;
    result = open_exception_files(c->dirfd, impl.dir);
  }
  if (result != 0)
    throw quorvex::DatabaseError(impl.dir +
                                 ": cannot open database: " + c->messages);
  c->init_done = c->morph_done = 1;
  return c;
}

}  // namespace

Context &session(const std::shared_ptr<quorvex::Database::Impl> &impl) {
  for (Session &s : sessions)
    if (s.key == impl.get() && !s.owner.expired()) return *s.context;
  std::erase_if(sessions, [](const Session &s) { return s.owner.expired(); });
  sessions.push_back({impl, impl.get(), open_session(*impl)});
  return *sessions.back().context;
}

std::string written_form(std::string_view word) {
  if (word.empty() || word.size() >= QX_WORDBUF) return {};
  std::string out(word);
  for (char &ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (ch == ' ') ch = '_';
  }
  // A NUL would end the word early inside the library.
  if (out.find('\0') != std::string::npos) return {};
  return out;
}

int pos_number(quorvex::Pos pos) {
  const int n = static_cast<int>(pos);
  if (n < NOUN || n > ADV)
    throw std::invalid_argument("part of speech out of range: " +
                                std::to_string(n));
  return n;
}

}  // namespace qx::engine
