// Releasing structured-search webs and checking that a word's noun senses
// can be read (see records.h).
#include "records.h"

namespace qxtest {

void free_web(Synset *web) {
  while (web) {
    Synset *last = web;
    while (last->nextsyn) last = last->nextsyn;
    Synset *next = last->nextvariant;
    free_syns(web);
    web = next;
  }
}

}  // namespace qxtest
