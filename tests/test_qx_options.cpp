// The qx program's command lines against their text output, run in-process
// on the fixture database: every search option, selection and display
// flags, standard input, the order of searches, sense keys, and the whole
// outputs in tests/golden/qx/ (QX_UPDATE_GOLDEN=1 rewrites them).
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

// ---- Command lines against their output ---------------------------------

struct Case {
  // Arguments without the program name. EverySearchOption also reads args[0] as the option under
  // test, so in its table the option comes before the word.
  std::vector<std::string> args;
  int status;
  std::vector<std::string> present;
  // Defaults to empty, so a row that forbids nothing can stop after its present texts.
  std::vector<std::string> absent = {};
};

// Runs c.args and expects its status, no error output, and each present
// text (and no absent one) in the output.
void expect_case(const Case &c) {
  // No input text is passed here, so each row has to name its words or keys in args.
  Result r = run_qx(c.args);
  // EXPECT rather than ASSERT lets the remaining checks and rows run after a failure; the joined
  // arguments in the message tell which row failed.
  EXPECT_EQ(r.status, c.status) << join(c.args);
  EXPECT_EQ(r.err, "") << join(c.args);
  for (const std::string &p : c.present)
    EXPECT_NE(r.out.find(p), std::string::npos)
        << join(c.args) << ": missing \"" << p << "\" in\n"
        << r.out;
  // These are plain substring checks over the whole output, headings and glosses included. A
  // forbidden text such as "noun" therefore fails the row wherever it turns up, so choose texts
  // that cannot occur by chance.
  for (const std::string &a : c.absent)
    EXPECT_EQ(r.out.find(a), std::string::npos)
        << join(c.args) << ": unexpected \"" << a << "\" in\n"
        << r.out;
}

// Each search option on a word that has the relation: the heading and a
// line that only that relation produces.
TEST_F(QxTest, EverySearchOption) {
  // Each row gives arguments, status, present texts and, optionally, absent texts. Forbidding "=>
  // entity" for the hypernyms of dog shows that a plain search stops one level up, at animal; the
  // recursive form in SelectionAndDisplayOptions does reach entity.
  const std::vector<Case> cases = {
      {{"--antonyms", "wet"}, 0, {"Antonyms of adj wet", "dry (vs. wet)"}},
      {{"--hypernyms", "dog"},
       0,
       {"Hypernyms of noun dog", "=> animal, beast", "Hypernyms of verb dog",
        "=> move"},
       {"=> entity"}},
      {{"--hyponyms", "dog"}, 0, {"1 of 2 senses of dog", "=> puppy"}},
      {{"--entails", "snore"}, 0, {"Entailments of verb snore", "=> sleep"}},
      {{"--similar", "wet"}, 0, {"Similar words of adj wet", "=> damp"}},
      {{"--member-holonyms", "dog"}, 0, {"MEMBER OF: pack"}},
      {{"--substance-holonyms", "ice"}, 0, {"SUBSTANCE OF: ice cream"}},
      {{"--part-holonyms", "tail"}, 0, {"PART OF: dog, domestic dog"}},
      {{"--member-meronyms", "pack"}, 0, {"HAS MEMBER: dog, domestic dog"}},
      {{"--substance-meronyms", "ice_cream"}, 0, {"HAS SUBSTANCE: ice"}},
      {{"--part-meronyms", "dog"}, 0, {"HAS PART: tail"}},
      {{"--meronyms", "dog"}, 0, {"Meronyms of noun dog", "HAS PART: tail"}},
      {{"--holonyms", "dog"}, 0, {"Holonyms of noun dog", "MEMBER OF: pack"}},
      {{"--causes", "lull"}, 0, {"Causes of verb lull", "=> sleep"}},
      {{"--participles", "running"}, 0, {"Participle of verb run"}},
      {{"--see-also", "wet"}, 0, {"See also of adj wet", "Also See-> humid"}},
      {{"--pertainyms", "canine"}, 0, {"Pertains to noun dog"}},
      {{"--pertainyms", "wetly"}, 0, {"Derived from adj wet"}},
      {{"--attributes", "wetness"}, 0, {"=> wet (vs. dry)"}},
      {{"--verb-groups", "run"},
       0,
       {"Verb groups of verb run", "be in charge of", "--------------"}},
      {{"--synonyms", "wet"}, 0, {"Synonyms of adj wet", "Also See-> humid"}},
      {{"--familiarity", "dog"},
       0,
       {"dog used as a noun is rare (polysemy count = 2)",
        "dog used as a verb is very rare"}},
      {{"--frames", "run"},
       0,
       {"Verb frames of verb run", "EX:  The children run across the yard.",
        "*> Somebody ----s something"}},
      {{"--coordinates", "cat"},
       0,
       {"Coordinate terms of noun cat", "-> animal, beast",
        "=> dog, domestic dog"}},
      {{"--relatives", "run"}, 0, {"Related senses of verb run", "------"}},
      {{"--inherited-meronyms", "dog"}, 0, {"Inherited meronyms of noun dog"}},
      {{"--inherited-holonyms", "tail"},
       0,
       {"Inherited holonyms of noun tail"}},
      {{"--concordance", "dog"},
       0,
       {"Concordance of dog\nSentences containing dog will be displayed in "
        "the Pelisar window.\n"}},
      {{"--compounds", "dog"},
       0,
       {"Compounds of noun dog\ndomestic dog\nhot dog\n"},
       {"Compounds of verb dog", "\ndog\n"}},
      {{"--overview", "dog"},
       0,
       {"Overview of noun dog", "2. dog, cad -- (a mean fellow)",
        "Overview of verb dog"},
       {"Searches available"}},
  };
  // Option names seen in the table, without their dashes, for comparison with the program's own
  // list below.
  std::set<std::string> covered;
  for (const Case &c : cases) {
    expect_case(c);
    // substr(2) drops the two dashes, so "--antonyms" is stored as "antonyms". A row starting with
    // the word instead would store a wrong name: "dog" would become "g".
    covered.insert(c.args[0].substr(2));
  }
  // The table is checked against the list the program itself uses, so a search added there fails
  // here until it gets a row above.
  for (const qxtool::SearchInfo &s : qxtool::searches())
    EXPECT_TRUE(covered.count(std::string(s.option))) << s.option;
}

