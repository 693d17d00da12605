// qx similarity, paths, common and lemmatize on the bundled database: what
// they print, their JSON, and their exit statuses for unknown words,
// measures and words of different parts of speech.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "run.h"

namespace {

// What one in-process run leaves behind: its exit status and the full text of both output streams.
struct Result {
  int status;
  std::string out, err;
};

// Takes over the stream and closes it, so f must not be used afterwards. The rewind is needed
// because writing left the position at the end, and C requires a repositioning between writing and
// reading.
std::string read_all(FILE *f) {
  std::rewind(f);
  std::string text;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
    text.append(buf, n);
  std::fclose(f);
  return text;
}

// The arguments are taken by value because run needs mutable char pointers. The --db option must
// be added before argv is filled, since growing the vector could move the strings and leave those
// pointers dangling. No program name is passed: argv starts with the first argument.
Result qx(std::vector<std::string> args, const std::string &input = "") {
  args.insert(args.end(), {"--db", QX_BINARY_DIR "/dict"});
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  FILE *in = std::tmpfile(), *out = std::tmpfile(), *err = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  // Without this, run would start reading at the end of the input it was just given.
  std::rewind(in);
  int status = qxtool::run(std::span<char *const>(argv), in, out, err);
  std::fclose(in);
  return {status, read_all(out), read_all(err)};
}

// Status 2 marks a bad command line and 1 a valid request with no answer: --sense 0 gives 2, while
// --sense 99 gives 1 because dog has no such sense.
TEST(QxMeasures, StatusesAndMessages) {
  struct Row {
    std::vector<std::string> args;
    int status;
    const char *in_out;  // expected in stdout ("" for none)
    const char *in_err;  // expected in stderr ("" for none)
  } rows[] = {
      {{"similarity", "dog", "cat"}, 0, "path similarity of dog and cat: ", ""},
      {{"similarity", "dog", "cat", "--measure", "lin"},
       0,
       "lin similarity",
       ""},
      {{"similarity", "dog", "cat", "--measure", "nope"},
       2,
       "",
       "unknown measure 'nope'"},
      {{"similarity", "dog"}, 2, "", "needs two words"},
      {{"similarity", "dog", "qwxzv"}, 1, "", "no senses of 'qwxzv'"},
      {{"similarity", "dog", "quickly"}, 1, "", "no part of speech in common"},
      {{"similarity", "dog", "cat", "--pos", "x"},
       2,
       "",
       "unknown part of speech"},
      {{"paths", "dog", "--pos", "noun", "--sense", "1"}, 0, "entity > ", ""},
      {{"paths", "dog", "--sense", "99"}, 1, "", "has no sense 99"},
      {{"paths", "dog", "--sense", "0"}, 2, "", "--sense needs a number"},
      {{"common", "dog", "cat"}, 0, "carnivore", ""},
      {{"common", "dog", "quickly", "--pos", "verb"},
       1,
       "",
       "no senses of 'quickly' as a verb"},
  };
  for (const Row &r : rows) {
    const Result got = qx(r.args);
    std::string line;
    for (const auto &a : r.args) line += a + " ";
    EXPECT_EQ(got.status, r.status) << line << got.err;
    EXPECT_NE(got.out.find(r.in_out), std::string::npos) << line << got.out;
    EXPECT_NE(got.err.find(r.in_err), std::string::npos) << line << got.err;
  }
}

TEST(QxMeasures, BestPairIsTheHighestOfAllPairs) {
  const Result best =
      qx({"similarity", "dog", "cat", "--measure", "wup", "--json"});
  const Result all =
      qx({"similarity", "dog", "cat", "--measure", "wup", "--all"});
  ASSERT_EQ(best.status, 0);
  // The highest score of the --all lines is the one the best pair shows.
  double highest = 0;
  std::size_t at = 0;
  // Each line's score follows its second tab: find the first tab, then the second, parse after it,
  // and skip to the newline. A last line without a newline leaves npos, which ends the loop.
  while ((at = all.out.find('\t', at)) != std::string::npos) {
    at = all.out.find('\t', at + 1);
    if (at == std::string::npos) break;
    highest = std::max(highest, std::atof(all.out.c_str() + at + 1));
    at = all.out.find('\n', at);
  }
  char expected[32];
  // The text score is rounded to four decimals while the JSON may carry more digits, so the last
  // digit is dropped before searching: 0.8667 is looked for as 0.866, which also matches
  // 0.8666666.
  std::snprintf(expected, sizeof expected, "\"score\":%.4f", highest);
  EXPECT_NE(best.out.find(std::string(expected, std::strlen(expected) - 1)),
            std::string::npos)
      << best.out << " vs " << highest;
}

TEST(QxLemmatize, OneTokenPerLineAndJsonLines) {
  const Result text =
      qx({"lemmatize"}, "The dogs looked after 3 ice creams.\n");
  ASSERT_EQ(text.status, 0) << text.err;
  // After the token come pairs of lemma and part of speech, or two dashes when there is none.
  // "dogs" has two pairs, and "looked after" is matched as one token with an underscore in its
  // lemma.
  EXPECT_EQ(text.out,
            "The\t-\t-\n"
            "dogs\tdog\tnoun\tdog\tverb\n"
            "looked after\tlook_after\tverb\n"
            "3\t-\t-\n"
            "ice creams\tice_cream\tnoun\n"
            ".\t-\t-\n");
  // The input has no final newline, so this also covers a last word ended by end of input.
  const Result json = qx({"lemmatize", "--json"}, "ran");
  EXPECT_EQ(json.out,
            "{\"token\":\"ran\",\"offset\":0,\"lemmas\":[{\"lemma\":\"run\","
            "\"pos\":\"verb\"}]}\n");
  EXPECT_EQ(qx({"lemmatize", "--bogus"}).status, 2);
}

}  // namespace
