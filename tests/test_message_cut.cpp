// Library messages longer than the 255-byte message buffer: the cut keeps
// the newlines that end the message, so that messages printed one after
// another stay on their own lines, and never splits a UTF-8 character.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "qx.h"

namespace {

using qxtest::MessageCapture;
using qxtest::ScopedEnv;

bool is_utf8(const std::string &s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t len = c < 0x80 ? 1 : c >> 5 == 6 ? 2 : c >> 4 == 14 ? 3 : 4;
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// A directory too long for the path buffer fails every open, and every
// failure's message names it whole, so every message is cut.
TEST(MessageCut, CutStartUpMessagesKeepTheirNewlines) {
  const std::vector<std::string> dirs = {
      "/nonexistent/" + std::string(300, 'd'),
      // Two-byte characters across every possible cut position.
      "/nonexistent/" +
          [] {
            std::string s;
            for (int i = 0; i < 150; ++i) s += "\xc3\xa9";
            return s;
          }(),
  };
  for (const std::string &dir : dirs) {
    SCOPED_TRACE(dir.substr(0, 20));
    ScopedEnv release("QXDBVERSION", "1.6");
    ScopedEnv search("QXSEARCHDIR", dir.c_str());
    MessageCapture log;
    EXPECT_EQ(re_qxinit(), -1);
    ASSERT_EQ(log.messages.size(), 12u);  // every file but the sense index
    for (const std::string &m : log.messages) {
      EXPECT_LE(m.size(), 255u);
      EXPECT_GE(m.size(), 250u) << "cut far more than the buffer needs";
      EXPECT_EQ(m.rfind("Quorvex library error: Can't open ", 0), 0u) << m;
      EXPECT_EQ(m.back(), '\n') << m;
      EXPECT_TRUE(is_utf8(m)) << m;
    }
  }
}

}  // namespace
