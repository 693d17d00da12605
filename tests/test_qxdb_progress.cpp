// The step reporter of qxdb's long commands: the line it draws, nothing at
// all when it is not enabled, and the line erased at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "progress.h"

namespace {

std::string contents(FILE *f) {
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

TEST(QxdbProgress, DrawsEachStepAndErasesTheLine) {
  FILE *err = std::tmpfile();
  {
    qxdb::Steps steps("build", 3, true, err);
    steps.next("reading the source");
    EXPECT_EQ(steps.line().rfind("qxdb build: [1/3] reading the source, ", 0),
              0u);
    steps.next("compiling");
    EXPECT_EQ(steps.line().rfind("qxdb build: [2/3] compiling, ", 0), 0u);
  }
  const std::string text = contents(err);
  EXPECT_NE(text.find("[1/3] reading the source"), std::string::npos);
  EXPECT_NE(text.find("[2/3] compiling"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 4), "\r\033[K");  // erased at the end
  std::fclose(err);
}

TEST(QxdbProgress, NothingWhenNotEnabled) {
  FILE *err = std::tmpfile();
  {
    qxdb::Steps steps("check", 2, false, err);
    steps.next("reading the database");
    steps.clear();
  }
  EXPECT_EQ(contents(err), "");
  std::fclose(err);
  // A file is not a terminal: no progress whatever --quiet says.
  FILE *file = std::tmpfile();
  EXPECT_FALSE(qxdb::Steps::wanted(false, file));
  EXPECT_FALSE(qxdb::Steps::wanted(true, file));
  std::fclose(file);
}

}  // namespace
