// Sorted-file line editing: bin_search_key, insert_line and replace_line on
// real files (insertion points, shorter and longer replacements, refusals,
// a last line without newline) and under write failures, which must leave
// the file as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fixture.h"
#include "qx.h"
#include "records.h"

namespace {

using qxtest::File;

// A file with the given bytes, open for update.
class EditFile {
 public:
  explicit EditFile(const std::string &text)
      : path_(qxtest::write_file(dir_.path(), "sorted", text)),
        fp_(std::fopen(path_.c_str(), "r+")) {}
  FILE *fp() { return fp_.get(); }
  std::string bytes() {
    std::fflush(fp_.get());
    return qxtest::read_file(path_);
  }

 private:
  qxtest::TempDir dir_;
  std::string path_;
  File fp_;
};

TEST(BinSearchKey, TellsPresence) {
  const struct {
    const char *text, *key;
    int present;
  } cases[] = {
      {"", "a", 0},
      {"b 1\n", "b", 1},
      {"b 1\n", "a", 0},
      {"b 1\n", "c", 0},
      {"a 1\nb 2\nc 3\n", "a", 1},
      {"a 1\nb 2\nc 3\n", "c", 1},
      {"a 1\nbee 2\n", "be", 0},
      {"a 1\nb 2\nc 3\n", "bb", 0},
  };
  for (const auto &c : cases) {
    EditFile f(c.text);
    EXPECT_EQ(bin_search_key(c.key, f.fp()), c.present) << c.text << c.key;
  }
}

// The insertion point shows in where insert_line puts the text.
TEST(InsertLine, PutsTheLineWhereItsKeyBelongs) {
  const struct {
    const char *text, *line, *after;
  } cases[] = {
      {"", "m 1\n", "m 1\n"},
      {"m 1\n", "a 0\n", "a 0\nm 1\n"},  // one line: before it
      {"m 1\n", "z 2\n", "m 1\nz 2\n"},  // one line: after it
      {"b 1\nd 2\nf 3\n", "a 0\n", "a 0\nb 1\nd 2\nf 3\n"},
      {"b 1\nd 2\nf 3\n", "c 0\n", "b 1\nc 0\nd 2\nf 3\n"},
      {"b 1\nd 2\nf 3\n", "e 0\n", "b 1\nd 2\ne 0\nf 3\n"},
      {"b 1\nd 2\nf 3\n", "g 0\n", "b 1\nd 2\nf 3\ng 0\n"},
      {"a 1\nbee 2\nc 3\n", "be 0\n", "a 1\nbe 0\nbee 2\nc 3\n"},  // prefix
      {"  header\nb 1\nc 2\n", "a 0\n", "  header\na 0\nb 1\nc 2\n"},
      {"a 1\nb 2\n", "c 100%s%d\n", "a 1\nb 2\nc 100%s%d\n"},  // literal text
  };
  for (const auto &c : cases) {
    EditFile f(c.text);
    const std::string key(c.line, std::strcspn(c.line, " "));
    EXPECT_EQ(insert_line(c.line, key.c_str(), f.fp()), c.line) << c.text;
    EXPECT_EQ(f.bytes(), c.after) << c.text << "+" << c.line;
  }
}

// The missing newline of the last line is added, so the new line is not
// joined to it; one in the middle needs nothing.
TEST(InsertLine, AddsAMissingFinalNewline) {
  EditFile end("a 1\nb 2");
  EXPECT_NE(insert_line("c 3\n", "c", end.fp()), nullptr);
  EXPECT_EQ(end.bytes(), "a 1\nb 2\nc 3\n");
  EditFile single("b 2");
  EXPECT_NE(insert_line("c 3\n", "c", single.fp()), nullptr);
  EXPECT_EQ(single.bytes(), "b 2\nc 3\n");
  EditFile middle("a 1\nc 3");
  EXPECT_NE(insert_line("b 2\n", "b", middle.fp()), nullptr);
  EXPECT_EQ(middle.bytes(), "a 1\nb 2\nc 3");
}

TEST(LineEdit, RefusalsLeaveTheFileUntouched) {
  const std::string text = "a 1\nb 2\nc 3\n";
  EditFile f(text);
  EXPECT_EQ(insert_line("b 9\n", "b", f.fp()), nullptr);
  EXPECT_EQ(replace_line("x 9\n", "x", f.fp()), nullptr);
  EXPECT_EQ(replace_line("b 9\n", "", f.fp()), nullptr);
  EXPECT_EQ(insert_line(nullptr, "d", f.fp()), nullptr);
  EXPECT_EQ(f.bytes(), text);
}

TEST(ReplaceLine, ShorterAndLongerLines) {
  const struct {
    const char *text, *key, *line, *after;
  } cases[] = {
      {"a 1\nb two words\nc 3\n", "b", "b 2\n", "a 1\nb 2\nc 3\n"},
      {"a 1\nb 2\nc 3\n", "b", "b two words\n", "a 1\nb two words\nc 3\n"},
      {"a 1\nb 2\nc three\n", "c", "c 3\n", "a 1\nb 2\nc 3\n"},  // last line
      {"a one\nb 2\n", "a", "a 1\n", "a 1\nb 2\n"},              // first line
      {"solo line\n", "solo", "solo\n", "solo\n"},
      {"a 1\nb 2\n", "b", "b 50%\n", "a 1\nb 50%\n"},
  };
  for (const auto &c : cases) {
    EditFile f(c.text);
    const char *old = replace_line(c.line, c.key, f.fp());
    ASSERT_NE(old, nullptr) << c.text;
    const std::string text(c.text);
    const std::size_t at =
        text[0] == c.key[0] ? 0 : text.find(std::string("\n") + c.key) + 1;
    EXPECT_EQ(old, text.substr(at, text.find('\n', at) + 1 - at));
    EXPECT_EQ(f.bytes(), c.after);
  }
}

// A file grown and shrunk by many edits equals the same edits made on a
// sorted list of lines.
TEST(LineEdit, AgreesWithASortedListModel) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    // Half the files begin with header lines, whose key is empty.
    std::vector<std::string> model;
    if (round % 2) model = {"  1 header\n", "  2 header\n"};
    std::string start;
    for (const std::string &l : model) start += l;
    EditFile f(start);
    for (int step = 0; step < 60; ++step) {
      std::string key;
      for (int i = 0, n = 1 + static_cast<int>(rng() % 3); i < n; ++i)
        key += static_cast<char>('a' + rng() % 3);
      const std::string line = key + " " + std::string(rng() % 12, 'x') + "\n";
      auto it =
          std::find_if(model.begin(), model.end(), [&](const std::string &l) {
            return l.substr(0, l.find(' ')) == key;
          });
      if (it == model.end()) {
        ASSERT_NE(insert_line(line.c_str(), key.c_str(), f.fp()), nullptr);
        model.push_back(line);
        std::stable_sort(model.begin(), model.end(),
                         [](const std::string &a, const std::string &b) {
                           return a.substr(0, a.find(' ')) <
                                  b.substr(0, b.find(' '));
                         });
      } else {
        ASSERT_NE(replace_line(line.c_str(), key.c_str(), f.fp()), nullptr);
        *it = line;
      }
      std::string expected;
      for (const std::string &l : model) expected += l;
      ASSERT_EQ(f.bytes(), expected) << "round " << round << " step " << step;
    }
  }
}

