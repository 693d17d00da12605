// qxdb synth and stats: a synthetic source builds and passes check, is the
// same for the same seed, has the requested shape (parts of speech, depth,
// polysemy, hypernym cycles only on request); stats counts a small database
// exactly. The full-scale run (100,000 synsets) is in the last test and runs
// only with QX_FULL_SCALE=1, as it takes tens of seconds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "fixture.h"
#include "qxdb/qxdb_run.h"

namespace {

using qxdbtest::run_qxdb;

// "@" edges of a noun data file: offset -> targets.
std::map<long, std::set<long>> hypernyms(const std::string &noun_dat) {
  std::map<long, std::set<long>> out;
  std::istringstream in(noun_dat);
  std::string line;
  while (std::getline(in, line)) {
    // Lines that begin with a space are the header of a data file, not synsets.
    if (line.empty() || line[0] == ' ') continue;
    std::istringstream f(line);
    std::string tok, prev;
    long self = 0;
    // The offset opens the line and is read as a decimal number, so its leading zeros drop out and
    // it compares equal to the same offset seen as a target.
    f >> self;
    while (f >> tok) {
      // A pointer is its symbol followed by the target offset, so the token after "@" is the
      // target: "00000100 ... @ 00000050 n 0000 | ..." gives 100 -> {50}. The comparison is with
      // the whole token, so longer symbols that begin with @ are not taken.
      if (prev == "@") out[self].insert(std::stol(tok));
      // The gloss starts here; reading on could take an "@" in its text for a pointer and make
      // std::stol throw on the next word.
      if (tok == "|") break;
      prev = tok;
    }
  }
  return out;
}

// True when two synsets are each a hypernym of the other, as in 5 -> {9} and 9 -> {5}, or when one
// is its own hypernym. Longer rings, such as a -> b -> c -> a, are not found.
bool has_two_cycle(const std::map<long, std::set<long>> &up) {
  for (const auto &[from, tos] : up)
    for (long to : tos) {
      auto it = up.find(to);
      if (it != up.end() && it->second.count(from)) return true;
    }
  return false;
}

// The value of one "name value" pair of the --json output.
long json_number(const std::string &json, const std::string &section,
                 const std::string &name) {
  // An empty section searches from the start, for values outside the parts of speech. An absent
  // section leaves at as npos, from which the next find fails too, so the result is -1.
  size_t at = section.empty() ? 0 : json.find("\"" + section + "\"");
  at = json.find("\"" + name + "\": ", at);
  if (at == std::string::npos) return -1;
  // The 4 covers the two quotes, the colon and the space: for "frames" the number starts 10
  // characters on. atol stops at the first character that is not a digit.
  return std::atol(json.c_str() + at + name.size() + 4);
}

TEST(QxdbSynth, SmallSourceBuildsAndPassesCheck) {
  qxtest::TempDir tmp;
  ASSERT_EQ(run_qxdb({"synth", "-o", tmp.file("src"), "--synsets", "3000",
                      "--seed", "7"})
                .status,
            0);
  qxdbtest::Run b =
      run_qxdb({"build", tmp.file("src"), "-o", tmp.file("dict")});
  ASSERT_EQ(b.status, 0) << b.err;
  qxdbtest::Run c = run_qxdb({"check", tmp.file("dict")});
  EXPECT_EQ(c.status, 0) << c.err.substr(0, 2000);

  qxdbtest::Run s = run_qxdb({"stats", tmp.file("dict"), "--json"});
  ASSERT_EQ(s.status, 0) << s.err;
  // The 3000 synsets are shared out as 80, 11, 6 and 3 percent, and the four counts add up to 3000
  // again.
  EXPECT_EQ(json_number(s.out, "noun", "synsets"), 2400);
  EXPECT_EQ(json_number(s.out, "verb", "synsets"), 330);
  EXPECT_EQ(json_number(s.out, "adj", "synsets"), 180);
  EXPECT_EQ(json_number(s.out, "adv", "synsets"), 90);
  EXPECT_GT(json_number(s.out, "adj", "satellites"), 0);
  EXPECT_GT(json_number(s.out, "verb", "senses_with_examples"), 0);
  EXPECT_GT(json_number(s.out, "noun", "collocations"), 0);
  EXPECT_GT(json_number(s.out, "noun", "max_senses"), 9);
  long depth = json_number(s.out, "", "noun_max_depth");
  EXPECT_GE(depth, 8);
  EXPECT_LE(depth, 18);
  // Looks at the compiled pointers themselves, independently of what check accepted.
  EXPECT_FALSE(
      has_two_cycle(hypernyms(qxtest::read_file(tmp.file("dict/noun.dat")))));
}

TEST(QxdbSynth, SameSeedSameSourceOtherSeedOtherSource) {
  qxtest::TempDir tmp;
  // The same seed goes to two directories, so equality also shows that the output path does not
  // get into the files.
  for (const char *dir : {"a", "b"})
    ASSERT_EQ(run_qxdb({"synth", "-o", tmp.file(dir), "--synsets", "500",
                        "--seed", "3"})
                  .status,
              0);
  ASSERT_EQ(run_qxdb({"synth", "-o", tmp.file("c"), "--synsets", "500",
                      "--seed", "4"})
                .status,
            0);
  auto a = qxdbtest::read_dir(tmp.file("a"));
  EXPECT_EQ(a, qxdbtest::read_dir(tmp.file("b")));
  EXPECT_NE(a, qxdbtest::read_dir(tmp.file("c")));
  // A directory holds a name at most once, so a sum above 2 needs all three files.
  EXPECT_GT(a.count("noun.Tops") + a.count("verb.exc") + a.count("cousin.tps"),
            2u);
}

// The cycles are there for tests of what the compiler refuses: a search
// that follows hypernyms round them would never end.
TEST(QxdbSynth, CyclesOnlyWhenAskedAndTheCompilerRefusesThem) {
  qxtest::TempDir tmp;
  ASSERT_EQ(run_qxdb({"synth", "-o", tmp.file("src"), "--synsets", "1000",
                      "--cycles"})
                .status,
            0);
  qxdbtest::Run b =
      run_qxdb({"build", tmp.file("src"), "-o", tmp.file("dict")});
  EXPECT_EQ(b.status, 1);
  // Matched in two pieces, as the noun file and the line number between them depend on the
  // generated source.
  EXPECT_NE(b.err.find("qxdb: " + tmp.file("src") + "/noun."),
            std::string::npos)
      << b.err;
  EXPECT_NE(b.err.find(": cycle of hypernym/hyponym pointers: "),
            std::string::npos)
      << b.err;
  // A refused build must not leave an output directory behind.
  EXPECT_FALSE(std::filesystem::exists(tmp.file("dict")));
}

TEST(QxdbSynth, Usage) {
  EXPECT_EQ(run_qxdb({"synth"}).status, 2);
  // Too small a size and a seed that is not a number are refused as usage errors, with 2 and not
  // 1.
  EXPECT_EQ(run_qxdb({"synth", "-o", "x", "--synsets", "5"}).status, 2);
  EXPECT_EQ(run_qxdb({"synth", "-o", "x", "--seed", "abc"}).status, 2);
  EXPECT_EQ(run_qxdb({"stats"}).status, 2);
}

TEST(QxdbStats, CountsTheSmallDatabase) {
  qxtest::TempDir tmp;
  ASSERT_EQ(
      run_qxdb({"build", qxdbtest::source_dir("small"), "-o", tmp.file("d")})
          .status,
      0);
  qxdbtest::Run s = run_qxdb({"stats", tmp.file("d")});
  ASSERT_EQ(s.status, 0) << s.err;
  // The columns are noun, verb, adj and adv. The spacing is part of the match, and the newline
  // ending each row shows that no further column follows. The nouns have 8 senses for 7 word
  // forms, so one form has two.
  for (const char *row : {
           "synsets                         6          2          3          "
           "1\n",
           "word_forms                      7          3          4          "
           "1\n",
           "senses                          8          3          4          "
           "1\n",
           "collocations                    1          0          0          "
           "0\n",
           "frames                          0          3          0          "
           "0\n",
           "senses_with_examples            0          2          0          "
           "0\n",
           "exceptions                      3          2          0          "
           "0\n",
           "pointers @                      4          0          0          "
           "0\n",
           "pointers =                      1          0          1          "
           "0\n",
           "noun hierarchy depth (levels, max) 3\n",
           "cousin top pairs 1\ncousin exception pairs 1\n",
       })
    EXPECT_NE(s.out.find(row), std::string::npos) << row << s.out;
  qxdbtest::Run j = run_qxdb({"stats", tmp.file("d"), "--json"});
  EXPECT_EQ(json_number(j.out, "verb", "frames"), 3);
  // The literal stands for "\\": 1 in the output, which is the JSON escape of a pointer symbol
  // made of a single backslash.
  EXPECT_NE(j.out.find("\"\\\\\": 1"), std::string::npos)
      << j.out;  // the adverb's pertainym
}

TEST(QxdbSynth, FullScaleBuildsAndPassesCheck) {
  const char *full = std::getenv("QX_FULL_SCALE");
  // The null test must come first, as a std::string cannot be built from a null pointer. Any value
  // but exactly 1 skips the test as well.
  if (!full || std::string(full) != "1")
    GTEST_SKIP() << "set QX_FULL_SCALE=1 to run";
  qxtest::TempDir tmp;
  // Neither --synsets nor --seed is given, so this runs the defaults of synth.
  ASSERT_EQ(run_qxdb({"synth", "-o", tmp.file("src")}).status, 0);
  qxdbtest::Run b =
      run_qxdb({"build", tmp.file("src"), "-o", tmp.file("dict")});
  ASSERT_EQ(b.status, 0) << b.err.substr(0, 2000);
  qxdbtest::Run c = run_qxdb({"check", tmp.file("dict")});
  EXPECT_EQ(c.status, 0) << c.err.substr(0, 2000);
  qxdbtest::Run s = run_qxdb({"stats", tmp.file("dict"), "--json"});
  // Sums the four parts of speech, so a form found in two of them counts twice.
  long forms = 0;
  for (const char *p : {"noun", "verb", "adj", "adv"})
    forms += json_number(s.out, p, "word_forms");
  EXPECT_GT(forms, 110000);
  EXPECT_LT(forms, 130000);
  EXPECT_GE(json_number(s.out, "noun", "max_senses"), 30);
  EXPECT_GT(json_number(s.out, "noun", "exceptions"), 1000);
}

}  // namespace
