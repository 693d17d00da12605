// The key filter of mapped files: it never calls a key of the file absent
// (sorted or not, with notice lines, keys without a blank), it calls most
// other words absent, and a key added by an edit is never called absent.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "binsrch_map.h"
#include "fixture.h"
#include "key_filter.h"
#include "qx.h"
#include "records.h"

namespace {

using qxtest::File;

bool filters_on() {
  const char *no_mmap = std::getenv("QX_NO_MMAP");
  return !qx::memcache_disabled() &&
         (no_mmap == nullptr || no_mmap[0] == '\0' ||
          std::string(no_mmap) == "0");
}

std::vector<std::string> words(const char *stem, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i)
    out.push_back(stem + std::to_string(100000 + i * 7));
  return out;
}

// Asks often enough to have the filter built (a context's first calls
// never look for one).
void warm(FILE *fp, const std::string &text) {
  for (std::size_t i = 0; i <= 8192 + text.size() / 64 + 1; ++i)
    qx::key_surely_absent(fp, "warm");
}

TEST(KeyFilter, NeverCallsAKeyOfTheFileAbsent) {
  if (!filters_on()) GTEST_SKIP() << "no maps or no tables";
  const std::vector<std::string> keys = words("k", 3000);
  std::string sorted = "  notice line\n", unsorted;
  for (const std::string &k : keys) sorted += k + " n 1 0 1 0 00000000\n";
  for (auto it = keys.rbegin(); it != keys.rend(); ++it)
    unsorted += *it + ((it - keys.rbegin()) % 2 == 0 ? "\n" : " x\n");
  qxtest::TempDir dir;
  for (const std::string &text : {sorted, unsorted}) {
    const std::string path = qxtest::write_file(dir.path(), "f", text);
    File fp(std::fopen(path.c_str(), "r"));
    warm(fp.get(), text);
    for (const std::string &k : keys)
      ASSERT_FALSE(qx::key_surely_absent(fp.get(), k)) << k;
    int absent = 0;
    for (const std::string &w : words("other", 1000))
      absent += qx::key_surely_absent(fp.get(), w);
    EXPECT_GT(absent, 900);  // else the filter saves no lookups
  }
}

TEST(KeyFilter, KeyAddedByAnEditIsNotCalledAbsent) {
  if (!filters_on()) GTEST_SKIP() << "no maps or no tables";
  std::string text;
  for (const std::string &k : words("k", 2000)) text += k + " 1\n";
  qxtest::TempDir dir;
  const std::string path = qxtest::write_file(dir.path(), "f", text);
  File fp(std::fopen(path.c_str(), "r"));
  warm(fp.get(), text);
  // A word between the keys that the filter calls absent.
  std::string added;
  for (int i = 1; added.empty() && i < 7; ++i)
    if (const std::string w = "k" + std::to_string(100000 + i);
        qx::key_surely_absent(fp.get(), w))
      added = w;
  ASSERT_FALSE(added.empty());
  {
    File writer(std::fopen(path.c_str(), "r+"));
    ASSERT_NE(
        insert_line((added + " 1\n").c_str(), added.c_str(), writer.get()),
        nullptr);
  }
  EXPECT_FALSE(qx::key_surely_absent(fp.get(), added));
  EXPECT_NE(bin_search(added.c_str(), fp.get()), nullptr);
}

}  // namespace
