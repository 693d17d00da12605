// What the bundled lexicon covers: common words that a general lexicon of
// English must know, their everyday senses, and the share of common word
// lists and of ordinary prose that the library finds (measured by
// `qxdb coverage`, the library's own lookup and base forms). Skipped when
// the database has not been built; a word list or text missing from this
// machine skips its own case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "programs.h"
#include "quorvex/quorvex.hpp"

namespace {

using quorvex::Pos;

const std::string kDict = QX_BINARY_DIR "/dict";
const std::string kQxdb = QX_BINARY_DIR "/tools/qxdb/qxdb";

class BundledLexicon : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kDict + "/noun.idx"))
      GTEST_SKIP() << "the bundled database is not built";
  }
  quorvex::Database db_ = quorvex::Database::open(kDict);
};

std::string lower(std::string s) {
  for (char &c : s) c = static_cast<char>(std::tolower((unsigned char)c));
  return s;
}

// Whether some sense of word in pos has `member` among its words (when
// given) and `text` in its gloss or examples (when given).
bool has_sense(const quorvex::Database &db, const std::string &word, Pos pos,
               const std::string &member, const std::string &text) {
  for (const quorvex::Synset &s : db.senses(word, pos)) {
    bool member_ok = member.empty();
    for (const quorvex::Word &w : s.words)
      member_ok |= lower(w.lemma) == member;
    std::string all = lower(s.gloss);
    for (const std::string &e : s.examples) all += " | " + lower(e);
    if (member_ok && (text.empty() || all.find(text) != std::string::npos))
      return true;
  }
  return false;
}

// Words a user of a general lexicon looks up early (phrasal verbs among
// them): each is an index word of some part of speech or reduces to one.
TEST_F(BundledLexicon, CommonWordsAreFound) {
  const char *words[] = {
      "according", "addition", "ensure",       "neither",     "none",
      "oh",        "yes",      "whatever",     "user",        "update",
      "default",   "warranty", "file",         "folder",      "directory",
      "download",  "password", "email",        "website",     "app",
      "browser",   "server",   "software",     "updates",     "downloaded",
      "users",     "give up",  "looked after", "turning down"};
  for (const char *w : words) {
    bool found = false;
    for (Pos p : {Pos::noun, Pos::verb, Pos::adj, Pos::adv})
      found |= !db_.lemmas(w, p).empty();
    EXPECT_TRUE(found) << w;
  }
}

// Everyday senses of very common words, each found by a word of its synset
// or a phrase of its gloss or examples.
TEST_F(BundledLexicon, CommonWordsHaveTheirEverydaySenses) {
  struct Case {
    const char *word;
    Pos pos;
    const char *member;  // a word of the synset, or ""
    const char *text;    // part of the gloss or an example, or ""
  };
  const Case cases[] = {
      {"bank", Pos::verb, "", ""},
      {"bank", Pos::noun, "", "blood bank"},
      {"fair", Pos::noun, "funfair", ""},
      {"table", Pos::noun, "", "rows and columns"},
      {"table", Pos::verb, "", ""},
      {"spring", Pos::noun, "", "coil"},
      {"spring_up", Pos::verb, "", ""},
      {"bear", Pos::verb, "carry", ""},
      {"bear", Pos::verb, "produce", ""},
      {"bear", Pos::verb, "", "show"},
      {"watch", Pos::noun, "", "guard"},
      {"train", Pos::noun, "train_of_thought", ""},
      {"train", Pos::verb, "", "nursing"},
      {"right", Pos::noun, "", "political"},
      {"run", Pos::noun, "ladder", ""},
      {"run", Pos::noun, "streak", ""},
      {"set", Pos::noun, "stage_set", ""},
      {"head", Pos::verb, "", ""},
      {"user", Pos::noun, "", "computer"},
      {"default", Pos::noun, "", "program"},
  };
  for (const Case &c : cases)
    EXPECT_TRUE(has_sense(db_, c.word, c.pos, c.member, c.text))
        << c.word << " (" << quorvex::pos_name(c.pos) << ") member '"
        << c.member << "' text '" << c.text << "'";
}

// The share that `qxdb coverage` prints for one word list or text: the
// last percentage on its line.
double coverage(const std::string &option, const std::string &file) {
  const qxtest::ProgramRun run = qxtest::run_shell(
      qxtest::shell_quote(kQxdb) + " coverage " + qxtest::shell_quote(kDict) +
      " " + option + " " + qxtest::shell_quote(file));
  EXPECT_EQ(run.status, 0) << run.err;
  std::string out = run.out;
  double last = -1;
  const std::regex pct(R"(\(([0-9.]+)%\))");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), pct);
       it != std::sregex_iterator(); ++it)
    last = std::stod((*it)[1]);
  return last;
}

// The commonest English words (SCOWL sizes 10, 20 and 35) and prose that
// nobody on the project wrote (licence texts).
TEST_F(BundledLexicon, CoversCommonWordListsAndProse) {
  struct Case {
    const char *option;
    const char *file;
    double at_least;  // percent
  };
  const Case cases[] = {
      {"--wordlist", "/usr/share/dict/scowl/english-words.10", 99.0},
      {"--wordlist", "/usr/share/dict/scowl/english-words.20", 97.0},
      {"--wordlist", "/usr/share/dict/scowl/english-words.35", 75.0},
      {"--text", "/usr/share/common-licenses/GPL-3", 93.0},
      {"--text", "/usr/share/common-licenses/Apache-2.0", 93.0},
  };
  int measured = 0;
  for (const Case &c : cases) {
    if (!std::filesystem::exists(c.file)) continue;
    ++measured;
    EXPECT_GE(coverage(c.option, c.file), c.at_least) << c.file;
  }
  if (measured == 0) GTEST_SKIP() << "no word list or text on this machine";
}

}  // namespace
