// Owning handles for the records the library hands out (index entries,
// synset records, bit sets), shared by the library, its tools and tests.
#ifndef QX_OWNED_H
#define QX_OWNED_H

#include <memory>

#include "qx.h"

namespace qx {

struct IndexFreer {
  void operator()(IndexEntry *idx) const {
    if (idx) free_index(idx);
  }
};
using IndexPtr = std::unique_ptr<IndexEntry, IndexFreer>;

// One record with its targets list (free_synset).
struct SynsetFreer {
  void operator()(Synset *s) const { free_synset(s); }
};
using SynsetPtr = std::unique_ptr<Synset, SynsetFreer>;

struct SetFreer {
  void operator()(BitSet *s) const { set_destroy(s); }
};
using SetPtr = std::unique_ptr<BitSet, SetFreer>;

// A structured-search result: each variant's nextsyn list is released on
// its own (free_syns stops at the end of a list); the next variant hangs
// from the last record of the one before.
inline void free_web(Synset *web) {
  while (web) {
    Synset *last = web;
    while (last->nextsyn) last = last->nextsyn;
    Synset *next = last->nextvariant;
    free_syns(web);
    web = next;
  }
}

}  // namespace qx

#endif  // QX_OWNED_H
