// Shared by the qxdb tests: runs the built qxdb binary with arguments and
// collects its exit status and output, and writes small source directories.
#ifndef QXDB_TEST_RUN_H
#define QXDB_TEST_RUN_H

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fixture.h"

namespace qxdbtest {

struct Run {
  int status = -1;
  std::string out, err;
};

inline std::string quote(const std::string &s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string qxdb_path() { return QX_BINARY_DIR "/tools/qxdb/qxdb"; }
inline std::string source_dir(const std::string &name) {
  return QX_SOURCE_DIR "/tests/qxdb/" + name;
}

inline Run run_qxdb(const std::vector<std::string> &args) {
  qxtest::TempDir tmp;
  std::string cmd = quote(qxdb_path());
  for (const std::string &a : args) cmd += " " + quote(a);
  cmd += " >" + quote(tmp.file("out")) + " 2>" + quote(tmp.file("err"));
  Run r;
  int st = std::system(cmd.c_str());
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = qxtest::read_file(tmp.file("out"));
  r.err = qxtest::read_file(tmp.file("err"));
  return r;
}

// Writes a source directory: file name -> text.
inline void write_source(const std::string &dir,
                         const std::map<std::string, std::string> &files) {
  std::filesystem::create_directories(dir);
  for (const auto &[name, text] : files) qxtest::write_file(dir, name, text);
}

// All files of a database directory, name -> contents.
inline std::map<std::string, std::string> read_dir(const std::string &dir) {
  std::map<std::string, std::string> out;
  for (const auto &e : std::filesystem::directory_iterator(dir))
    out[e.path().filename().string()] = qxtest::read_file(e.path().string());
  return out;
}

}  // namespace qxdbtest

#endif  // QXDB_TEST_RUN_H
