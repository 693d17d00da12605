// The in-memory paths over mapped files: the key tables of index files and
// exception lists answer exactly as the file search (bin_search) does, on
// the bundled database and on files a table must not answer for (keys out
// of order); synsets read through the data file's map equal the stdio
// reading. The same suites also run with QX_NO_MEMCACHE=1 and QX_NO_MMAP=1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "qx.h"
#include "qxinternal.h"

namespace {

const std::string kDict = QX_BINARY_DIR "/dict";
const char *const kParts[] = {"", "noun", "verb", "adj", "adv"};

// The keys of a sorted file's lines, and near misses of each: a letter
// added, one dropped, a prefix no key has.
std::vector<std::string> probe_words(const std::string &path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const std::string key = line.substr(0, line.find(' '));
    if (key.empty()) continue;
    out.push_back(key);
    out.push_back(key + "s");
    out.push_back(key.substr(0, key.size() - 1));
    out.push_back("zq" + key);
  }
  return out;
}

// The file search's answer for word: the found line without its newline,
// or "" when bin_search finds nothing.
std::string file_line(const std::string &word, FILE *fp) {
  const char *line = bin_search(word.c_str(), fp);
  if (line == nullptr) return "";
  std::string s(line);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// index_lookup against bin_search on every probe word, in passes enough to
// have the key table built (it is made after about one request per 64
// bytes of file) and then used.
void expect_index_agrees(int pos, const std::string &path) {
  const std::vector<std::string> words = probe_words(path);
  ASSERT_FALSE(words.empty()) << path;
  for (int pass = 0; pass < 3; ++pass) {
    for (const std::string &w : words) {
      if (w.empty()) continue;
      const bool in_file = !file_line(w, indexfps[pos]).empty();
      IndexEntry *idx = index_lookup(w.c_str(), pos);
      ASSERT_EQ(idx != nullptr, in_file)
          << kParts[pos] << " " << w << " pass " << pass;
      if (idx != nullptr) {
        EXPECT_EQ(std::string(idx->wd), w);
        free_index(idx);
      }
    }
  }
}

// Every base form exc_lookup gives for word, in order.
std::vector<std::string> exc_forms(const std::string &word, int pos) {
  std::vector<std::string> out;
  for (char *f = exc_lookup(word.c_str(), pos); f != nullptr;
       f = exc_lookup(nullptr, pos))
    out.emplace_back(f);
  return out;
}

// The forms of the exception line bin_search finds for word.
std::vector<std::string> file_forms(const std::string &word, int pos) {
  const std::string line = file_line(word, exc_fps[pos]);
  std::vector<std::string> out;
  std::size_t at = line.find(' ');
  while (at != std::string::npos) {
    const std::size_t from = line.find_first_not_of(' ', at);
    if (from == std::string::npos) break;
    at = line.find(' ', from);
    out.push_back(line.substr(from, at == std::string::npos ? at : at - from));
  }
  return out;
}

TEST(InMemoryTables, BundledIndexesAnswerAsTheFileSearch) {
  ASSERT_EQ(qxtest::open_db(kDict), 0);
  for (int pos = NOUN; pos <= ADV; ++pos)
    expect_index_agrees(pos, kDict + "/" + kParts[pos] + ".idx");
}

TEST(InMemoryTables, BundledExceptionListsAnswerAsTheFileSearch) {
  ASSERT_EQ(qxtest::open_db(kDict), 0);
  for (int pos = NOUN; pos <= ADV; ++pos) {
    const std::vector<std::string> words =
        probe_words(kDict + "/" + kParts[pos] + ".exc");
    for (int pass = 0; pass < 40; ++pass)
      for (const std::string &w : words)
        ASSERT_EQ(exc_forms(w, pos), file_forms(w, pos))
            << kParts[pos] << " " << w << " pass " << pass;
  }
}

// Keys out of order: bin_search misses some of them, and so must the
// lookups, however often the file is asked about.
TEST(InMemoryTables, UnsortedFilesAreLeftToTheFileSearch) {
  qxtest::TempDir dir;
  qxtest::Db db;
  db.data["noun"] = {{"a", "@self 03 n 01 a 0 000 | one"}};
  qxtest::write_db(dir.path(), db);
  std::string idx, exc;
  for (const char *w : {"m", "b", "y", "c", "x", "d", "w", "e", "v", "f", "u",
                        "g", "t", "h", "s", "i", "r", "j", "q", "k", "p"}) {
    idx += std::string(w) + "word n 1 0 1 0 00000000\n";
    exc += std::string(w) + "words " + w + "word\n";
  }
  qxtest::write_file(dir.path(), "noun.idx", idx);
  qxtest::write_file(dir.path(), "noun.exc", exc);
  ASSERT_EQ(qxtest::open_db(dir.path()), 0);
  int missed = 0;
  for (int pass = 0; pass < 200; ++pass) {
    for (char c = 'a'; c <= 'z'; ++c) {
      const std::string w = std::string(1, c) + "word";
      const bool in_file = !file_line(w, indexfps[NOUN]).empty();
      missed += !in_file && idx.find("\n" + w + " ") != std::string::npos;
      IndexEntry *e = index_lookup(w.c_str(), NOUN);
      ASSERT_EQ(e != nullptr, in_file) << w << " pass " << pass;
      if (e != nullptr) free_index(e);
      ASSERT_EQ(exc_forms(w + "s", NOUN), file_forms(w + "s", NOUN)) << w;
    }
  }
  EXPECT_GT(missed, 0) << "the fixture should hide keys from the bisection";
}

// Synsets read through the data file's map equal the ones read through a
// stream of their own that is never mapped.
TEST(InMemoryTables, MappedSynsetReadsEqualStdioReads) {
  ASSERT_EQ(qxtest::open_db(kDict), 0);
  std::ifstream in(kDict + "/noun.dat");
  long at = 0;
  int compared = 0;
  for (std::string line; std::getline(in, line) && compared < 2000;
       at += static_cast<long>(line.size()) + 1) {
    if (line.empty() || line[0] == ' ') continue;
    Synset *mapped = read_synset(NOUN, at, "");
    FILE *fp = std::fopen((kDict + "/noun.dat").c_str(), "r+");
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(std::fseek(fp, at, SEEK_SET), 0);
    Synset *plain = parse_synset(fp, NOUN, "");
    std::fclose(fp);
    ASSERT_EQ(mapped != nullptr, plain != nullptr) << at;
    if (mapped != nullptr) {
      EXPECT_EQ(mapped->fileoff, plain->fileoff);
      EXPECT_EQ(mapped->wordcount, plain->wordcount);
      EXPECT_EQ(mapped->numptrs, plain->numptrs);
      EXPECT_STREQ(mapped->defn, plain->defn);
      ++compared;
    }
    free_synset(mapped);
    free_synset(plain);
  }
  EXPECT_GT(compared, 100);
  // Past the end of the file and inside a line: nothing, on both paths.
  EXPECT_EQ(read_synset(NOUN, at + 10, ""), nullptr);
  EXPECT_EQ(read_synset(NOUN, 1, ""), nullptr);
}

}  // namespace
