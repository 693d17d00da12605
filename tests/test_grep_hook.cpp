// The compound search's block scan with a host hook: the same lemmas, the
// same number of hook calls and the same output at an interruption as the
// line-by-line reading (QX_NO_MMAP=1), on an index with the lines that
// decide the count: short lemmas, lines without a blank, a NUL byte in a
// lemma, lines longer than the kept piece with the word past it.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "qx.h"
#include "search_text.h"

namespace {

int hook_calls = 0;
int abort_at = 0;  // the call that sets the interruption flag; 0 for none

int hook() {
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
};

Outcome run(const char *word, int abort_call, bool line_by_line) {
  qxtest::ScopedEnv env("QX_NO_MMAP", line_by_line ? "1" : nullptr);
  hook_calls = 0;
  abort_at = abort_call;
  abortsearch = 0;
  interface_doevents_func = hook;
  qx::result_reset();
  qxgrep(word, NOUN);
  interface_doevents_func = nullptr;
  abortsearch = 0;
  return {qx::result_text(), hook_calls};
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

}  // namespace
