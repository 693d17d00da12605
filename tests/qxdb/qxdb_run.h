// Shared by the qxdb tests: runs the built qxdb binary with arguments and
// collects its exit status and output, and writes small source directories.
#ifndef QXDB_TEST_RUN_H
#define QXDB_TEST_RUN_H

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fixture.h"
#include "programs.h"

namespace qxdbtest {

using Run = qxtest::ProgramRun;

inline std::string qxdb_path() { return QX_BINARY_DIR "/tools/qxdb/qxdb"; }
inline std::string source_dir(const std::string &name) {
  return QX_SOURCE_DIR "/tests/qxdb/" + name;
}

inline Run run_qxdb(const std::vector<std::string> &args) {
  std::string cmd = qxtest::shell_quote(qxdb_path());
  for (const std::string &a : args) cmd += " " + qxtest::shell_quote(a);
  return qxtest::run_shell(cmd);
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
