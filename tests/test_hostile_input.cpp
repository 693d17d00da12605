// Hostile input to the programs: words of 10,000 bytes, every byte value,
// NUL bytes, empty lines and a very long standard input. myqx must answer
// every line with its four passes and go on; qx must end normally with one
// JSON object per word. Neither may crash or report a sanitizer error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "fixture.h"
#include "programs.h"

namespace {

const std::string kMyqx = QX_BINARY_DIR "/lookup/myqx";
const std::string kQx = QX_BINARY_DIR "/tools/qx/qx";

using qxtest::ProgramRun;

ProgramRun run(const std::string &program, const std::string &args,
               const std::string &dbdir, const std::string &input) {
  qxtest::ScopedEnv env("QXSEARCHDIR", dbdir.c_str());
  return qxtest::run_shell(qxtest::shell_quote(program) + " " + args, input);
}

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::size_t count(const std::string &text, const std::string &what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + what.size()))
    ++n;
  return n;
}

qxtest::Db small_db() {
  qxtest::Db db;
  db.data["noun"] = {
      {"entity", "@self 03 n 01 entity 0 000 | that which is"},
      {"dog", "@self 05 n 01 dog 0 001 @ @entity n 0000 | a tame canine"},
  };
  db.index["noun"] = {"dog n 1 1 @ 1 1 @n:dog", "entity n 1 0 1 0 @n:entity"};
  db.data["verb"] = {{"run", "@self 38 v 01 run 0 000 01 + 02 00 | go fast"}};
  db.index["verb"] = {"run v 1 0 1 1 @v:run"};
  db.data["adj"] = {{"big", "@self 00 a 01 big 0 000 | large"}};
  db.index["adj"] = {"big a 1 0 1 0 @a:big"};
  db.data["adv"] = {{"fast", "@self 02 r 01 fast 0 000 | quickly"}};
  db.index["adv"] = {"fast r 1 0 1 0 @r:fast"};
  db.exc["noun"] = {"dogs dog"};
  return db;
}

// The hostile lines, each ended by a newline.
std::string hostile_lines() {
  std::string in;
  in += std::string(10000, 'a') + "\n";
  in += std::string(5000, 'x') + "s\n";  // a rule applies to it
  std::string words;
  while (words.size() < 10000) words += "dogs ";  // a 10,000-byte collocation
  in += words + "\n";
  in += std::string(10000, '_') + "\n";
  std::string bytes;
  for (int c = 1; c < 256; ++c)
    if (c != '\n') bytes += static_cast<char>(c);
  in += bytes + "\n";
  in += std::string("do\0gs", 5) + "\n";
  in += std::string(1, '\0') + "\n";
  in += "\n\n\r\n(\n)\n%s%n\n";
  in += "\xff\xfe\xfd dog\n";
  in += "dog\n";
  return in;
}

std::size_t line_count(const std::string &text) { return count(text, "\n"); }

class HostileInput : public ::testing::Test {
 protected:
  void SetUp() override { qxtest::write_db(db_.path(), small_db()); }
  qxtest::TempDir db_;
};

TEST_F(HostileInput, MyqxAnswersEveryLine) {
  const std::string in = hostile_lines();
  const ProgramRun r = run(kMyqx, "", db_.path(), in);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(count(r.out, "=====================\n"), line_count(in));
  EXPECT_EQ(count(r.out, "-------------\n"), 4 * line_count(in));
  // The last line is still found, with its hypernym.
  const std::string tail = r.out.substr(r.out.rfind("search HYPOPTR started"));
  EXPECT_NE(tail.find("{ (a tame canine) }"), std::string::npos) << tail;
  EXPECT_NE(tail.find("{ (that which is) }"), std::string::npos) << tail;
}

// A long standard input: every line is answered, the last one too.
TEST_F(HostileInput, MyqxReadsAVeryLongInput) {
  std::string in;
  for (int i = 0; i < 20000; ++i)
    in += (i % 3 == 0 ? "dogs" : i % 3 == 1 ? "" : "zzz") + std::string("\n");
  in += "run";  // no newline at the end
  const ProgramRun r = run(kMyqx, "", db_.path(), in);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(count(r.out, "=====================\n"), 20001u);
  EXPECT_EQ(count(r.out, "dogs => dog\n"), 6667u);
  EXPECT_NE(r.out.rfind("{ (go fast) }"), std::string::npos);
}

TEST_F(HostileInput, QxEndsNormallyOnEveryLine) {
  if (!exists(kQx)) GTEST_SKIP() << "qx is not built";
  const std::string in = hostile_lines();
  for (const char *args : {"", "--json", "--hypernyms --tree --sense-numbers",
                           "--json --hypernyms --tree --pos noun,verb"}) {
    SCOPED_TRACE(args);
    const ProgramRun r = run(kQx, args, db_.path(), in);
    EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Assertion failed"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("canine"), std::string::npos);
  }
}

// With --json qx writes one object per line: a long input gets as many.
TEST_F(HostileInput, QxReadsAVeryLongInput) {
  if (!exists(kQx)) GTEST_SKIP() << "qx is not built";
  std::string in;
  for (int i = 0; i < 5000; ++i) in += (i % 2 ? "dogs\n" : "zzz\n");
  const ProgramRun r = run(kQx, "--json", db_.path(), in);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(line_count(r.out), 5000u);
  EXPECT_EQ(count(r.out, "canine"), 2500u);
}

}  // namespace
