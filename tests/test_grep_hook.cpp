// The compound search's block scan with a host hook: the same lemmas, the
// same number of hook calls and the same output at an interruption as the
// line-by-line reading (QX_NO_MMAP=1), on an index with the lines that
// decide the count: short lemmas, lines without a blank, a NUL byte in a
// lemma, lines longer than the kept piece with the word past it.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "fixture.h"
#include "qx.h"
#include "search_text.h"

namespace {

int hook_calls = 0;
int abort_at = 0;  // the call that sets the interruption flag; 0 for none

std::string calls_seen;  // the result's length at each call

int hook() {
  calls_seen += std::to_string(qx::result_length()) + " ";
  if (++hook_calls == abort_at) abortsearch = 1;
  return 0;
}

std::string index_text() {
  std::string text;
  const std::string pad(1100, 'p');
  for (int i = 0; i < 9000; ++i) {
    const std::string n = std::to_string(100000 + i);
    switch (i % 9) {
      case 0:
        text += "ab n 1 0 1 0 00000000\n";
        break;  // shorter than words
      case 1:
        text += "nolemma" + n + "\n";
        break;  // no blank
      case 2:
        text += std::string("w1") + '\0' + n + " n 1 0\n";
        break;
      case 3:
        text += "l" + pad + "w1x" + n + " n 1 0\n";
        break;  // past piece
      case 4:
        text += "comp_w1x_" + n + " n 1 0 1 0 00000000\n";
        break;
      default:
        text += "w" + n + " n 1 0 1 0 00000000\n";
        break;
    }
  }
  return text;
}

struct Outcome {
  std::string text;
  int calls;
  std::string seen;
};

Outcome run(const char *word, int abort_call, bool line_by_line) {
  qxtest::ScopedEnv env("QX_NO_MMAP", line_by_line ? "1" : nullptr);
  hook_calls = 0;
  calls_seen.clear();
  abort_at = abort_call;
  abortsearch = 0;
  interface_doevents_func = hook;
  qx::result_reset();
  qxgrep(word, NOUN);
  interface_doevents_func = nullptr;
  abortsearch = 0;
  return {qx::result_text(), hook_calls, calls_seen};
}

TEST(CompoundSearchWithHook, BlockScanCountsAsLineByLine) {
  qxtest::TempDir dir;
  qxtest::Db db;
  db.data["noun"] = {{"x", "@self 03 n 01 x 0 000 | a placeholder"}};
  qxtest::write_db(dir.path(), db);
  qxtest::write_file(dir.path(), "noun.idx", index_text());
  ASSERT_EQ(qxtest::open_db(dir.path()), 0);
  for (const char *word : {"w1", "w1x", "x10", "1", "comp", "zz"}) {
    for (int abort_call : {0, 1, 2, 3}) {
      const Outcome lines = run(word, abort_call, true);
      const Outcome blocks = run(word, abort_call, false);
      EXPECT_EQ(blocks.text, lines.text) << word << " abort at " << abort_call;
      EXPECT_EQ(blocks.calls, lines.calls)
          << word << " abort at " << abort_call;
      if (abort_call == 0 && std::string(word) == "w1") {
        EXPECT_GT(lines.calls, 2);  // the fixture crosses several call points
      }
    }
  }
}

// Lines of random bytes from a few that decide the count (blanks,
// newlines, NUL bytes, joiners, the letters of the words), with lemmas of
// every length around the 64-byte windows and past the kept piece: the
// hook is called after the same output, as often, as line by line, for
// words shorter and longer than a window.
TEST(CompoundSearchWithHook, RandomLinesCountAsLineByLine) {
  std::mt19937 rng(7);
  const std::string letters = "ab_-ab_-ababab";
  std::string text;
  for (int i = 0; i < 80000; ++i) {
    const unsigned kind = rng() % 20;
    const std::size_t len = kind == 0   ? 900 + rng() % 300
                            : kind < 10 ? rng() % 140
                                        : rng() % 14;
    const unsigned stops = kind < 10 ? 2 : 6;  // per 200 bytes
    for (std::size_t k = 0; k < len; ++k) {
      const unsigned r = rng() % 200;
      text += r == 0 ? '\0' : r < stops ? ' ' : letters[rng() % letters.size()];
    }
    text += rng() % 4 != 0 ? " n 1 0\n" : "\n";
  }
  qxtest::TempDir dir;
  qxtest::Db db;
  db.data["noun"] = {{"x", "@self 03 n 01 x 0 000 | a placeholder"}};
  qxtest::write_db(dir.path(), db);
  qxtest::write_file(dir.path(), "noun.idx", text);
  ASSERT_EQ(qxtest::open_db(dir.path()), 0);
  const std::string long_word(70, 'a');
  for (const std::string &word :
       {std::string("ab"), std::string("a"), std::string("b_a"),
        std::string(63, 'b'), std::string(64, 'a'), long_word,
        std::string("zz")}) {
    for (int abort_call : {0, 5}) {
      const Outcome lines = run(word.c_str(), abort_call, true);
      const Outcome blocks = run(word.c_str(), abort_call, false);
      EXPECT_EQ(blocks.calls, lines.calls) << word << " " << abort_call;
      EXPECT_EQ(blocks.seen, lines.seen) << word << " " << abort_call;
      EXPECT_EQ(blocks.text, lines.text) << word << " " << abort_call;
      // ("a" and "ab" fill the result buffer, which ends the search.)
      if (abort_call == 0 && word.size() > 2) {
        EXPECT_GT(lines.calls, 3) << word;
      }
    }
  }
}

}  // namespace
