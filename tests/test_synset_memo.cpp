// The per-search synset memo: the records of a search that reads the same
// synsets more than once equal, field for field, the records read on their
// own outside any search, and every reader gets a record of its own that
// it may change without changing what later readers of the search get.
// The suite also runs with QX_NO_MEMCACHE=1 (no memo) and QX_NO_MMAP=1.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "owned.h"
#include "qx.h"

namespace {

const std::string kDict = QX_BINARY_DIR "/dict";

template <typename T>
std::vector<T> items(const T *a, int n) {
  return a != nullptr ? std::vector<T>(a, a + n) : std::vector<T>{};
}

// Every field a parse sets, compared (the links and search fields aside).
void expect_same_record(const Synset &got, const Synset &want) {
  EXPECT_EQ(got.fileoff, want.fileoff);
  EXPECT_EQ(got.adjtype, want.adjtype);
  EXPECT_EQ(got.lexfile, want.lexfile);
  EXPECT_STREQ(got.pos, want.pos);
  ASSERT_EQ(got.wordcount, want.wordcount) << got.fileoff;
  for (int i = 0; i < got.wordcount; ++i)
    EXPECT_STREQ(got.words[i], want.words[i]);
  EXPECT_EQ(items(got.lexid, got.wordcount), items(want.lexid, want.wordcount));
  EXPECT_EQ(got.matchword, want.matchword) << got.fileoff;
  ASSERT_EQ(got.numptrs, want.numptrs);
  EXPECT_EQ(items(got.ptrtyp, got.numptrs), items(want.ptrtyp, want.numptrs));
  EXPECT_EQ(items(got.ptroff, got.numptrs), items(want.ptroff, want.numptrs));
  EXPECT_EQ(items(got.ppos, got.numptrs), items(want.ppos, want.numptrs));
  EXPECT_EQ(items(got.pto, got.numptrs), items(want.pto, want.numptrs));
  EXPECT_EQ(items(got.pfrm, got.numptrs), items(want.pfrm, want.numptrs));
  ASSERT_EQ(got.numframes, want.numframes);
  EXPECT_EQ(got.frmid == nullptr, want.frmid == nullptr);
  EXPECT_EQ(items(got.frmid, got.numframes), items(want.frmid, want.numframes));
  EXPECT_EQ(items(got.frmto, got.numframes), items(want.frmto, want.numframes));
  EXPECT_STREQ(got.defn, want.defn);
}

// Walks a target list: each record against its own read (no search word),
// its sense numbers against getsearchsense, and every block it owns
// against those seen so far, so that no two records share one.
void check_targets(const Synset *list, int pos, std::set<const void *> &seen,
                   int &records) {
  for (const Synset *t = list; t != nullptr; t = t->nextsyn) {
    qx::SynsetPtr own{read_synset(getpos(t->pos), t->fileoff, "")};
    ASSERT_NE(own, nullptr) << t->fileoff;
    expect_same_record(*t, *own);
    for (int j = 1; j <= t->wordcount; ++j)
      EXPECT_EQ(t->qxsns[j - 1], getsearchsense(own.get(), j)) << t->fileoff;
    for (const void *block :
         {static_cast<const void *>(t), static_cast<const void *>(t->words),
          static_cast<const void *>(t->ptroff),
          static_cast<const void *>(t->defn)})
      if (block != nullptr) {
        EXPECT_TRUE(seen.insert(block).second);
      }
    ++records;
    check_targets(t->targets, pos, seen, records);
  }
}

// The nouns and verbs of the bundled index with most senses: their webs
// meet the same hypernyms again and again.
std::vector<std::string> polysemous(const std::string &part, int want) {
  std::vector<std::pair<int, std::string>> all;
  std::ifstream in(kDict + "/" + part + ".idx");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == ' ') continue;
    const std::string word = line.substr(0, line.find(' '));
    if (word.find_first_of("_-.") != std::string::npos) continue;
    all.emplace_back(-std::atoi(line.c_str() + word.size() + 3), word);
  }
  std::sort(all.begin(), all.end());
  std::vector<std::string> out;
  for (int i = 0; i < want && i < static_cast<int>(all.size()); ++i)
    out.push_back(all[i].second);
  return out;
}

TEST(SynsetMemo, StructuredWebsEqualRecordsReadOnTheirOwn) {
  ASSERT_EQ(qxtest::open_db(kDict), 0);
  int records = 0;
  for (const auto &[part, pos] :
       {std::pair<std::string, int>{"noun", NOUN}, {"verb", VERB}}) {
    for (const std::string &w : polysemous(part, 12)) {
      std::string word = w;
      Synset *web = findtheinfo_ds(word.data(), pos, -HYPERNYMPTR, 0);
      ASSERT_NE(web, nullptr) << w;
      std::set<const void *> seen;
      for (const Synset *s = web; s != nullptr; s = s->nextsyn) {
        qx::SynsetPtr own{read_synset(pos, s->fileoff, w.c_str())};
        ASSERT_NE(own, nullptr);
        expect_same_record(*s, *own);
        EXPECT_NE(s->matchword, 0) << w;
        check_targets(s->targets, pos, seen, records);
      }
      qx::free_web(web);
    }
  }
  EXPECT_GT(records, 200);  // enough repeated hypernyms to exercise the memo
}

// A host hook runs inside the search (findtheinfo calls it between senses)
// and reads the same synset twice, changing and freeing its first copy:
// the second read must not see the change.
long hook_offset = 0;
int hook_calls = 0;
std::string hook_failure;

int reading_hook() {
  ++hook_calls;
  Synset *first = read_synset(NOUN, hook_offset, "");
  if (first == nullptr || first->numptrs == 0) {
    hook_failure = "no record with pointers at the offset";
    return 0;
  }
  const std::string word0 = first->words[0];
  const long ptroff0 = first->ptroff[0];
  first->words[0][0] = '#';
  first->ptroff[0] = -7;
  first->matchword = 99;
  free_synset(first);
  Synset *second = read_synset(NOUN, hook_offset, "");
  if (second == nullptr || word0 != second->words[0] ||
      second->ptroff[0] != ptroff0 || second->matchword != 0)
    hook_failure = "the second read saw the first reader's change";
  free_synset(second);
  return 0;
}

TEST(SynsetMemo, ReadersInsideASearchGetRecordsOfTheirOwn) {
  ASSERT_EQ(qxtest::open_db(kDict), 0);
  const std::string word = polysemous("noun", 1).at(0);
  IndexEntry *idx = index_lookup(word.c_str(), NOUN);
  ASSERT_NE(idx, nullptr);
  hook_offset = idx->offset[0];  // also read by the search itself
  free_index(idx);
  std::string w = word;
  const std::string before = findtheinfo(w.data(), NOUN, HYPERNYMPTR, 0);
  interface_doevents_func = reading_hook;
  hook_calls = 0;
  hook_failure.clear();
  w = word;
  const std::string during = findtheinfo(w.data(), NOUN, HYPERNYMPTR, 0);
  interface_doevents_func = nullptr;
  EXPECT_GT(hook_calls, 1);
  EXPECT_EQ(hook_failure, "");
  EXPECT_EQ(during, before);  // the search's own records unchanged too
}

}  // namespace
