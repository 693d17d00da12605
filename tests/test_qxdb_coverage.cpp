// qxdb coverage: words found directly or through the library's base-form
// search count; function words, non-alphabetic list entries and names in
// running text do not; --missing lists what was not found.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "qxdb/qxdb_run.h"

namespace {

using qxdbtest::run_qxdb;

TEST(QxdbCoverage, CountsWordsTheLibraryFinds) {
  qxtest::TempDir tmp;
  std::string db = tmp.file("db");
  ASSERT_EQ(run_qxdb({"build", qxdbtest::source_dir("small"), "-o", db}).status,
            0);
  std::string list = qxtest::write_file(tmp.path(), "list",
                                        "dog\ndogs\nthe\nZebra\nit's\ncat\n");
  // "Rex" is a name (capitalised inside a sentence, not in the database);
  // "Dogs" opens a sentence and counts; "ran" reduces through run's line.
  std::string text = qxtest::write_file(
      tmp.path(), "text", "Dogs ran. The dogs walked with Rex and a cat.\n");
  qxdbtest::Run r = run_qxdb(
      {"coverage", db, "--wordlist", list, "--text", text, "--missing"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, list + ": 2 of 3 words found (66.7%)\n  cat\n" + text +
                       ": 3 of 4 words found (75.0%); 4 of 5 tokens (80.0%)\n"
                       "  cat\n");

  EXPECT_EQ(run_qxdb({"coverage", db}).status, 2);
  EXPECT_EQ(run_qxdb({"coverage", db, "--text", tmp.file("none")}).status, 1);
  EXPECT_EQ(run_qxdb({"coverage", tmp.file("nodb"), "--text", text}).status, 1);
}

}  // namespace
