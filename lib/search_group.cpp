// Grouped searches (types 19 and 24): the group list of related senses with
// its exception test, the sister, twin and verb-group rules, and the writing
// of the groups. The cousin rule lives in search_cousins.cpp.
// Cousin exception file format: see docs/database-format.md.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "qxassert.h"
#include "qxinternal.h"

namespace {

constexpr uint32_t kSetCapacity = 300;
constexpr int kSisterBuckets = 1223;
constexpr std::size_t kExcLineMax = 1023;  // partner text after the key
constexpr const char *kSeparator = "--------------\n";

// The groups of the index entry being grouped, in order of creation.

struct SetDeleter {
  void operator()(BitSet *s) const { set_destroy(s); }
};
using SetPtr = std::unique_ptr<BitSet, SetDeleter>;

struct SynsetDeleter {
  void operator()(Synset *s) const { free_synset(s); }
};
using SynsetPtr = std::unique_ptr<Synset, SynsetDeleter>;

// Senses the group records can hold: the first SENSELIMIT of the entry.
int grouped_senses(const IndexEntry *idx) {
  return std::clamp(idx->numsenses, 0, static_cast<int>(SENSELIMIT));
}

bool is_group_sense(int rel) { return rel >= 0 && rel < SENSELIMIT; }

// Numbers the distinct hypernyms of the sister rule in order of first
// appearance, by open addressing. Only hypernyms that fit a set are stored,
// so the table never fills and every probe ends at an empty bucket.
class SisterTable {
 public:
  // The hypernym's number, or -1 once the sets are full.
  int number_of(long offset) {
    auto home = static_cast<unsigned long>(offset) % kSisterBuckets;
    for (auto b = home;; b = (b + 1) % kSisterBuckets) {
      Bucket &bucket = buckets_[b];
      if (bucket.used && bucket.offset == offset) return bucket.number;
      if (bucket.used) continue;
      if (next_ >= static_cast<int>(kSetCapacity)) return -1;
      bucket = {true, next_, offset};
      return next_++;
    }
  }

 private:
  struct Bucket {
    bool used = false;
    int number = 0;
    long offset = 0;
  };
  std::array<Bucket, kSisterBuckets> buckets_{};
  int next_ = 0;
};

// Calls fn(i, j) for every pair of the first n senses, i < j, i ascending
// and, for each i, j ascending.
template <class Fn>
void for_each_pair(int n, Fn fn) {
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) fn(i, j);
}

// The words of a twin-rule synset, lowered and cut at a marker, numbered in
// a table of at most MAXWRDS; words that do not fit are left out.
class WordTable {
 public:
  WordTable() = default;
  WordTable(const WordTable &) = delete;
  WordTable &operator=(const WordTable &) = delete;
  ~WordTable() {
    for (int i = 0; i < nwords_; ++i) std::free(words_[i]);
  }

  // The word's number, or -1 when it is new and the table is full.
  int number_of(const char *stored) {
    char buf[QX_WORDBUF];
    std::snprintf(buf, sizeof buf, "%s", stored);
    strtolower(buf);
    int k = word_idx(buf, words_.data(), nwords_);
    if (k >= 0 || nwords_ >= MAXWRDS) return k;
    return add_word(buf, words_.data(), nwords_++);
  }

 private:
  std::array<char *, MAXWRDS> words_{};
  int nwords_ = 0;
};

// Writes sense i with its direct hypernyms. False when its synset cannot
// be read: such a sense is left out of the output.
bool write_sense(const IndexEntry *idx, int pos, int i) {
  SynsetPtr synset(read_synset(pos, idx->offset[i], ""));
  if (!synset) return false;
  printsns(synset.get(), i + 1);
  traceptrs(synset.get(), HYPERNYMPTR, pos, 0);
  return true;
}

// One grouping rule, then the host's turn; false when it asked to stop.
bool run_rule(void (*rule)(IndexEntry *), IndexEntry *idx) {
  rule(idx);
  interface_doevents();
  return !qx::ctx().abortsearch;
}

void cousin_rule(IndexEntry *idx) {
  // When the tops table cannot be built the rule adds nothing; the sister
  // and twin groups are written all the same.
  findcousins(idx);
}

