// qx's searches over the index words, run in-process against a small
// database compiled by qxdb: edit distance and "did you mean", shell-style
// and regular-expression patterns, compounds as whole parts, and the
// option handling around them (prefixes, --sense range, sense-key case).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "database.h"
#include "fixture.h"
#include "index_search.h"
#include "programs.h"
#include "qx.h"
#include "qx_fixture.h"
#include "run.h"

namespace {

// Words close to one another in spelling, compounds with and without
// separators, and a verb that shares a spelling with a noun.
const std::map<std::string, std::string> kSource = {
    {"noun.Tops", "synset thing1\nwords: thing\ngloss: an object\n"},
    {"noun.artifact",
     "synset recipe1\nwords: recipe\ngloss: directions for cooking\n"
     "hypernym: noun.Tops:thing1\n\n"
     "synset receiver1\nwords: receiver\ngloss: a device that receives\n"
     "hypernym: noun.Tops:thing1\n\n"
     "synset hot_dog1\nwords: hot_dog, hotdog\ngloss: a sausage in a bun\n"
     "hypernym: noun.Tops:thing1\n\n"
     "synset dog_days1\nwords: dog_days\ngloss: the hottest weeks\n"
     "hypernym: noun.Tops:thing1\n\n"
     "synset bulldog1\nwords: bulldog\ngloss: a sturdy breed\n"
     "hypernym: noun.Tops:thing1\n\n"
     "synset dog1\nwords: dog=2\ngloss: a tame canine; \"the dog barked\"; "
     "\"a dog's life\"\nhypernym: noun.Tops:thing1\n"},
    {"verb.social",
     "synset receive1\nwords: receive=2\ngloss: get something given\n"
     "frames: 8\n\n"
     "synset deceive1\nwords: deceive\ngloss: make believe a lie\n"
     "frames: 9\n\n"
     "synset dog2\nwords: dog-ear\ngloss: fold a page corner\nframes: 8\n"},
    {"adj.all", "synset dry1\nwords: dry\ngloss: free from water\n"},
    {"adv.all", "synset well1\nwords: well\ngloss: in a good way\n"},
    {"noun.exc", ""},
    {"verb.exc", ""},
    {"adj.exc", ""},
    {"adv.exc", ""},
    {"cousin.tps", ""},
    {"cousin.exc", ""},
};

const std::string &fixture_db() {
  static qxtest::TempDir src, db;
  static bool built =
      qxtooltest::compile_lexicon(kSource, src.path(), db.path());
  EXPECT_TRUE(built) << "qxdb could not compile the fixture";
  return db.path();
}

using qxtooltest::run_qx;

class QxIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(qxtest::open_db(fixture_db()), 0); }
};

TEST(QxIndex, BoundedDistance) {
  struct Row {
    const char *a, *b;
    int limit, expected;
  };
  const Row rows[] = {
      {"dog", "dog", 2, 0},
      {"dog", "dgo", 2, 1},          // a swap of neighbours counts once
      {"recieve", "receive", 2, 1},  // the common misspelling
      {"dog", "dogs", 2, 1},         // an insertion
      {"dogs", "dog", 2, 1},         // a deletion
      {"dog", "cog", 2, 1},          // a substitution
      {"kitten", "sitting", 2, 3},   // 3 edits: past the limit
      {"", "ab", 2, 2},
      {"abc", "abcdef", 2, 3},  // lengths too far apart
      {"hot_dog", "hotdog", 1, 1},
  };
  for (const Row &r : rows)
    EXPECT_EQ(qxtool::bounded_distance(r.a, r.b, r.limit), r.expected)
        << r.a << " / " << r.b;
}

TEST(QxIndex, CompoundsAreWholeParts) {
  struct Row {
    const char *index_word, *word;
    bool expected;
  };
  const Row rows[] = {
      {"hot_dog", "dog", true},
      {"dog_days", "dog", true},
      {"dog-ear", "dog", true},
      {"a_dog_s_life", "dog", true},
      {"bulldog", "dog", false},  // inside a word
      {"hotdog", "dog", false},
      {"dog", "dog", false},  // the word itself
      {"doge", "dog", false},
      {"hot_dog", "hot_dog", false},
      {"big_hot_dog", "hot_dog", true},
  };
  for (const Row &r : rows)
    EXPECT_EQ(qxtool::is_compound_of(r.index_word, r.word), r.expected)
        << r.index_word << " / " << r.word;
}

