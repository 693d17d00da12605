// Word-string utilities: word counting with its three separators, the two
// lowering operations, character substitution and the overlapping
// occurrence iterator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx.h"

namespace {

TEST(Strings, Cntwords) {
  const struct {
    const char *s;
    char sep;
    int words;
  } cases[] = {
      {"", '_', 1},
      {"dog", '_', 1},
      {"kick_the_bucket", '_', 3},
      {"jack-in-the-box", '_', 1},
      {"jack-in-the-box", '-', 4},
      {"a_b-c", '_', 2},
      {"a_b-c", '-', 3},
      {"a__b", '_', 2},   // a run counts once
      {"a _ b", '_', 2},  // blank and underscore form one run
      {"a b", '-', 2},    // blank always separates
      {"a_b", '-', 2},    // underscore always separates
      {"_a", '_', 2},
      {"a_", '_', 2},
      {"___", '_', 2},
      {"a.b", '.', 2},
  };
  for (const auto &c : cases)
    EXPECT_EQ(cntwords(c.s, c.sep), c.words) << c.s << c.sep;
}

TEST(Strings, Lowering) {
  const struct {
    const char *in, *lowered, *cut;
  } cases[] = {
      {"Big(a)", "big(a)", "big"},
      {"Big (a)", "big (a)", "big "},  // the blank stays
      {"Big(A)", "big(a)", "big"},
      {"DOG", "dog", "dog"},
      {"(x)", "(x)", ""},
      {"a-1_B.C'd", "a-1_b.c'd", "a-1_b.c'd"},
      {"\xC4\xD6Z@[", "\xC4\xD6z@[", "\xC4\xD6z@["},  // only A-Z change
      {"", "", ""},
  };
  for (const auto &c : cases) {
    std::string a = c.in, b = c.in;
    EXPECT_EQ(ToLowerCase(a.data()), a.data());
    EXPECT_STREQ(a.c_str(), c.lowered) << c.in;
    EXPECT_EQ(strtolower(b.data()), b.data());
    EXPECT_STREQ(b.c_str(), c.cut) << c.in;
  }
  EXPECT_EQ(strtolower(nullptr), nullptr);
  EXPECT_EQ(ToLowerCase(nullptr), nullptr);
}

TEST(Strings, Strsubst) {
  std::string s = "kick the bucket";
  EXPECT_EQ(strsubst(s.data(), ' ', '_'), s.data());
  EXPECT_STREQ(s.c_str(), "kick_the_bucket");
  EXPECT_STREQ(strsubst(s.data(), '_', '-'), "kick-the-bucket");
  EXPECT_STREQ(strsubst(s.data(), 'z', 'y'), "kick-the-bucket");
  std::string same = "aaa";
  EXPECT_STREQ(strsubst(same.data(), 'a', 'a'), "aaa");
  EXPECT_STREQ(strsubst(same.data(), 'a', 'b'), "bbb");
}

std::vector<int> occurrences(const char *string, const char *word, int calls) {
  strstr_init(string, word);
  std::vector<int> out;
  for (int i = 0; i < calls; ++i) out.push_back(strstr_getnext());
  return out;
}

TEST(Strings, OccurrenceIterator) {
  using V = std::vector<int>;
  EXPECT_EQ(occurrences("aaaa", "aa", 5), (V{0, 1, 2, -1, -1}));  // overlapping
  EXPECT_EQ(occurrences("hot dog dogma", "dog", 3), (V{4, 8, -1}));
  EXPECT_EQ(occurrences("cat", "dog", 2), (V{-1, -1}));
  EXPECT_EQ(occurrences("", "a", 1), (V{-1}));
  EXPECT_EQ(occurrences("ab", "", 4), (V{0, 1, 2, -1}));  // stays in the string
  EXPECT_EQ(occurrences("", "", 2), (V{0, -1}));
  // A new iteration abandons the old one.
  strstr_init("xyxy", "y");
  EXPECT_EQ(strstr_getnext(), 1);
  EXPECT_EQ(occurrences("yy", "y", 3), (V{0, 1, -1}));
}

}  // namespace
