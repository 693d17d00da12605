// The progress line of qx (tools/qx/progress.cpp): its text for a file and
// for a pipe, and that a disabled report writes nothing at all.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "progress.h"

namespace {

std::string contents(FILE *f) {
  std::string text;
  // Writing leaves the position at the end, so reading has to start over.
  std::rewind(f);
  // c is an int so that EOF stays distinct from every byte value.
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(QxProgress, LineForAFileShowsTheShareRead) {
  FILE *in = std::tmpfile();
  std::fputs(std::string(200, 'x').c_str(), in);
  // Moves the 200 bytes out of the stdio buffer, so the file has its full size before it is
  // measured.
  std::fflush(in);
  FILE *err = std::tmpfile();
  {
    qxtool::Progress p(err, in, true);
    // Position 50 of 200 is 25%, which fills 5 of the bar's 20 cells.
    std::fseek(in, 50, SEEK_SET);
    for (int i = 0; i < 7; ++i) p.step();
    std::string line = p.line();
    EXPECT_EQ(line.rfind("qx: [#####...............]  25%  7 words  ", 0), 0u)
        << line;
    EXPECT_TRUE(line.ends_with(" s")) << line;
    std::fseek(in, 200, SEEK_SET);
    EXPECT_NE(p.line().find("[####################] 100%"), std::string::npos);
  }
  std::fclose(in);
  std::fclose(err);
}

TEST(QxProgress, LineForAPipeHasNoPercentage) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  FILE *in = fdopen(fds[0], "r");
  FILE *err = std::tmpfile();
  qxtool::Progress p(err, in, true);
  p.step();
  EXPECT_EQ(p.line().rfind("qx: 1 words  ", 0), 0u) << p.line();
  // Also closes fds[0], which fdopen took over; only the write end needs its own close.
  std::fclose(in);
  close(fds[1]);
  std::fclose(err);
}

TEST(QxProgress, DisabledWritesNothing) {
  FILE *in = std::tmpfile();
  FILE *err = std::tmpfile();
  {
    qxtool::Progress p(err, in, false);
    // The enclosing block destroys p before err is read, so output from its destructor would be
    // caught too.
    for (int i = 0; i < 100000; ++i) p.step();
  }
  EXPECT_EQ(contents(err), "");
  std::fclose(in);
  std::fclose(err);
}

}  // namespace