// Selection, display flags, base forms, collocations and "not found".
TEST_F(QxTest, SelectionAndDisplayOptions) {
  // Options stand before and after the word on purpose, since both orders have to work. Status 1
  // means that nothing was found, which covers an unknown word, a known word without the relation,
  // and a word missing from the selected parts of speech. Parts of speech can be joined by a comma
  // or given by repeating --pos, and after "--" even "--synonyms" is looked up as a word.
  const std::vector<Case> cases = {
      {{"qqq"}, 1, {"qqq: not found\n"}},
      {{"dog", "--antonyms"}, 1, {"dog: no antonyms found\n"}},
      {{"dog", "--hypernyms", "-r", "--pos=noun"},
       0,
       {"Hypernyms of noun dog, followed recursively", "=> animal, beast",
        "    => entity"},
       {"verb"}},
      {{"--tree", "--hypernyms", "dog", "--pos", "verb"},
       0,
       {"Hypernyms of verb dog, followed recursively"},
       {"noun"}},
      // --tree leaves a search without a recursive form alone.
      {{"--tree", "--overview", "dog"}, 0, {"Overview of noun dog\n"}},
      {{"dog", "--pos", "adj,adv"}, 1, {"dog: not found"}},
      {{"dog", "--pos", "adv", "--pos", "verb"},
       0,
       {"Overview of verb dog"},
       {"noun"}},
      {{"dog", "--synonyms", "--sense", "2", "--pos", "noun"},
       0,
       {"Synonyms of noun dog, sense 2\n", "Sense 2\ndog, cad"},
       {"Sense 1", "senses of dog"}},
      {{"dogs", "--hypernyms", "--pos", "noun"},
       0,
       {"Hypernyms of noun dog (base form of dogs)\n"}},
      {{"ran", "--synonyms"},
       0,
       {"Synonyms of verb run (base form of ran)", "be in charge of"}},
      {{"ice cream", "--synonyms"}, 0, {"Synonyms of noun ice cream\n"}},
      {{"  ICE_Cream ", "--synonyms"}, 0, {"Synonyms of noun ice cream\n"}},
      {{"--", "--synonyms"}, 1, {"--synonyms: not found"}},
      {{"dog", "--synonyms", "--offsets", "--pos", "noun"},
       0,
       {"\n{0"},
       {"<noun.animal>"}},
      {{"dog", "--synonyms", "--lexfiles", "--pos", "noun"},
       0,
       {"<noun.animal> dog, domestic dog", "<noun.person> dog, cad"}},
      {{"dog", "--synonyms", "--sense-numbers", "--pos", "noun"},
       0,
       {"dog#1, domestic dog#1", "dog#2, cad#1"}},
      {{"dog", "--synonyms", "--file-headers", "--pos", "noun"},
       0,
       {"Sense 1 in file \"noun.animal\"", "Sense 2 in file \"noun.person\""}},
      {{"dog", "--synonyms", "--no-glosses", "--pos", "noun"},
       0,
       {"dog, domestic dog\n"},
       {"a tame canine"}},
      {{"wet", "--synonyms", "--no-see-also"}, 0, {"wet"}, {"Also See"}},
      {{"run", "--synonyms", "--sense", "2"}, 0, {"be in charge of"}, {"*>"}},
      {{"run", "--synonyms", "--sense", "2", "--with-frames"},
       0,
       {"*> Somebody ----s something"}},
      {{"dog", "--pos", "noun", "--color"}, 0, {"\033[1mOverview of noun dog"}},
      {{"dog", "--color=never"}, 0, {"Overview"}, {"\033["}},
      {{"dog", "--color=auto"}, 0, {"Overview"}, {"\033["}},  // not a tty
      {{"dog"}, 0, {"Overview"}, {"\033["}},
  };
  for (const Case &c : cases) expect_case(c);
}

