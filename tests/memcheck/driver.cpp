// qx_memcheck_driver: reads one word per line and runs every text search
// type (both signs) and the structured search of each type in every part of
// speech, releasing everything it is given, so that a memory checker sees
// the whole library at work. Prints one line per word with its result size.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "qx.h"
#include "records.h"

namespace {

using qxtest::free_web;

std::size_t search_all(const std::string &word) {
  std::size_t total = 0;
  for (int pos = NOUN; pos <= ADV; ++pos) {
    for (int type = 1; type <= MAXSEARCH; ++type) {
      for (int t : {type, -type}) {
        std::string w = word;
        total += std::strlen(findtheinfo(w.data(), pos, t, 0));
        w = word;
        free_web(findtheinfo_ds(w.data(), pos, t, 0));
      }
    }
    std::string w = word;
    if (IndexEntry *idx = GetValidIndexPointer(w.data(), pos)) {
      for (int s = 1; s <= idx->numsenses; ++s) {
        char *key = QXSnsToStr(idx, s);
        if (key) {
          FreeSenseIndex(GetSenseIndex(key));
          free_synset(GetSynsetForSense(key));
        }
        std::free(key);
      }
      free_index(idx);
    }
  }
  return total;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1) {
    std::fputs(
        std::strcmp(argv[1], "--help") == 0
            ? "usage: qx_memcheck_driver < words\n"
              "Runs every search type on each word (for memory checkers).\n"
            : "qx_memcheck_driver: no arguments expected\n",
        std::strcmp(argv[1], "--help") == 0 ? stdout : stderr);
    return std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
  }
  if (qxinit() != 0) {
    std::fputs("qx_memcheck_driver: cannot open the database\n", stderr);
    return 1;
  }
  std::string word;
  while (std::getline(std::cin, word))
    std::printf("%s %zu\n", word.c_str(), search_all(word));
  return 0;
}
