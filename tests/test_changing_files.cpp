// Databases that change under their readers and files that are not files:
// a mapped index truncated by another writer, an index rewritten in place,
// a database directory swapped during start-up, FIFOs, devices and
// directories in a file's place, and a hypernym web whose fan-out would
// make a structured search grow without bound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "dbfiles.h"
#include "fixture.h"
#include "map_guard.h"
#include "owned.h"
#include "quorvex/quorvex.hpp"
#include "qx.h"

namespace {

namespace fs = std::filesystem;

// A noun index of n words w00000 ... each with one sense, and the data
// line they share: large enough to span many pages.
qxtest::Db many_words_db(int n) {
  qxtest::Db db;
  db.data["noun"] = {{"thing", "@self 03 n 01 thing 0 000 | an object"}};
  for (int i = 0; i < n; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "w%05d", i);
    db.index["noun"].push_back(std::string(word) + " n 1 0 1 0 @n:thing");
  }
  return db;
}

bool indexed(const char *word) {
  qx::IndexPtr idx{index_lookup(word, NOUN)};
  return idx != nullptr;
}

TEST(ChangingFiles, TruncatedMappedIndexIsNoSignal) {
  qxtest::TempDir dir;
  qxtest::write_db(dir.path(), many_words_db(20000));  // about 500 KB
  ASSERT_EQ(qxtest::open_db(dir.path()), 0);
  ASSERT_TRUE(indexed("w19999"));  // maps the file, touches its end
  const std::string idx = dir.file("noun.idx");
  // Another writer cuts the file to its first 4,000 bytes.
  ASSERT_EQ(truncate(idx.c_str(), 4000), 0);
  const unsigned faults = qx::map_faults();
  for (const char *w : {"w19999", "w10000", "w00001"})
    indexed(w);                         // any answer, but no SIGBUS
  EXPECT_GT(qx::map_faults(), faults);  // the lost pages were touched
  // Once the fault is seen the map is made anew over what is left.
  EXPECT_TRUE(indexed("w00001"));
  EXPECT_FALSE(indexed("w19999"));
  EXPECT_FALSE(indexed("w10000"));
}

TEST(ChangingFiles, RewrittenIndexIsSeenWithinASecond) {
  qxtest::TempDir dir;
  qxtest::write_db(dir.path(), many_words_db(2000));
  ASSERT_EQ(qxtest::open_db(dir.path()), 0);
  ASSERT_TRUE(indexed("w01000"));
  // Another process rewrites the index in place with its words shifted.
  qxtest::Db shifted = many_words_db(0);
  for (int i = 1000; i < 4000; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "w%05d", i);
    shifted.index["noun"].push_back(std::string(word) + " n 1 0 1 0 @n:thing");
  }
  qxtest::TempDir other;
  qxtest::write_db(other.path(), shifted);
  const std::string text = qxtest::read_file(other.file("noun.idx"));
  {
    int fd = open(dir.file("noun.idx").c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text.data(), text.size()),
              static_cast<ssize_t>(text.size()));
    close(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_TRUE(indexed("w03999"));
  EXPECT_TRUE(indexed("w01000"));
  EXPECT_FALSE(indexed("w00999"));
}

TEST(ChangingFiles, StartUpTakesEveryFileFromOneDirectory) {
  qxtest::TempDir root;
  qxtest::Db a = many_words_db(3), b = many_words_db(0);
  b.data["noun"] = {{"other", "@self 03 n 01 other 0 000 | not the first"}};
  b.index["noun"] = {"zzz n 1 0 1 0 @n:other"};
  const std::string current = root.file("current");
  fs::create_directory(current);
  fs::create_directory(root.file("next"));
  qxtest::write_db(current, a);
  qxtest::write_db(root.file("next"), b);
  // The directory is opened; then, before any file is, it is swapped.
  const int fd = qx::open_directory(current);
  ASSERT_GE(fd, 0);
  fs::rename(current, root.file("old"));
  fs::rename(root.file("next"), current);
  ASSERT_EQ(qx::open_database_files(fd, current), 0);
  qx::close_directory(fd);
  EXPECT_TRUE(indexed("w00001"));  // the index of the first database
  EXPECT_FALSE(indexed("zzz"));
  qx::SynsetPtr s{read_synset(
      NOUN, qx::IndexPtr { index_lookup("w00001", NOUN) } -> offset[0], "")};
  ASSERT_TRUE(s);
  EXPECT_STREQ(s->words[0], "thing");  // and its data file
}

TEST(ChangingFiles, FilesThatAreNotRegularFilesAreNotOpened) {
  struct Case {
    const char *name;
    const char *what;  // fifo, a link to a device, a directory
    const char *message;
  } cases[] = {
      {"noun.idx", "fifo", "Can't open indexfile("},
      {"noun.dat", "/dev/zero", "Can't open datafile("},
      {"noun.idx", "/dev/urandom", "Can't open indexfile("},
      {"verb.idx", "dir", "Can't open indexfile("},
      {"noun.exc", "fifo", "Can't open exception file("},
  };
  for (const Case &c : cases) {
    qxtest::TempDir dir;
    qxtest::write_db(dir.path(), many_words_db(3));
    const std::string path = dir.file(c.name);
    fs::remove(path);
    if (std::string(c.what) == "fifo")
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    else if (std::string(c.what) == "dir")
      fs::create_directory(path);
    else
      fs::create_symlink(c.what, path);
    qxtest::MessageCapture capture;
    EXPECT_EQ(qxtest::open_db(dir.path()), -1) << c.name << " " << c.what;
    bool named = false;
    for (const std::string &m : capture.messages)
      named |= m.find(c.message) != std::string::npos &&
               m.find(c.name) != std::string::npos;
    EXPECT_TRUE(named) << c.name << " " << c.what;
    EXPECT_THROW(quorvex::Database::open(dir.path()), quorvex::DatabaseError);
  }
}

// A synset with 64 hypernyms, each of which has it as its hypernym: every
// descent of a recursive search reads 64 records.
TEST(ChangingFiles, FanOutCycleStaysBounded) {
  qxtest::TempDir dir;
  qxtest::Db db;
  std::string ptrs;
  for (int i = 0; i < 64; ++i) {
    const std::string label = "h" + std::to_string(i);
    db.data["noun"].push_back(
        {label, "@self 03 n 01 " + label + " 0 001 @ @hub n 0000 | a top"});
    db.index["noun"].push_back(label + " n 1 1 @ 1 0 @n:" + label);
    ptrs += " @ @" + label + " n 0000";
  }
  db.data["noun"].push_back(
      {"hub", "@self 03 n 01 hub 0 064" + ptrs + " | the centre"});
  db.index["noun"].push_back("hub n 1 1 @ 1 0 @n:hub");
  qxtest::write_db(dir.path(), db);
  ASSERT_EQ(qxtest::open_db(dir.path()), 0);

  qxtest::MessageCapture capture;
  char word[] = "hub";
  Synset *web = findtheinfo_ds(word, NOUN, -HYPERNYMPTR, 0);
  ASSERT_NE(web, nullptr);
  long records = 0;
  std::function<void(const Synset *)> count = [&](const Synset *s) {
    for (; s; s = s->nextsyn) {
      ++records;
      count(s->targets);
    }
  };
  count(web);
  qx::free_web(web);
  EXPECT_GT(records, 64);
  EXPECT_LE(records, (1L << 16) + 1);
  int cut = 0;
  for (const std::string &m : capture.messages)
    cut += m.find("Trace too large") != std::string::npos;
  EXPECT_EQ(cut, 1);
}

}  // namespace