TEST_F(QxIndexTest, SuggestionsForAWordNotFound) {
  // Nearest first, then byte order; never the word itself; at most max.
  EXPECT_EQ(
      qxtool::suggestions("recieve", 0),
      (std::vector<std::string>{"receive", "deceive", "receiver", "recipe"}));
  EXPECT_EQ(qxtool::suggestions("recieve", 0, 1),
            (std::vector<std::string>{"receive"}));
  EXPECT_EQ(qxtool::suggestions("dgo", 0), (std::vector<std::string>{"dog"}));
  // Short words allow one edit only: "dxx" is two from "dog".
  EXPECT_TRUE(qxtool::suggestions("dxx", 0).empty());
  // Only the parts of speech asked for.
  EXPECT_EQ(qxtool::suggestions("recieve", 1u << NOUN),
            (std::vector<std::string>{"receiver", "recipe"}));

  qxtest::ProgramRun r = run_qx({"recieve"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "recieve: not found\n"
            "Did you mean: receive, deceive, receiver, recipe?\n");
  r = run_qx({"zzzzzz"});
  EXPECT_EQ(r.out, "zzzzzz: not found\n");  // nothing close: no suggestion
  r = run_qx({"--json", "recieve"});
  EXPECT_EQ(r.out,
            "{\"word\":\"recieve\",\"found\":false,\"suggestions\":"
            "[\"receive\",\"deceive\",\"receiver\",\"recipe\"]}\n");
}

TEST_F(QxIndexTest, PatternsOverTheIndex) {
  struct Row {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  const std::vector<Row> rows = {
      {{"rec*"},
       0,
       "Index words (noun) matching rec*\nreceiver\nrecipe\n\n"
       "Index words (verb) matching rec*\nreceive\n"},
      {{"d?g"}, 0, "Index words (noun) matching d?g\ndog\n"},
      {{"rec*", "--pos", "verb"},
       0,
       "Index words (verb) matching rec*\nreceive\n"},
      {{"--regex", "^[rd]e.*ve$"},
       0,
       "Index words (verb) matching ^[rd]e.*ve$\ndeceive\nreceive\n"},
      {{"--regex", "HOT"},
       0,
       "Index words (noun) matching HOT\nhot dog\nhotdog\n"},
      {{"q*"}, 1, "q*: no index word matches\n"},
      {{"--json", "rec*", "--pos", "noun"},
       0,
       "{\"pattern\":\"rec*\",\"regex\":false,\"matches\":[{\"word\":"
       "\"receiver\",\"pos\":\"noun\"},{\"word\":\"recipe\",\"pos\":"
       "\"noun\"}]}\n"},
  };
  for (const Row &row : rows) {
    qxtest::ProgramRun r = run_qx(row.args);
    EXPECT_EQ(r.status, row.status) << row.args[0];
    EXPECT_EQ(r.out, row.out) << row.args[0];
    EXPECT_EQ(r.err, "") << row.args[0];
  }
  // A regular expression that does not compile is bad usage, with the
  // reason, before any output.
  qxtest::ProgramRun r = run_qx({"dog", "--regex", "un(able"});
  EXPECT_EQ(r.status, qxtool::kBadUsage);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("qx: bad regular expression 'un(able': ", 0), 0u)
      << r.err;
  EXPECT_NE(r.err.find("see 'qx --help'"), std::string::npos);
}

TEST_F(QxIndexTest, CompoundsInTextAndJson) {
  qxtest::ProgramRun r = run_qx({"dog", "--compounds"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Compounds of noun dog\ndog days\nhot dog\n\n"
            "Compounds of verb dog\ndog-ear\n");
  // The concordance is one message per word, in JSON as in the text.
  r = run_qx({"dog", "--concordance", "--json"});
  EXPECT_EQ(r.out.find("\"search\":\"concordance\""),
            r.out.rfind("\"search\":\"concordance\""));
  EXPECT_NE(r.out.find("\"message\":\"Sentences containing dog "),
            std::string::npos)
      << r.out;
  r = run_qx({"dog", "--compounds", "--json", "--pos", "noun"});
  EXPECT_NE(r.out.find("\"compounds\":[\"dog_days\",\"hot_dog\"]"),
            std::string::npos)
      << r.out;
}

// The lines holding a text, found by jumping from one occurrence to the
// next, are exactly those a walk over every line finds holding it: header
// lines, an occurrence past the word or across a line end, two in one line
// and a last line without its newline included.
TEST(QxIndex, LinesHoldingATextAreThoseALineWalkFinds) {
  qxtest::TempDir dir;
  qxtest::write_db(dir.path(), {});
  const std::string idx =
      "  1 a header line that mentions dog\n"
      "dog n 1 0 1 0 00000001\n"
      "dogdog n 1 0 1 0 00000002\n"
      "hot_dog n 1 0 1 0 00000003 dog\n"
      "cat n 1 0 1 0 00000004 dog_tail\n"
      "\n"
      "xdo\n"
      "g_y n 1 0 1 0 00000005\n"
      "last_dog n 1 0 1 0 00000006";
  qxtest::write_file(dir.path(), "noun.idx", idx);
  ASSERT_EQ(qxtest::open_db(dir.path()), 0);
  for (const std::string sought :
       {"dog", "g", "og n", "1 0", "00000006", "do\ng", "zzz", ""}) {
    std::vector<std::string> want, got;
    std::size_t from = 0;
    while (from < idx.size()) {
      std::size_t end = idx.find('\n', from);
      if (end == std::string::npos) end = idx.size();
      const std::string line = idx.substr(from, end - from);
      from = end + 1;
      if (line.empty() || line[0] == ' ') continue;  // header lines
      if (line.find(sought) != std::string::npos)
        want.push_back(line.substr(0, line.find(' ')));
    }
    qxtool::for_each_index_word_holding(NOUN, sought, [&](std::string_view w) {
      got.emplace_back(w);
      return true;
    });
    EXPECT_EQ(got, want) << "'" << sought << "'";
  }
  // The walk stops where the callback says so.
  int calls = 0;
  qxtool::for_each_index_word_holding(
      NOUN, "dog", [&](std::string_view) { return ++calls < 2; });
  EXPECT_EQ(calls, 2);
}

TEST_F(QxIndexTest, OptionPrefixesAndSenseRange) {
  // An unambiguous prefix is the option; an ambiguous one lists the
  // candidates.
  EXPECT_EQ(run_qx({"dog", "--hypern"}).out,
            run_qx({"dog", "--hypernyms"}).out);
  qxtest::ProgramRun r = run_qx({"dog", "--sy"});
  EXPECT_EQ(r.status, 0) << r.err;  // --synonyms is the only --sy...
  r = run_qx({"dog", "--se"});
  EXPECT_EQ(r.status, qxtool::kBadUsage);
  EXPECT_NE(r.err.find("option '--se' is ambiguous (--see-also --sense "
                       "--sense-key --sense-numbers)"),
            std::string::npos)
      << r.err;
  for (const char *bad : {"0", "-1"}) {
    r = run_qx({"dog", "--sense", bad});
    EXPECT_EQ(r.status, qxtool::kBadUsage) << bad;
  }
  // Past every form's senses: an error naming the counts, no output.
  r = run_qx({"dog", "--sense", "3"});
  EXPECT_EQ(r.status, qxtool::kNothingFound);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "qx: dog: no sense 3 (noun dog has 1 sense)\n");
  r = run_qx({"dog", "--sense", "3", "--json"});
  EXPECT_EQ(r.status, qxtool::kNothingFound);
  EXPECT_EQ(r.out,
            "{\"word\":\"dog\",\"found\":false,\"error\":\"no sense 3 "
            "(noun dog has 1 sense)\"}\n");
  // Within range in some part of speech: those forms only.
  r = run_qx({"receive", "--sense", "1", "--synonyms"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Synonyms of verb receive, sense 1"), std::string::npos);
}

// Sense keys are matched whatever the case of their letters, as words are.
TEST_F(QxIndexTest, SenseKeysInAnyCase) {
  qxtest::ProgramRun lower = run_qx({"--sense-key", "dog%1:06:00::"});
  ASSERT_EQ(lower.status, 0) << lower.out;
  qxtest::ProgramRun upper = run_qx({"--sense-key", "DOG%1:06:00::"});
  EXPECT_EQ(upper.status, 0);
  EXPECT_EQ(upper.out, "Sense key DOG%1:06:00:: (noun dog, sense 1)" +
                           lower.out.substr(lower.out.find('\n')));
}

TEST_F(QxIndexTest, TextOutputHasNoTrailingBlanks) {
  for (const char *word : {"dog", "receive", "dry", "well"}) {
    qxtest::ProgramRun r = run_qx({word});
    ASSERT_EQ(r.status, 0) << word;
    EXPECT_EQ(r.out.find(" \n"), std::string::npos) << r.out;
  }
}

TEST_F(QxIndexTest, JsonGlossExamplesAndPartsOfSpeech) {
  qxtest::ProgramRun r = run_qx({"dog", "--json", "--pos", "noun"});
  EXPECT_NE(r.out.find("\"pos\":\"noun\",\"lexfile\":\"noun.artifact\""),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"gloss\":\"a tame canine\",\"examples\":[\"the dog "
                       "barked\",\"a dog's life\"]"),
            std::string::npos)
      << r.out;
  // The search is named by its option only, with no internal number.
  EXPECT_NE(r.out.find("\"results\":[{\"search\":\"overview\","
                       "\"recursive\":false,"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"polysemy\":"), std::string::npos);
}

// A text result is whole, however large: the fixed 32 KiB result buffer of
// the global-state interface does not cut it.
TEST(QxWhole, LargeTextResultsAreWhole) {
  ASSERT_EQ(qxtest::open_db(QX_BINARY_DIR "/dict"), 0);
  qxtest::ProgramRun r = run_qx({"animal", "--hyponyms", "-r"});
  EXPECT_EQ(r.status, 0);
  EXPECT_GT(r.out.size(), std::size_t{QX_SEARCHBUF});
  EXPECT_EQ(r.out.find("Search too large"), std::string::npos);
}

}  // namespace
