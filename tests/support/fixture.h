// Test helpers: temporary directories, sorted files and whole fixture
// databases written from literal lines, plus small RAII guards for the
// environment and the message hook.
//
//   qxtest::TempDir dir;
//   qxtest::Db db;
//   db.data["noun"] = {{"dog", "@self 05 n 01 dog 0 001 @ @animal n 0000 | a
//   pet"},
//                      {"animal", "@self 03 n 01 animal 0 000 | a living
//                      being"}};
//   db.index["noun"] = {"dog n 1 1 @ 1 1 @n:dog", "animal n 1 0 1 0
//   @n:animal"}; qxtest::write_db(dir.path(), db);   // other files are written
//   empty ASSERT_EQ(qxtest::open_db(dir.path()), 0);
//
// Offsets: in a data line, "@label" becomes the 8-digit zero-padded offset
// of the line with that label in the same data file ("@self" is the line's
// own); "@n:label" (n, v, a, s, r) names a line of another data file. The
// lines of index, exception, sense, cousin and verb example files may use
// "@n:label" too. An '@' not followed by a label character stays as it is,
// so the hypernym symbol "@ " is safe. An unknown label throws.
#ifndef QX_TEST_FIXTURE_H
#define QX_TEST_FIXTURE_H

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qxtest {

// A fresh directory under $TMPDIR (or /tmp), removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }
  std::string file(std::string_view name) const;  // path() + "/" + name

 private:
  std::string path_;
};

// Writes text to dir/name exactly as given; returns the full path.
std::string write_file(const std::string &dir, std::string_view name,
                       std::string_view text);
// The whole content of a file ("" when it cannot be read).
std::string read_file(const std::string &path);

// Writes lines sorted by key (text before the first blank, byte order), each
// ended by a newline if it has none; returns the full path.
std::string write_sorted(const std::string &dir, std::string_view name,
                         std::vector<std::string> lines);

// One data-file line: a label (may be empty) and its text with @ tokens.
struct DataLine {
  std::string label;
  std::string text;
};

// A database directory given as lines. Keys of the per-part maps are the
// part-of-speech names "noun", "verb", "adj", "adv". Sorted files are
// sorted by write_db; data files and cousin.tps keep their order.
struct Db {
  std::map<std::string, std::vector<DataLine>> data;
  std::map<std::string, std::vector<std::string>> index;
  std::map<std::string, std::vector<std::string>> exc;
  std::vector<std::string> sense;
  std::vector<std::string> cousin_tops;
  std::vector<std::string> cousin_exc;
  std::vector<std::string> sents;
  std::vector<std::string> sentidx;
  std::map<std::string, std::string> extra;  // further files, name -> text
};

// Label offsets of a written database, keyed "n:label", "v:label", ...
using Offsets = std::map<std::string, long>;

// Writes every file of db into dir (absent ones empty) and returns the
// offsets of the labelled data lines.
Offsets write_db(const std::string &dir, const Db &db);

// Points QXSEARCHDIR at dir and starts the library: qxinit on the first
// call in the process (when nothing is open yet), re_qxinit afterwards.
// Returns the start-up result. A test that calls qxinit itself and then
// closefps should run in a fresh process: qxinit would not reopen.
int open_db(const std::string &dir);

// Sets (or, with a null value, unsets) an environment variable for the
// guard's lifetime and restores the previous state afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char *name, const char *value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv &) = delete;
  ScopedEnv &operator=(const ScopedEnv &) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// Collects the messages passed to display_message while it lives, and puts
// the previous hook back afterwards.
class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture &) = delete;
  MessageCapture &operator=(const MessageCapture &) = delete;
  std::vector<std::string> messages;

 private:
  int (*previous_)(char *);
  MessageCapture *outer_;
};

}  // namespace qxtest

#endif  // QX_TEST_FIXTURE_H
