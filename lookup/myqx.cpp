// myqx: the console lookup program. Reads one word per line from standard
// input and, for each part of speech, prints the offset and gloss of each
// synset the structured search returns (the hypernym chain for nouns),
// falling back to the word's base form in that part of speech.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "qx.h"
#include "qx_options.h"
#include "qx_version.h"

namespace {

constexpr const char *kUsage =
    "usage: myqx [--help | --version] < words\n"
    "Reads one word or collocation per line and prints, for noun, verb,\n"
    "adjective and adverb in turn, the offset and gloss of each sense found\n"
    "(nouns with their hypernym chain). A word not listed in a part of\n"
    "speech is reduced to a base form in that part of speech (\"dogs => "
    "dog\").\n"
    "The database directory is QXSEARCHDIR, else QXHOME/dict, else the\n"
    "bundled database.\n";

// Releases a structured result: each variant's list is freed on its own,
// after taking the link to the next variant from its last record.
void free_result(Synset *result) {
  while (result) {
    Synset *last = result;
    while (last->nextsyn) last = last->nextsyn;
    Synset *next = last->nextvariant;
    free_syns(result);
    result = next;
  }
}

// Walks down the first target at each level, else along the list, and
// never climbs back: the first sense's chain and what follows its top.
void print_result(const Synset *result) {
  for (const Synset *cur = result; cur;
       cur = cur->targets ? cur->targets : cur->nextsyn)
    std::printf("%ld = { %s }\n", cur->fileoff,
                cur->defn ? cur->defn : "(null)");
}

// The search of one part of speech. The word is lowered in place by the
// first search, so later passes and the "=>" line show it lowered.
void lookup(std::string &word, int pos) {
  int type = pos == NOUN ? -HYPERNYMPTR : OVERVIEWSEARCH;
  if (pos == NOUN) std::printf("search HYPOPTR started... \n");
  Synset *result = findtheinfo_ds(word.data(), pos, type, 0);
  if (pos == NOUN) std::printf("search HYPOPTR done... \n");
  if (!result) {
    const char *base = morphword(word.c_str(), pos);
    std::printf("%s => %s\n", word.c_str(), base ? base : "(null)");
    if (base) {
      std::string copy(base);  // the base form lives in a static buffer
      result = findtheinfo_ds(copy.data(), pos, type, 0);
    }
  }
  if (result)
    print_result(result);
  else
    std::printf("no match found\n");
  std::printf("-------------\n");
  free_result(result);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1) {
    if (std::strcmp(argv[1], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
      std::printf("myqx (Quorvex) %s\n", qx_version());
      return 0;
    }
    std::fprintf(stderr, "myqx: unexpected argument '%s'\n%s", argv[1], kUsage);
    return 2;
  }
  if (qxinit() != 0) {
    std::printf("qx: Fatal error - cannot open Quorvex database\n");
    std::exit(-1);
  }
  // Nothing here prints the sense numbers of the hypernyms: each would
  // cost an index search.
  qx_set_trace_sense_numbers(0);
  std::string word;
  while (std::getline(std::cin, word)) {
    if (!word.empty() && word.back() == '\r') word.pop_back();
    for (int pos = NOUN; pos <= ADV; ++pos) lookup(word, pos);
    std::printf("=====================\n");
  }
  return 0;
}