// True when the blank-separated list holds the token exactly.
bool lists_token(std::string_view list, std::string_view token) {
  while (!list.empty()) {
    std::size_t start = list.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    list.remove_prefix(start);
    std::size_t end = std::min(list.find(' '), list.size());
    if (list.substr(0, end) == token) return true;
    list.remove_prefix(end);
  }
  return false;
}

}  // namespace

extern "C" {

RelGroup *mkrellist(void) {
  auto *rel = static_cast<RelGroup *>(std::calloc(1, sizeof(RelGroup)));
  QX_ASSERT(rel);
  return rel;
}

void free_rellist(void) {
  while (qx::ctx().rellist) {
    RelGroup *next = qx::ctx().rellist->next;
    std::free(qx::ctx().rellist);
    qx::ctx().rellist = next;
  }
}

// Records that senses rel1 and rel2 belong together. The first group that
// holds either takes both and absorbs every other group holding either; the
// absorbed groups stay in the list, so an earlier group always contains
// every member of a later one it shares a sense with. Sense numbers outside
// the group records are ignored.
void add_relatives(int pos, IndexEntry *idx, int rel1, int rel2) {
  if (!is_group_sense(rel1) || !is_group_sense(rel2)) return;
  if (pos == NOUN) {
    if (!idx || rel1 >= idx->numsenses || rel2 >= idx->numsenses) return;
    if (groupexc(static_cast<unsigned long>(idx->offset[rel1]),
                 static_cast<unsigned long>(idx->offset[rel2])))
      return;
  }
  RelGroup **tail = &qx::ctx().rellist;
  for (RelGroup *g = qx::ctx().rellist; g; g = g->next) {
    tail = &g->next;
    if (!g->member[rel1] && !g->member[rel2]) continue;
    g->member[rel1] = g->member[rel2] = 1;
    for (RelGroup *r = qx::ctx().rellist; r; r = r->next) {
      if (r == g || (!r->member[rel1] && !r->member[rel2])) continue;
      for (int k = 0; k < SENSELIMIT; ++k) g->member[k] |= r->member[k];
    }
    return;
  }
  RelGroup *rel = mkrellist();
  rel->member[rel1] = rel->member[rel2] = 1;
  *tail = rel;
}

// 1 when the cousin exception file lists the pair on the line of its
// smaller offset. Without the file no pair is excepted.
int groupexc(unsigned long off1, unsigned long off2) {
  if (!qx::ctx().cousinexcfp) return 0;
  char key[32];
  char partner[32];
  std::snprintf(key, sizeof key, "%8.8lu", std::min(off1, off2));
  std::snprintf(partner, sizeof partner, "%8.8lu", std::max(off1, off2));
  const char *line = bin_search(key, qx::ctx().cousinexcfp);
  if (!line) return 0;
  std::string_view rest(line);
  std::size_t skip = std::strlen(key) + 1;  // the key and its blank
  rest.remove_prefix(std::min(skip, rest.size()));
  rest = rest.substr(0, kExcLineMax);
  if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
  return lists_token(rest, partner) ? 1 : 0;
}

int word_idx(const char *word, char **wordtable, int nwords) {
  for (int i = nwords - 1; i >= 0; --i)
    if (std::strcmp(word, wordtable[i]) == 0) return i;
  return -1;
}

// REQUIRES: the table has room for position nwords (below MAXWRDS).
int add_word(const char *word, char **wordtable, int nwords) {
  QX_ASSERT(nwords >= 0);
  QX_ASSERT(nwords < MAXWRDS);
  wordtable[nwords] = strdup(word);
  QX_ASSERT(wordtable[nwords]);
  return nwords;
}

// Sisters: noun senses with a direct hypernym in common.
void findsisters(IndexEntry *idx) {
  QX_ASSERT(idx);
  const int count = grouped_senses(idx);
  SisterTable table;
  std::array<SetPtr, SENSELIMIT> syns;
  for (int i = 0; i < count; ++i) {
    syns[i].reset(set_create(kSetCapacity));
    QX_ASSERT(syns[i]);
    // An unreadable sense (a damaged data file) has no hypernyms to share:
    // it stays ungrouped rather than ending the program.
    SynsetPtr synset(read_synset(NOUN, idx->offset[i], idx->wd));
    if (!synset) continue;
    for (int p = 0; p < synset->numptrs; ++p) {
      if (synset->ptrtyp[p] != HYPERNYMPTR) continue;
      int number = table.number_of(synset->ptroff[p]);
      if (number >= 0) set_addobj(syns[i].get(), number);
    }
  }
  SetPtr n(set_create(kSetCapacity));
  QX_ASSERT(n);
  for_each_pair(count, [&](int i, int j) {
    set_intersection(n.get(), syns[i].get(), syns[j].get());
    if (!set_isempty(n.get())) add_relatives(NOUN, idx, i, j);
  });
}

// Twins: noun senses whose synsets share at least three words. A synset of
// one or two words is never a twin; an unreadable one shares nothing.
void findtwins(IndexEntry *idx) {
  QX_ASSERT(idx);
  const int count = grouped_senses(idx);
  WordTable table;
  std::array<SetPtr, SENSELIMIT> sets;
  for (int i = 0; i < count; ++i) {
    sets[i].reset(set_create(kSetCapacity));
    SynsetPtr synset(read_synset(NOUN, idx->offset[i], ""));
    if (!synset || synset->wordcount <= 2) continue;
    for (int w = 0; w < synset->wordcount; ++w) {
      int number = table.number_of(synset->words[w]);
      if (number >= 0) set_addobj(sets[i].get(), number);
    }
  }
  SetPtr n(set_create(kSetCapacity));
  QX_ASSERT(n);
  for_each_pair(count, [&](int i, int j) {
    set_intersection(n.get(), sets[i].get(), sets[j].get());
    if (set_nelem(n.get()) > 2) add_relatives(NOUN, idx, j, i);
  });
}

// Verb senses joined by a verb-group pointer from one to the other.
void findverbgroups(IndexEntry *idx) {
  QX_ASSERT(idx);
  const int count = grouped_senses(idx);
  const long *first = idx->offset;
  const long *last = idx->offset + std::max(idx->numsenses, 0);
  for (int i = 0; i < count; ++i) {
    SynsetPtr synset(read_synset(VERB, idx->offset[i], idx->wd));
    if (!synset) continue;
    for (int p = 0; p < synset->numptrs; ++p) {
      if (synset->ptrtyp[p] != VERBGROUPPTR) continue;
      const long *hit = std::find(first, last, synset->ptroff[p]);
      if (hit != last)
        add_relatives(VERB, idx, i, static_cast<int>(hit - first));
    }
  }
}

// Groups the senses of one index entry and writes them. An interruption
// seen after a rule ends the entry without output.
void relatives(IndexEntry *idx, int pos) {
  free_rellist();
  bool write = false;
  if (pos == NOUN) {
    write = run_rule(findsisters, idx) && run_rule(findtwins, idx) &&
            run_rule(cousin_rule, idx);
  } else if (pos == VERB) {
    write = run_rule(findverbgroups, idx);
  }
  if (write) printrelatives(idx, pos);
  free_rellist();
}

// Writes each group of rellist with its senses in ascending order and a
// separator, then every sense no group wrote (senses beyond the group
// records among them) as a group of its own. A group whose senses were all
// written by an earlier group writes nothing, separator included.
void printrelatives(IndexEntry *idx, int pos) {
  if (!idx || idx->numsenses <= 0) return;
  const int count = grouped_senses(idx);
  std::vector<bool> written(static_cast<std::size_t>(idx->numsenses), false);
  qx::ctx().prflag = 1;  // the hypernym trace must not write a second header
  for (const RelGroup *g = qx::ctx().rellist; g; g = g->next) {
    bool any = false;
    for (int i = 0; i < count; ++i) {
      if (!g->member[i] || written[i]) continue;
      written[i] = true;
      any |= write_sense(idx, pos, i);
    }
    if (any) printbuffer(kSeparator);
  }
  for (int i = 0; i < idx->numsenses; ++i) {
    if (written[i]) continue;
    written[i] = true;
    if (write_sense(idx, pos, i)) printbuffer(kSeparator);
  }
}

}  // extern "C"
