// qxbench-mem: heap and resident memory over many lookups. Runs one kind of
// lookup over the query lists, again and again, and prints the heap in use
// and the resident set at checkpoints (before the first lookup, after
// 1,000, 10,000, ... N, and after one pass over the list), so that a leak
// shows as growth between them.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "common.h"
#include "qx.h"

namespace {

constexpr const char *kUsage =
    "usage: qxbench-mem [--lookups N] KIND\n"
    "KIND: index_lookup, getindex, morphword, findtheinfo_ds, findtheinfo\n"
    "Database: $QXSEARCHDIR; lists: $QXBENCH_LISTS. Prints one line per\n"
    "checkpoint (the first before any lookup):\n"
    "KIND lookups heap_bytes rss_anon_kb rss_file_kb hwm_kb [start|pass|end]\n";

// A field of /proc/self/status in kB ("RssAnon:" and so on), or -1.
long status_kb(const char *field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  std::size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n);
  return -1;
}

std::size_t heap_in_use() {
  struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

void free_result(Synset *result) {
  while (result != nullptr) {
    Synset *last = result;
    while (last->nextsyn != nullptr) last = last->nextsyn;
    Synset *next = last->nextvariant;
    free_syns(result);
    result = next;
  }
}

// One lookup of the given kind for word (copied: searches lower in place).
void lookup(const std::string &kind, const qxbench::PosWord &w) {
  char word[QX_WORDBUF];
  std::snprintf(word, sizeof word, "%s", w.word.c_str());
  if (kind == "index_lookup") {
    if (IndexEntry *idx = index_lookup(word, w.pos)) free_index(idx);
  } else if (kind == "getindex") {
    for (IndexEntry *idx = getindex(word, w.pos); idx;
         idx = getindex(nullptr, w.pos))
      free_index(idx);
  } else if (kind == "morphword") {
    morphword(word, w.pos);
  } else if (kind == "findtheinfo_ds") {
    free_result(findtheinfo_ds(word, w.pos, w.pos == NOUN ? -2 : 29, 0));
  } else {
    findtheinfo(word, w.pos, w.pos == NOUN ? -2 : 29, 0);
  }
}

}  // namespace

int main(int argc, char **argv) {
  long lookups = 1000000;
  int i = 1;
  if (i < argc && std::strcmp(argv[i], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (i + 1 < argc && std::strcmp(argv[i], "--lookups") == 0) {
    lookups = std::atol(argv[i + 1]);
    i += 2;
  }
  if (i + 1 != argc || lookups < 1) {
    std::fprintf(stderr, "qxbench-mem: bad usage\n%s", kUsage);
    return 2;
  }
  std::string kind = argv[i];
  if (kind != "index_lookup" && kind != "getindex" && kind != "morphword" &&
      kind != "findtheinfo_ds" && kind != "findtheinfo") {
    std::fprintf(stderr, "qxbench-mem: unknown kind '%s'\n%s", kind.c_str(),
                 kUsage);
    return 2;
  }
  if (!qxbench::open_database("qxbench-mem")) return 1;
  std::vector<qxbench::PosWord> words;
  if (kind == "morphword") {
    words = qxbench::read_pos_words(qxbench::list_path("inflected.txt"));
  } else {
    for (const std::string &w :
         qxbench::read_lines(qxbench::list_path("queries.txt")))
      words.push_back({NOUN, w});
    // Other parts of speech too, so every index and data file is used.
    for (const qxbench::PosWord &w :
         qxbench::read_pos_words(qxbench::list_path("common.txt")))
      words.push_back(w);
  }
  if (words.empty()) {
    std::fprintf(stderr, "qxbench-mem: %s: no query lists\n",
                 qxbench::lists_dir().c_str());
    return 1;
  }
  auto checkpoint = [&](long n, const char *label) {
    std::printf("%s\t%ld\t%zu\t%ld\t%ld\t%ld\t%s\n", kind.c_str(), n,
                heap_in_use(), status_kb("RssAnon:"), status_kb("RssFile:"),
                status_kb("VmHWM:"), label);
    std::fflush(stdout);
  };
  checkpoint(0, "start");  // the lists are loaded and the database is open
  long next_checkpoint = 1000;
  for (long n = 1; n <= lookups; ++n) {
    lookup(kind, words[static_cast<std::size_t>(n - 1) % words.size()]);
    // Also after one whole pass, by which time every file the list uses has
    // been met once: what grows after that is no start-up cost.
    const bool one_pass = n == static_cast<long>(words.size());
    if (n == next_checkpoint || n == lookups || one_pass) {
      checkpoint(n, one_pass ? "pass" : n == lookups ? "end" : "");
      while (next_checkpoint <= n) next_checkpoint *= 10;
    }
  }
  return 0;
}
