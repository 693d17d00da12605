// The qx program as a whole: bad usage, --help against docs/qx.md, the real
// binary's exit statuses and unopenable databases, Ctrl-C during a search,
// and the bundled database (every word gives valid JSON, the default
// directory).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "golden.h"
#include "json_reader.h"
#include "json_writer.h"
#include "options.h"
#include "programs.h"
#include "qx.h"
#include "qx_fixture.h"
#include "qx_version.h"
#include "run.h"

namespace {

using namespace qxtooltest;
using qxtest::Json;
using qxtest::json_lines;

// ---- Usage, help and the real program ------------------------------------

TEST_F(QxTest, BadUsage) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus", "dog"},
      {"-x"},
      {"dog", "--pos"},
      {"dog", "--pos", "noon"},
      {"dog", "--pos="},
      {"dog", "--pos", "noun,"},
      {"dog", "--sense", "x"},
      {"dog", "--sense=-1"},
      {"dog", "--sense", "99999999999"},
      {"--sense-key"},
      {"--json=yes", "dog"},
      {"--hypernyms=2", "dog"},
      {"--color=pink", "dog"},
  };
  for (const std::vector<std::string> &args : bad) {
    Result r = run_qx(args);
    EXPECT_EQ(r.status, 2) << join(args);
    EXPECT_EQ(r.out, "") << join(args);
    EXPECT_EQ(r.err.rfind("qx: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("see 'qx --help'\n"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// --help and docs/qx.md both name every option.
TEST_F(QxTest, HelpAndReferenceListEveryOption) {
  Result r = run_qx({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(run_qx({"dog", "-h"}).out, r.out);
  std::string doc = qxtest::read_file(QX_SOURCE_DIR "/docs/qx.md");
  ASSERT_FALSE(doc.empty());
  std::vector<std::string> names = {"--tree",          "-r",
                                    "--pos",           "--sense",
                                    "--sense-key",     "--keys",
                                    "--json",          "--color",
                                    "--offsets",       "--lexfiles",
                                    "--sense-numbers", "--file-headers",
                                    "--no-glosses",    "--no-see-also",
                                    "--with-frames",   "--help",
                                    "--version",       "--db",
                                    "--regex",         "--quiet"};
  for (const qxtool::SearchInfo &s : qxtool::searches())
    names.push_back("--" + std::string(s.option));
  for (const std::string &n : names) {
    EXPECT_NE(r.out.find(n), std::string::npos) << "--help lacks " << n;
    EXPECT_NE(doc.find("`" + n), std::string::npos) << "docs/qx.md lacks " << n;
  }
}

Result run_binary(const std::string &args, const std::string &env) {
  return qxtest::run_shell(env + " " + qxtest::shell_quote(kQx) + " " + args +
                           " < /dev/null");
}

TEST(QxProgram, ExitStatuses) {
  const std::string db = "QXSEARCHDIR='" + fixture_db() + "'";
  EXPECT_EQ(run_binary("dog", db).status, 0);
  EXPECT_EQ(run_binary("qqq", db).status, 1);
  EXPECT_EQ(run_binary("--bogus", db).status, 2);
  Result help = run_binary("--help", db);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: qx WORD...", 0), 0u);
  Result version = run_binary("--version", "");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "qx (Quorvex) " QX_VERSION_STRING "\n");
  EXPECT_STREQ(qx_version(), QX_VERSION_STRING);
}

// A database that cannot be opened: status 3, nothing on standard output,
// and one line naming the directory and what is wrong with it (the first
// file missing, in the order the library opens them).
TEST(QxProgram, DatabaseThatCannotBeOpened) {
  qxtest::TempDir empty, partial, file_dir;
  for (const auto &entry : std::filesystem::directory_iterator(fixture_db()))
    if (entry.path().filename() != "cousin.tps")
      std::filesystem::copy(entry.path(), partial.path());
  qxtest::write_file(file_dir.path(), "plain", "not a database\n");
  const std::string plain = file_dir.path() + "/plain";
  struct Bad {
    std::string args, env, dir, why;
  };
  const std::vector<Bad> cases = {
      {"--db " + qxtest::shell_quote(empty.path()) + " dog", "", empty.path(),
       "cannot read noun.dat"},
      {"--db=" + qxtest::shell_quote(partial.path()) + " dog", "",
       partial.path(), "cannot read cousin.tps"},
      {"--db " + qxtest::shell_quote(plain) + " dog", "", plain,
       "not a directory"},
      {"--db /nonexistent/qx dog", "", "/nonexistent/qx", "No such file"},
      // The environment's directory is named the same way.
      {"dog", "QXSEARCHDIR=" + qxtest::shell_quote(empty.path()), empty.path(),
       "cannot read noun.dat"},
  };
  for (const Bad &c : cases) {
    Result r = run_binary(c.args, c.env);
    EXPECT_EQ(r.status, 3) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err.rfind("qx: cannot open the database in " + c.dir + ": ", 0),
              0u)
        << r.err;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
  }
  // --db wins over the environment.
  Result good = run_binary("--db " + qxtest::shell_quote(fixture_db()) + " dog",
                           "QXSEARCHDIR=" + qxtest::shell_quote(empty.path()));
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_NE(good.out.find("a mean fellow"), std::string::npos);
}

// ---- Ctrl-C ---------------------------------------------------------------

// Standard input that delivers one line per read and raises SIGINT
// `times` times before handing out line `interrupt_at` (0-based), as a
// user's Ctrl-C would.
struct InterruptingInput {
  std::vector<std::string> lines;
  std::size_t next = 0;
  std::size_t interrupt_at;
  int times = 1;
};

ssize_t interrupting_read(void *cookie, char *buf, std::size_t size) {
  auto *in = static_cast<InterruptingInput *>(cookie);
  if (in->next >= in->lines.size()) return 0;
  if (in->next == in->interrupt_at)
    for (int k = 0; k < in->times; ++k) std::raise(SIGINT);
  const std::string &line = in->lines[in->next++];
  std::size_t n = std::min(size, line.size());
  std::memcpy(buf, line.data(), n);
  return static_cast<ssize_t>(n);
}

Result run_interrupted(const std::vector<std::string> &args,
                       InterruptingInput input) {
  cookie_io_functions_t io = {interrupting_read, nullptr, nullptr, nullptr};
  FILE *in = fopencookie(&input, "r", io);
  Result r = run_with(args, in);
  std::fclose(in);
  return r;
}

// The search running at Ctrl-C stops after its first sense, shows it with
// the interruption notice, and nothing more is searched.
TEST_F(QxTest, CtrlCStopsTheSearch) {
  Result r = run_interrupted({"--synonyms", "--pos", "noun"},
                             {{"cat\n", "dog\n", "entity\n"}, 0, 1});
  EXPECT_EQ(r.status, qxtool::kInterrupted);
  EXPECT_NE(r.out.find("Synonyms of noun cat\n"), std::string::npos);
  std::size_t dog = r.out.find("Synonyms of noun dog\n");
  ASSERT_NE(dog, std::string::npos) << r.out;
  std::string tail = r.out.substr(dog);
  EXPECT_NE(tail.find("Sense 1\ndog, domestic dog"), std::string::npos) << tail;
  EXPECT_EQ(tail.find("Sense 2"), std::string::npos) << tail;
  EXPECT_TRUE(tail.ends_with("\nSearch Interrupted...\n")) << tail;
  EXPECT_EQ(r.out.find("entity"), std::string::npos);
  // The hook and the handler are the caller's again.
  EXPECT_EQ(interface_doevents_func, nullptr);
  struct sigaction now;
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);

  // The structured search is not interruptible; JSON output stops after
  // the word it was on, and says so.
  r = run_interrupted({"--json"}, {{"cat\n", "dog\n", "entity\n"}, 0, 1});
  EXPECT_EQ(r.status, qxtool::kInterrupted);
  std::vector<Json> docs = json_lines(r.out);
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs[0].get("interrupted"), nullptr);
  EXPECT_TRUE(docs[1].at("interrupted").boolean);
}

TEST_F(QxTest, SecondCtrlCEndsTheProgram) {
  EXPECT_EXIT(run_interrupted({"--synonyms"}, {{"cat\n", "dog\n"}, 0, 1, 2}),
              ::testing::KilledBySignal(SIGINT), "");
}

// ---- The bundled database -------------------------------------------------

// Every lemma of every index file of the bundled database.
std::vector<std::string> bundled_lemmas() {
  std::vector<std::string> lemmas;
  for (const char *part : {"noun", "verb", "adj", "adv"}) {
    std::istringstream lines(qxtest::read_file(kBundled + "/" + part + ".idx"));
    std::string line;
    while (std::getline(lines, line))
      if (!line.empty() && line[0] != ' ')
        lemmas.push_back(line.substr(0, line.find(' ')));
  }
  return lemmas;
}

TEST(QxBundled, EveryWordGivesValidJson) {
  if (!std::filesystem::exists(kBundled + "/noun.idx"))
    GTEST_SKIP() << "no bundled database in " << kBundled;
  ASSERT_EQ(qxtest::open_db(kBundled), 0);
  Result text = run_qx({"dog"});
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("Overview of noun dog"), std::string::npos);

  std::vector<std::string> lemmas = bundled_lemmas();
  ASSERT_GT(lemmas.size(), 1000u);
  std::string input;
  for (const std::string &l : lemmas) input += l + "\n";
  Result r = run_qx({"--json", "--hypernyms", "--keys"}, input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::vector<Json> docs = json_lines(r.out);
  ASSERT_EQ(docs.size(), lemmas.size());
  for (std::size_t i = 0; i < docs.size(); ++i)
    ASSERT_EQ(docs[i].at("word").string, lemmas[i]);
}

// Without QXSEARCHDIR or QXHOME the program finds the bundled database.
TEST(QxBundled, DefaultDirectory) {
  if (!std::filesystem::exists(kBundled + "/noun.idx"))
    GTEST_SKIP() << "no bundled database in " << kBundled;
  Result r = run_binary("dog --pos noun", "env -u QXSEARCHDIR -u QXHOME");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Overview of noun dog"), std::string::npos);
}

}  // namespace
