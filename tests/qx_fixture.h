// What the qx program's tests share: the fixture database compiled by qxdb
// from a small lexicon, qx run in-process on it, and the paths of the real
// binaries, the golden files and the bundled database.
#ifndef QX_TEST_QX_FIXTURE_H
#define QX_TEST_QX_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fixture.h"
#include "programs.h"

namespace qxtooltest {

inline const std::string kQx = QX_BINARY_DIR "/tools/qx/qx";
inline const std::string kQxdb = QX_BINARY_DIR "/tools/qxdb/qxdb";
inline const std::string kGoldenDir = QX_SOURCE_DIR "/tests/golden/qx";
inline const std::string kBundled = QX_BINARY_DIR "/dict";

// Writes the lexicon source files into src_dir and compiles them with qxdb
// into db_dir; false when qxdb fails.
bool compile_lexicon(const std::map<std::string, std::string> &source,
                     const std::string &src_dir, const std::string &db_dir);

// The fixture database, compiled once per test process.
const std::string &fixture_db();

using Result = qxtest::ProgramRun;

// The whole text of f from its start; closes f.
std::string read_all(FILE *f);

// Runs qx in-process on the open database with in as standard input.
Result run_with(const std::vector<std::string> &args, FILE *in);

// The same with input as the text of standard input.
Result run_qx(const std::vector<std::string> &args,
              const std::string &input = "");

// The arguments joined with blanks, for failure messages.
std::string join(const std::vector<std::string> &args);

// Tests on the fixture database, opened before each.
class QxTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(qxtest::open_db(fixture_db()), 0); }
};

}  // namespace qxtooltest

#endif  // QX_TEST_QX_FIXTURE_H
