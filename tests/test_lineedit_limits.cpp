// Line editing at the edge of what the system allows: a file-size limit
// (RLIMIT_FSIZE in a child process, SIGXFSZ ignored so writes fail with an
// error instead of killing the process) that the edit, its temporary file or
// the copy back runs into, and streams that cannot be written. However the
// edit fails, it gives null and the file keeps every byte; an edit that
// needs no more room than the limit allows succeeds.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixture.h"
#include "qx.h"

namespace {

enum Outcome {
  kDone = 0,
  kFailedIntact = 10,
  kFailedDamaged = 11,
  kDoneWrong = 12,
  kNoLimit = 13
};

struct Edit {
  std::string key, line;
  bool replace;
};

// The file an edit must leave when it succeeds.
std::string edited(const std::string &text, const Edit &e) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at) + 1;
    const std::string key = text.substr(at, text.find(' ', at) - at);
    if (key == e.key) return text.substr(0, at) + e.line + text.substr(end);
    if (key > e.key) break;
    at = end;
  }
  return text.substr(0, at) + e.line + text.substr(at);
}

// Writes text, limits the file size to limit bytes, makes the edit and
// gives its Outcome.
Outcome limited_edit(const std::string &text, const Edit &e, long limit) {
  qxtest::TempDir dir;
  const std::string path = qxtest::write_file(dir.path(), "sorted", text);
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit lim{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
  if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return kNoLimit;
  FILE *fp = std::fopen(path.c_str(), "r+");
  char *r = e.replace ? replace_line(e.line.c_str(), e.key.c_str(), fp)
                      : insert_line(e.line.c_str(), e.key.c_str(), fp);
  std::fclose(fp);
  const std::string after = qxtest::read_file(path);
  if (r == nullptr) return after == text ? kFailedIntact : kFailedDamaged;
  return after == edited(text, e) ? kDone : kDoneWrong;
}

// Runs in the child process of a death test.
[[noreturn]] void edit_with_limit(const std::string &text, const Edit &e,
                                  long limit) {
  std::_Exit(limited_edit(text, e, limit));
}

bool done_or_intact(int status) {
  return WIFEXITED(status) &&
         (WEXITSTATUS(status) == kDone || WEXITSTATUS(status) == kFailedIntact);
}

// A sorted file with a long line in the middle, so that the moved tail is
// larger than any stdio buffer.
std::string sample_file() {
  return "b 1\nd " + std::string(3 * QX_SORTLINE, 'd') + "\nf 3\nh 4\n";
}

// Edits at the start, in the middle and at the end, growing and shrinking.
std::vector<Edit> sample_edits() {
  return {{"a", "a 0\n", false},    {"c", "c 2\n", false},
          {"e", "e 22\n", false},   {"z", "z 9\n", false},
          {"b", "b 11111\n", true}, {"d", "d 2\n", true},
          {"h", "h 44444\n", true}, {"f", "f\n", true}};
}

long growth(const std::string &text, const Edit &e) {
  return static_cast<long>(edited(text, e).size()) -
         static_cast<long>(text.size());
}

// One byte short of the room an edit needs: it fails, the file is whole.
// Room enough: it succeeds.
TEST(LineEditLimits, EditsGrowingPastTheLimitFailCleanly) {
  const std::string text = sample_file();
  const long size = static_cast<long>(text.size());
  for (const Edit &e : sample_edits()) {
    const long g = growth(text, e);
    SCOPED_TRACE(e.key + (e.replace ? " replaced" : " inserted"));
    if (g > 0) {
      EXPECT_EXIT(edit_with_limit(text, e, size + g - 1),
                  testing::ExitedWithCode(kFailedIntact), "");
    }
    EXPECT_EXIT(edit_with_limit(text, e, size + std::max(g, 0L)),
                testing::ExitedWithCode(kDone), "");
  }
}

// A limit below the file's present size: its temporary copy of the tail is
// limited too, and so is every write at or past the limit. The edit either
// succeeds exactly or fails with every byte kept; an edit at the start
// must copy more than the limit and cannot succeed.
TEST(LineEditLimits, LimitBelowTheFileSizeLosesNoByte) {
  const std::string text = sample_file();
  const long size = static_cast<long>(text.size());
  for (const Edit &e : sample_edits()) {
    for (long limit : {0L, 3L, size / 2, size - 1}) {
      SCOPED_TRACE(e.key + " with the limit at " + std::to_string(limit));
      EXPECT_EXIT(edit_with_limit(text, e, limit), done_or_intact, "");
    }
  }
  EXPECT_EXIT(edit_with_limit(text, sample_edits()[0], size / 2),
              testing::ExitedWithCode(kFailedIntact), "");
}

// A stream opened for reading only: every edit fails, the file is intact.
TEST(LineEditLimits, UnwritableStreamsLeaveTheFile) {
  const std::string text = sample_file();
  for (const Edit &e : sample_edits()) {
    SCOPED_TRACE(e.key);
    qxtest::TempDir dir;
    const std::string path = qxtest::write_file(dir.path(), "sorted", text);
    qxtest::MessageCapture messages;
    FILE *fp = std::fopen(path.c_str(), "r");
    char *r = e.replace ? replace_line(e.line.c_str(), e.key.c_str(), fp)
                        : insert_line(e.line.c_str(), e.key.c_str(), fp);
    std::fclose(fp);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(qxtest::read_file(path), text);
  }
}

// Many edits in a row under a limit that lets only some of them through:
// the file always holds the result of exactly the edits that succeeded.
[[noreturn]] void edit_sequence_with_limit() {
  Outcome outcome = kDone;
  {
    qxtest::TempDir dir;
    std::string text = sample_file();
    const std::string path = qxtest::write_file(dir.path(), "sorted", text);
    std::signal(SIGXFSZ, SIG_IGN);
    const long limit = static_cast<long>(text.size()) + 40;
    const rlimit lim{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) std::_Exit(kNoLimit);
    FILE *fp = std::fopen(path.c_str(), "r+");
    int done = 0, refused = 0;
    for (int i = 0; i < 40 && outcome == kDone; ++i) {
      const std::string key = "k" + std::to_string(i);
      const Edit e{key, key + " " + std::string(i % 7, 'v') + "\n", false};
      if (insert_line(e.line.c_str(), e.key.c_str(), fp)) {
        text = edited(text, e);
        ++done;
      } else {
        ++refused;
      }
      std::fflush(fp);
      if (qxtest::read_file(path) != text) outcome = kFailedDamaged;
    }
    std::fclose(fp);
    if (outcome == kDone && (done == 0 || refused == 0)) outcome = kDoneWrong;
  }
  std::_Exit(outcome);
}

TEST(LineEditLimits, EditSequencesKeepTheFileConsistent) {
  EXPECT_EXIT(edit_sequence_with_limit(), testing::ExitedWithCode(kDone), "");
}

}  // namespace