// The display flags of one run do not leak into the next.
TEST_F(QxTest, FlagsAreResetBetweenRuns) {
  // The runs share one process, and the display flags are globals of the library, so a value left
  // behind here would change the output of later runs.
  run_qx({"dog", "--offsets", "--no-glosses", "--lexfiles"});
  // The first run asked for offsets and no glosses, so 0 and 1 show that both globals are back at
  // their defaults once it has returned.
  EXPECT_EQ(offsetflag, 0);
  EXPECT_EQ(dflag, 1);
  Result r = run_qx({"dog", "--synonyms", "--pos", "noun"});
  // The newline directly before "dog" proves that no offset or file name precedes the words, and
  // the text after "--" proves that the gloss is back. This covers --lexfiles too, whose flag is
  // not read directly above.
  EXPECT_NE(r.out.find("\ndog, domestic dog -- (a tame canine"),
            std::string::npos)
      << r.out;
}

// Whole outputs, layout included: the overview with the searches available
// and the base form, and several searches with sense keys.
TEST_F(QxTest, GoldenOutputs) {
  // The first member names the golden file: "overview" is compared with overview.out in
  // kGoldenDir. Renaming an entry means renaming its file.
  const std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
      {"overview", {"dogs"}},
      {"searches_keys",
       {"dog", "--hyponyms", "--pos", "noun", "--holonyms", "--keys"}},
  };
  for (const auto &[name, args] : runs) {
    Result r = run_qx(args);
    EXPECT_EQ(r.status, 0) << name;
    qxtest::expect_golden(kGoldenDir, name + ".out", r.out);
  }
}

TEST_F(QxTest, WordsFromStandardInput) {
  // The input mixes an empty line, a line of spaces, a word with surrounding blanks and a CRLF
  // ending, and a word that is not in the database. The heading expected below ends right after
  // "ice cream", so the trailing blank and the carriage return have to be trimmed.
  Result r = run_qx({"--synonyms", "--pos", "noun"},
                    "dogs\n\n   \n  ice cream \r\nqqq\n");
  // One word found is enough for status 0, although qqq is missing.
  EXPECT_EQ(r.status, 0);
  std::size_t dog = r.out.find("Synonyms of noun dog (base form of dogs)");
  std::size_t ice = r.out.find("Synonyms of noun ice cream\n");
  std::size_t qqq = r.out.find("qqq: not found");
  // The positions must be known to be real before they are compared: npos is the largest size_t,
  // so a missing later text would otherwise satisfy EXPECT_LT.
  ASSERT_NE(dog, std::string::npos) << r.out;
  ASSERT_NE(ice, std::string::npos) << r.out;
  ASSERT_NE(qqq, std::string::npos) << r.out;
  EXPECT_LT(dog, ice);
  EXPECT_LT(ice, qqq);

  // Status 1 when no word is found, and equally when the input holds no word at all.
  EXPECT_EQ(run_qx({}, "qqq\n").status, 1);
  EXPECT_EQ(run_qx({}, "").status, 1);
}

