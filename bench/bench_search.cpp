// The searches built on the lookup: base forms, the structured search,
// text searches per search type, the grouped search (type 24) and its
// top-node lookup, and the compound search (type 28).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "bench_state.h"
#include "cycle.h"
#include "qx.h"

namespace qxbench {
namespace {

// A structured result is one list per spelling variant.
void free_result(Synset *result) {
  while (result != nullptr) {
    Synset *last = result;
    while (last->nextsyn != nullptr) last = last->nextsyn;
    Synset *next = last->nextvariant;
    free_syns(result);
    result = next;
  }
}

// The searches lower the word in place, so each call gets a fresh copy.
struct WordCopy {
  char text[QX_WORDBUF];
  char *set(const std::string &w) {
    std::size_t n = w.size() < sizeof text ? w.size() : sizeof text - 1;
    std::memcpy(text, w.data(), n);
    text[n] = '\0';
    return text;
  }
};

void BM_Morphword(benchmark::State &st) {
  Cycle<PosWord> words(lists().inflected);
  long found = 0;
  for (auto _ : st) {
    const PosWord &w = words.next();
    const char *base = morphword(w.word.c_str(), w.pos);
    found += base != nullptr;
    benchmark::DoNotOptimize(base);
  }
  st.SetItemsProcessed(st.iterations());
  st.counters["found"] = static_cast<double>(found) / st.iterations();
}

// What the lookup program asks for each noun: hypernyms of every sense,
// followed to the top.
void BM_FindtheinfoDs(benchmark::State &st) {
  Cycle<std::string> words(lists().queries);
  WordCopy copy;
  for (auto _ : st)
    free_result(findtheinfo_ds(copy.set(words.next()), NOUN, -2, 0));
  st.SetItemsProcessed(st.iterations());
}

void text_search(benchmark::State &st, const std::vector<std::string> &words,
                 int pos, int type) {
  if (words.empty()) {
    st.SkipWithError("no words for this part of speech");
    return;
  }
  Cycle<std::string> next(words);
  WordCopy copy;
  double chars = 0;
  for (auto _ : st) {
    char *text = findtheinfo(copy.set(next.next()), pos, type, 0);
    chars += static_cast<double>(std::strlen(text));
  }
  st.SetItemsProcessed(st.iterations());
  st.counters["chars"] = chars / st.iterations();
}

// The most polysemous words of the part of speech, for one search type.
void BM_Findtheinfo(benchmark::State &st) {
  int pos = static_cast<int>(st.range(0));
  text_search(st, words_of(lists().common, pos), pos,
              static_cast<int>(st.range(1)));
}

void BM_Relatives(benchmark::State &st) {
  int pos = static_cast<int>(st.range(0));
  text_search(st, words_of(lists().polysemous, pos), pos, RELATIVESSEARCH);
}

void BM_Compound(benchmark::State &st) {
  text_search(st, lists().compound, NOUN, GREPSEARCH);
}

// The same with an event hook installed, as the console program and other
// interactive hosts have it: every index line is then counted.
int no_event() { return 0; }
void BM_CompoundHook(benchmark::State &st) {
  interface_doevents_func = no_event;
  text_search(st, lists().compound, NOUN, GREPSEARCH);
  interface_doevents_func = nullptr;
}

// The cousin rule looks up every hypernym it meets in the top-node table;
// nearly all of them are not top nodes.
void topnode_case(benchmark::State &st, bool hits) {
  if (read_cousintops() != 0) {
    st.SkipWithError("cousin.tps cannot be read");
    return;
  }
  std::vector<uint32_t> offsets;
  if (hits) {
    FILE *fp = std::fopen((database_dir() + "/cousin.tps").c_str(), "r");
    long a = 0, b = 0;
    while (fp != nullptr && std::fscanf(fp, "%ld %ld", &a, &b) == 2) {
      offsets.push_back(static_cast<uint32_t>(a));
      offsets.push_back(static_cast<uint32_t>(b));
    }
    if (fp != nullptr) std::fclose(fp);
  } else {
    std::mt19937 rng(7);
    for (int i = 0; i < 4096; ++i) {
      uint32_t off = rng() % 20000000;
      if (find_topnode(off) < 0) offsets.push_back(off);
    }
  }
  if (offsets.empty()) {
    st.SkipWithError("no offsets");
    return;
  }
  Cycle<uint32_t> next(offsets);
  for (auto _ : st) benchmark::DoNotOptimize(find_topnode(next.next()));
  st.SetItemsProcessed(st.iterations());
}

void BM_TopnodeMiss(benchmark::State &st) { topnode_case(st, false); }
void BM_TopnodeHit(benchmark::State &st) { topnode_case(st, true); }

// The main text searches per part of speech: hypernyms to the top, direct
// hyponyms, synonyms, coordinate terms, inherited parts and wholes, frames,
// antonyms, similar-to, pertainyms and the overview.
void text_search_args(benchmark::internal::Benchmark *b) {
  for (int type : {-2, 3, 20, 23, 25, 26, 29}) b->Args({NOUN, type});
  for (int type : {-2, 22, 23, 29}) b->Args({VERB, type});
  for (int type : {1, 5, 29}) b->Args({ADJ, type});
  for (int type : {17, 29}) b->Args({ADV, type});
  b->ArgNames({"pos", "type"});
}

BENCHMARK(BM_Morphword)->Name("morph/morphword");
BENCHMARK(BM_FindtheinfoDs)->Name("search/findtheinfo_ds_-2");
BENCHMARK(BM_Findtheinfo)->Name("search/findtheinfo")->Apply(text_search_args);
BENCHMARK(BM_Relatives)
    ->Name("search/relatives_24")
    ->Arg(NOUN)
    ->Arg(VERB)
    ->ArgName("pos");
BENCHMARK(BM_Compound)->Name("search/compound_28");
BENCHMARK(BM_CompoundHook)->Name("search/compound_28_hook");
BENCHMARK(BM_TopnodeMiss)->Name("group/find_topnode_miss");
BENCHMARK(BM_TopnodeHit)->Name("group/find_topnode_hit");

}  // namespace
}  // namespace qxbench
