// The morphology's existence check without getindex's entries
// (lemma_is_defined) against the check through getindex (word_is_defined):
// the same answer, the same search results, the word lowered and cut the
// same way, and a host's getindex iteration ended the same way.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db_suite.h"
#include "defined.h"
#include "fixture.h"
#include "qx.h"
#include "qxinternal.h"

namespace {

qxtest::Db variants_db() {
  qxtest::Db db;
  db.index["noun"] = {
      "ice-cream n 1 0 2 0 00000000 00000000",
      "ice_cream n 1 0 1 0 00000000",
      "icecream n 1 0 3 0 00000000 00000000 00000000",
      "st_louis n 1 0 1 0 00000000",
      "stlouis n 1 0 1 0 00000000",
      "us n 1 0 1 0 00000000",
      "dog n 1 0 1 0 00000000",
      "broken n 1 0 9 0 00000000",  // more senses than offsets: unreadable
  };
  return db;
}

class LemmaIsDefined : public qxtest::DbSuite<variants_db> {};

struct Outcome {
  bool defined;
  std::string word;  // as the check left it
  int formcount;
  std::string formsenses;
  bool iteration_over;  // getindex(nullptr) gives nothing afterwards
  bool operator==(const Outcome &) const = default;
};

template <bool (*Check)(char *, int)>
Outcome run(const char *word) {
  // A host's iteration in progress, which the check must end.
  char pending[] = "ice_cream";
  if (IndexEntry *idx = getindex(pending, NOUN)) free_index(idx);
  char buf[QX_WORDBUF];
  std::strcpy(buf, word);
  Outcome o;
  o.defined = Check(buf, NOUN);
  o.word = buf;
  o.formcount = qxresults.formcount;
  for (int i = 0; i < qxresults.formcount && i < 5; ++i)
    o.formsenses += std::to_string(qxresults.formsenses[i]) + " ";
  IndexEntry *next = getindex(nullptr, NOUN);
  o.iteration_over = next == nullptr;
  if (next) free_index(next);
  return o;
}

TEST_F(LemmaIsDefined, AgreesWithTheCheckThroughGetindex) {
  const char *const words[] = {
      "ice_cream",  // three variants found
      "ice-cream",  // the same three
      "Ice_Cream",  // lowered in place first
      "st.louis",   // periods removed
      "St._Louis",  // both removals
      "u.s.",       // only the period-less variant
      "dog(s)",     // cut at the parenthesis
      "dogs",       // nothing
      "broken",     // its line cannot be read: not defined
      "",           // the empty word
  };
  for (const char *w : words) {
    const Outcome plain = run<qx::word_is_defined>(w);
    EXPECT_EQ(run<qx::lemma_is_defined>(w), plain) << w;
  }
  EXPECT_TRUE(run<qx::lemma_is_defined>("ice_cream").defined);
  EXPECT_EQ(run<qx::lemma_is_defined>("ice_cream").formsenses, "1 2 3 ");
  EXPECT_EQ(run<qx::lemma_is_defined>("dog(s)").word, "dog");
}

}  // namespace