// With a word on the command line, standard input is not read.
TEST_F(QxTest, ArgumentsTakePrecedenceOverInput) {
  // The two sources would give different results: reading the input would find dog, printing its
  // name and turning the status into 0.
  Result r = run_qx({"qqq"}, "dog\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("dog"), std::string::npos);
}

TEST_F(QxTest, SearchesRunInTheOrderGiven) {
  // --hyponyms is given first and again last, so this run checks both the order and the dropping
  // of repeats.
  Result r = run_qx(
      {"--hyponyms", "dog", "--hypernyms", "--pos", "noun", "--hyponyms"});
  std::size_t hypo = r.out.find("Hyponyms of noun dog");
  std::size_t hyper = r.out.find("Hypernyms of noun dog");
  ASSERT_NE(hypo, std::string::npos);
  ASSERT_NE(hyper, std::string::npos);
  EXPECT_LT(hypo, hyper);
  // Starting one character past the first heading skips that match, so only a second heading could
  // be found.
  EXPECT_EQ(r.out.find("Hyponyms", hypo + 1), std::string::npos)
      << "a repeated search runs once";
}

TEST_F(QxTest, AvailableSearchesFollowIsDefined) {
  Result r = run_qx({"wet"});
  // A named string rather than a literal, because data() then yields writable characters for the
  // library's char pointer.
  std::string word = "wet";
  // One bit per search type: a search of type 3 is available when bit 3, value 8, is set.
  unsigned mask = is_defined(word.data(), ADJ);
  std::size_t at = r.out.find("Searches available for adj wet:\n");
  ASSERT_NE(at, std::string::npos) << r.out;
  // Drops the overview text before the list, so an option name there cannot count as listed.
  std::string list = r.out.substr(at);
  for (const qxtool::SearchInfo &s : qxtool::searches()) {
    // The leading " --" keeps "holonyms" from matching inside "--member-holonyms", and the newline
    // or space after the name keeps an option from matching a longer one that begins with it.
    bool listed =
        list.find(" --" + std::string(s.option) + "\n") != std::string::npos ||
        list.find(" --" + std::string(s.option) + " ") != std::string::npos;
    // Compares both ways: a search that is available but not listed fails, and so does one listed
    // without its bit.
    EXPECT_EQ(listed, (mask & (1u << s.type)) != 0) << s.option;
  }
  // The block ends at the first blank line; without one, find gives npos and substr takes the
  // rest. e - b is a line's length without its newline, so a line of 78 characters still passes.
  for (const std::string &row : {list.substr(0, list.find("\n\n"))})
    for (std::size_t b = 0, e; (e = row.find('\n', b)) != std::string::npos;
         b = e + 1)
      EXPECT_LE(e - b, 78u);
}

TEST_F(QxTest, SenseKeys) {
  // The key alone selects word, part of speech and sense, so no word argument is needed. The whole
  // output is compared, which also shows that sense 1 is left out.
  Result r = run_qx({"--sense-key", "dog%1:18:00::"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Sense key dog%1:18:00:: (noun dog, sense 2)\n\nSense 2\n"
            "dog, cad -- (a mean fellow)\n");

  r = run_qx({"--sense-key=dog%1:18:00::", "--hypernyms", "--offsets"});
  EXPECT_NE(r.out.find("Hypernyms of noun dog, sense 2\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("=> {"), std::string::npos) << r.out;
  // Animal is the hypernym of sense 1, so its absence shows that the search kept to the sense the
  // key names.
  EXPECT_EQ(r.out.find("animal"), std::string::npos) << r.out;

  // Keys that lead nowhere: an unknown number, no percent sign, no word before it, an unknown
  // leading digit, nothing after the percent sign, and a word of 300 letters. Each is echoed in
  // full with status 1, unlike a --sense-key without a value, which is a usage error with status
  // 2.
  for (const std::string &bad : std::vector<std::string>{
           "dog%1:05:99::", "dog", "%1:05:00::", "dog%9:05:00::", "dog%",
           std::string(300, 'a') + "%1:05:00::"}) {
    r = run_qx({"--sense-key", bad});
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_EQ(r.out, "Sense key " + bad + " not found\n");
  }

  // A found key and a missing word: something was found.
  r = run_qx({"qqq", "--sense-key", "wet%3:00:00::"});
  EXPECT_EQ(r.status, 0);
  EXPECT_LT(r.out.find("qqq: not found"), r.out.find("Sense key wet"));
}

// --keys lists every selected sense's key, and each key leads back to its
// sense.
TEST_F(QxTest, KeysOfTheSensesShown) {
  Result r = run_qx({"dog", "--keys", "--pos", "noun"});
  std::size_t at = r.out.find("Sense keys of noun dog:\n");
  ASSERT_NE(at, std::string::npos) << r.out;
  std::istringstream lines(r.out.substr(at));
  std::string line;
  // Reads past the heading, so the loop starts at the first key line.
  std::getline(lines, line);
  // The fixture has two noun senses of dog, and their keys are expected in sense order.
  for (int n = 1; n <= 2; ++n) {
    ASSERT_TRUE(std::getline(lines, line));
    std::string prefix = "  " + std::to_string(n) + ". ";
    // rfind with position 0 tests only the start of the line, so 0 means that the line begins with
    // the prefix.
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    std::string key = line.substr(prefix.size());
    // GetQXSense gets the word and the key's text after the percent sign separately. For
    // "dog%1:18:00::" it is passed "1:18:00::" and has to return 2, the number printed on that
    // line.
    EXPECT_EQ(GetQXSense("dog", key.substr(key.find('%') + 1).c_str()), n);
  }
  // --sense limits the key list as well, and the remaining key keeps its number 2 instead of being
  // renumbered.
  r = run_qx({"dog", "--keys", "--pos", "noun", "--sense", "2"});
  EXPECT_NE(r.out.find("  2. dog%1:18:00::\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("  1. "), std::string::npos) << r.out;
}

}  // namespace