// ---- Write failures --------------------------------------------------------

// Runs one edit under a file-size limit, so that its writes fail once the
// file would grow past `limit` bytes (short writes first, then EFBIG), in a
// child process that keeps the limit to itself. Exits 0 when the edit
// reported failure and the file holds exactly its old bytes.
void edit_under_size_limit(const std::string &text, long limit,
                           char *(*edit)(FILE *)) {
  qxtest::TempDir dir;
  const std::string path = qxtest::write_file(dir.path(), "sorted", text);
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit lim{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
  if (setrlimit(RLIMIT_FSIZE, &lim) != 0) std::exit(3);
  File fp(std::fopen(path.c_str(), "r+"));
  const bool failed = edit(fp.get()) == nullptr;
  fp.reset();
  if (!failed) std::exit(1);
  std::exit(qxtest::read_file(path) == text ? 0 : 2);
}

// Growing edits whose writes fail at every point from the old end of the
// file on: the text and the shifted tail have by then overwritten the old
// bytes, which the edit must put back (and cut the file to its old size).
TEST(LineEdit, FailedWritesRestoreTheFile) {
  const std::string text =
      "a 1\nb 2\nc " + std::string(2 * QX_SORTLINE, 'x') + "\nd 4\n";
  const long size = static_cast<long>(text.size());
  using Edit = char *(*)(FILE *);
  const struct {
    const char *name;
    Edit edit;
    long growth;
  } edits[] = {
      {"insert", [](FILE *fp) { return insert_line("aa 0\n", "aa", fp); }, 5},
      {"replace", [](FILE *fp) { return replace_line("b 2222\n", "b", fp); },
       3},
  };
  for (const auto &e : edits)
    for (long limit = size; limit < size + e.growth; ++limit)
      EXPECT_EXIT(edit_under_size_limit(text, limit, e.edit),
                  testing::ExitedWithCode(0), "")
          << e.name << " with the size limited to " << limit;
}

// A stream that cannot be written at all: the failure is seen (null), the
// restore cannot write either and says so, and the file keeps its bytes.
TEST(LineEdit, ReadOnlyStreamIsReportedAndUnchanged) {
  qxtest::TempDir dir;
  const std::string text = "a 1\nc 3\n";
  const std::string path = qxtest::write_file(dir.path(), "sorted", text);
  File fp(std::fopen(path.c_str(), "r"));
  qxtest::MessageCapture messages;
  EXPECT_EQ(insert_line("b 2\n", "b", fp.get()), nullptr);
  EXPECT_EQ(qxtest::read_file(path), text);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_NE(messages.messages[0].find("Quorvex library error: "),
            std::string::npos);
}

TEST(CopyFile, CopiesFromThePositionToTheEnd) {
  qxtest::TempDir dir;
  const std::string big(3 * QX_SORTLINE + 5, 'q');
  const std::string path = qxtest::write_file(dir.path(), "src", "skip" + big);
  File from(std::fopen(path.c_str(), "r"));
  File to(std::tmpfile());
  std::fseek(from.get(), 4, SEEK_SET);
  copyfile(from.get(), to.get());
  std::rewind(to.get());
  std::string copied(big.size() + 1, '\0');
  copied.resize(std::fread(copied.data(), 1, copied.size(), to.get()));
  EXPECT_EQ(copied, big);
}

}  // namespace
