// A text search that outgrows the result buffer goes on as it would have:
// the event hook is called as often as when the text fits, cycle messages
// still come, and a host that interrupts the search at any call gets the
// text as it stood, with the interruption notice only when it still fits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "context.h"
#include "dbfiles.h"
#include "fixture.h"
#include "qx.h"
#include "search_text.h"

namespace {

const std::string kDict = QX_BINARY_DIR "/dict";

// What the hook saw: one entry per call, the text at that moment and
// whether the buffer had overflowed.
struct HookLog {
  std::vector<std::string> texts;
  std::vector<bool> overflowed;
  long abort_at = 0;  // the call (1-based) at which to set abortsearch
};
HookLog *hook_log = nullptr;

int logging_hook() {
  HookLog &log = *hook_log;
  // As the host will get it: the search turns underscores into blanks.
  std::string text(qx::result_text(), qx::result_length());
  std::replace(text.begin(), text.end(), '_', ' ');
  log.texts.push_back(std::move(text));
  log.overflowed.push_back(qx::result_overflowed());
  if (static_cast<long>(log.texts.size()) == log.abort_at)
    qx::ctx().abortsearch = 1;  // the running search's own flag
  return 0;
}

struct SearchRun {
  std::string text;
  long calls = 0;
  std::vector<std::string> messages;
  HookLog log;
  bool overflowed = false;
};

// One text search of the default context with the logging hook.
SearchRun run_search(const char *word, int pos, int type, int sense,
                     long abort_at) {
  SearchRun run;
  run.log.abort_at = abort_at;
  hook_log = &run.log;
  qxtest::MessageCapture capture;
  interface_doevents_func = logging_hook;
  std::string w = word;
  run.text = findtheinfo(w.data(), pos, type, sense);
  interface_doevents_func = nullptr;
  run.calls = static_cast<long>(run.log.texts.size());
  run.messages = capture.messages;
  hook_log = nullptr;
  return run;
}

// A context of the bundled database whose result buffer holds max bytes, so
// that a small search overflows it (the rule is the same at any size).
struct SmallContext {
  explicit SmallContext(std::size_t max) : c(max) {
    qx::ContextScope scope(c);
    c.dirfd = qx::open_directory(kDict);
    c.database_dir = kDict;
    EXPECT_EQ(qx::open_database_files(c.dirfd, kDict), 0);
    c.OpenDB = 1;
    EXPECT_EQ(qx::open_exception_files(c.dirfd, kDict), 0);
    c.init_done = c.morph_done = 1;
  }
  qx::Context c;
};

// One text search in context c with the logging hook.
SearchRun run_in(qx::Context &c, const char *word, int pos, int type, int sense,
                 long abort_at) {
  qx::ContextScope scope(c);
  SearchRun run;
  run.log.abort_at = abort_at;
  hook_log = &run.log;
  c.interface_doevents_func = logging_hook;
  c.abortsearch = 0;
  std::string w = word;
  run.text = findtheinfo(w.data(), pos, type, sense);
  c.interface_doevents_func = nullptr;
  run.calls = static_cast<long>(run.log.texts.size());
  run.overflowed = qx::result_overflowed();
  hook_log = nullptr;
  return run;
}

// The same search in a context whose buffer never fills.
SearchRun run_unbounded(const char *word, int pos, int type, int sense) {
  SmallContext big(std::size_t{1} << 26);
  static std::vector<std::string> *sink;
  std::vector<std::string> messages;
  sink = &messages;
  big.c.display_message = [](char *m) {
    sink->push_back(m);
    return 0;
  };
  SearchRun run = run_in(big.c, word, pos, type, sense, 0);
  run.messages = messages;
  return run;
}

class Overflow : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(qxtest::open_db(kDict), 0); }
};

TEST_F(Overflow, HookCallsAndMessagesAreThoseOfAWholeSearch) {
  const SearchRun full = run_search("animal", NOUN, -HYPOPTR, 1, 0);
  ASSERT_EQ(full.text, "Search too large.  Narrow search and try again...\n");
  const SearchRun whole = run_unbounded("animal", NOUN, -HYPOPTR, 1);
  EXPECT_GT(whole.text.size(), std::size_t{QX_SEARCHBUF});
  EXPECT_EQ(full.calls, whole.calls);
  EXPECT_EQ(full.messages, whole.messages);
}

TEST_F(Overflow, AnInterruptionAtAnyCallKeepsTheTextAsItStood) {
  // The first sense of dog followed up to the top overflows a buffer of 800
  // bytes after a few lines (one sense: no summary line is written over a
  // placeholder later); the search is interrupted at every call.
  SmallContext small(800);
  const SearchRun full = run_in(small.c, "dog", NOUN, -HYPERNYMPTR, 1, 0);
  ASSERT_EQ(full.text, "Search too large.  Narrow search and try again...\n");
  ASSERT_GT(full.calls, 10);
  long first_overflowed = 0;
  for (long k = 0; k < full.calls && !first_overflowed; ++k)
    if (full.log.overflowed[k]) first_overflowed = k + 1;
  ASSERT_GT(first_overflowed, 0);
  const std::string &frozen = full.log.texts.back();
  for (long k = 1; k <= full.calls; ++k) {
    const SearchRun cut = run_in(small.c, "dog", NOUN, -HYPERNYMPTR, 1, k);
    ASSERT_NE(cut.text.find("Search too large"), 0u) << "call " << k;
    if (k >= first_overflowed) {
      // Nothing more was written after the overflow: the text as it stood,
      // without either notice.
      ASSERT_EQ(cut.text, frozen) << "call " << k;
    } else if (!cut.overflowed) {
      // The lines still written after the interruption, then the notice.
      const std::string notice = "\nSearch Interrupted...\n";
      ASSERT_GE(cut.text.size(), notice.size());
      ASSERT_EQ(cut.text.substr(cut.text.size() - notice.size()), notice)
          << "call " << k;
      ASSERT_EQ(cut.text.compare(0, full.log.texts[k - 1].size(),
                                 full.log.texts[k - 1]),
                0)
          << "call " << k;
    }
  }
}

}  // namespace
