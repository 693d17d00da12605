// The result buffer: the overflow rule at 32767 characters, the summary
// placement over placeholders, the bounded line builder with its cuts at
// character boundaries, and the event call.
#include <gtest/gtest.h>

#include <string>

#include "qx.h"
#include "search_text.h"

namespace {

std::string text() { return qx::result_text(); }

TEST(TextBuffer, AppendUpToTheLimitThenDropEverything) {
  qx::result_reset();
  printbuffer(std::string(32766, 'a').c_str());
  printbuffer("b");  // exactly 32767: fits
  EXPECT_EQ(qx::result_length(), 32767u);
  EXPECT_FALSE(qx::result_overflowed());
  printbuffer("c");  // one more: dropped, flag set
  EXPECT_TRUE(qx::result_overflowed());
  EXPECT_EQ(qx::result_length(), 32767u);
  EXPECT_EQ(text().back(), 'b');

  qx::result_truncate(10);
  printbuffer("");
  printbuffer("d");  // still dropped while the flag is set
  EXPECT_EQ(text(), std::string(10, 'a'));
  qx::result_reset();
  printbuffer("d");
  EXPECT_EQ(text(), "d");
}

TEST(TextBuffer, TextThatDoesNotFitIsNeverSplit) {
  qx::result_reset();
  printbuffer(std::string(32760, 'a').c_str());
  printbuffer("12345678");
  EXPECT_EQ(qx::result_length(), 32760u);
  EXPECT_TRUE(qx::result_overflowed());
}

TEST(TextBuffer, ClearKeepsTheOverflowFlag) {
  qx::result_reset();
  printbuffer(std::string(32768, 'a').c_str());
  ASSERT_TRUE(qx::result_overflowed());
  qx::result_clear();
  printbuffer("x");
  EXPECT_EQ(text(), "");
}

TEST(TextBuffer, SummaryFitsOverItsPlaceholderOrIsInserted) {
  struct Case {
    const char *summary;
    const char *expected;
  };
  // Placeholder of 5 blanks, then a following line that must stay intact.
  const Case cases[] = {
      {"ab", "ab   \nNEXT\n"},
      {"abcde", "abcde\nNEXT\n"},
      {"abcdefgh", "abcdefgh\nNEXT\n"},
  };
  for (const Case &c : cases) {
    qx::result_reset();
    printbuffer("HEAD\n     \nNEXT\n");
    qx::place_summary(5, 5, c.summary);
    EXPECT_EQ(text(), std::string("HEAD\n") + c.expected) << c.summary;
  }
}

TEST(TextBuffer, SummaryNeverWritesPastTheText) {
  // A placeholder dropped by an overflow leaves no room: nothing is written
  // beyond the text, and an insertion that does not fit sets the flag.
  qx::result_reset();
  printbuffer("abc");
  qx::place_summary(3, 73, "\n1 sense of dog");
  EXPECT_EQ(text(), "abc");

  qx::result_reset();
  printbuffer(std::string(32760, 'a').c_str());
  printbuffer("  \n");
  qx::place_summary(32760, 2, "0123456789");
  EXPECT_TRUE(qx::result_overflowed());
  EXPECT_EQ(qx::result_length(), 32763u);
}

TEST(TextBuffer, ReplaceCutsAtACharacterBoundary) {
  // 32766 ASCII bytes and a two-byte character: the character would end at
  // byte 32768, so it goes whole.
  std::string big(32766, 'a');
  big += "\xc3\xa9";
  qx::result_replace(big);
  EXPECT_EQ(qx::result_length(), 32766u);
  qx::result_replace("short");
  EXPECT_EQ(text(), "short");
}

TEST(TextBuffer, UnderscoresBecomeBlanks) {
  qx::result_reset();
  printbuffer("hot_dog_stand\n");
  qx::result_underscores_to_blanks();
  EXPECT_EQ(text(), "hot dog stand\n");
}

TEST(LineBuf, CutsAtCharacterBoundariesAndStaysCut) {
  char buf[8];
  qx::LineBuf line(buf, sizeof buf);
  line.append("abcd");
  line.append("\xe2\x82\xac\xe2\x82\xac");  // two 3-byte characters
  EXPECT_EQ(line.view(), "abcd\xe2\x82\xac");
  line.append("z");  // the line was cut: nothing more joins it
  EXPECT_EQ(line.view(), "abcd\xe2\x82\xac");
  EXPECT_EQ(buf[7], '\0');
}

TEST(LineBuf, ReservedTailSurvivesALongBody) {
  char buf[8];
  qx::LineBuf line(buf, sizeof buf);
  line.reserve_tail(1);
  line.append("0123456789");
  line.release_tail();
  line.append("\n");
  EXPECT_STREQ(buf, "012345\n");
}

TEST(LineBuf, AdoptContinuesExistingText) {
  char buf[8] = "ab";
  qx::LineBuf line = qx::LineBuf::adopt(buf, sizeof buf);
  line.append("cd");
  line.append_number(-42);
  EXPECT_STREQ(buf, "abcd-42");
}

TEST(TmpFormat, LongTextIsCutWithoutSplittingACharacter) {
  std::string word(8189, 'a');
  std::string_view out = qx::tmp_format("%s\xc3\xa9\xc3\xa9", word.c_str());
  EXPECT_EQ(out.size(), 8189u + 2u);  // one whole character fits, not two
  EXPECT_EQ(out.substr(8189), "\xc3\xa9");
}

int hook_calls = 0;
int count_and_abort() {
  ++hook_calls;
  abortsearch = 1;
  return 7;
}

TEST(Events, HookIsCalledWhenSetAndMaySetTheAbortFlag) {
  int (*saved)(void) = interface_doevents_func;
  interface_doevents_func = nullptr;
  abortsearch = 0;
  interface_doevents();
  EXPECT_EQ(abortsearch, 0);
  interface_doevents_func = count_and_abort;
  interface_doevents();
  EXPECT_EQ(hook_calls, 1);
  EXPECT_EQ(abortsearch, 1);
  interface_doevents_func = saved;
  abortsearch = 0;
}

}  // namespace
