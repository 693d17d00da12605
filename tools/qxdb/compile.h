// The compiler of qxdb: resolves the names of a parsed Lexicon, adds the
// reverse pointers, numbers the lexicographer ids and senses, lays out the
// data files and renders every database file as text in memory.
// File formats: docs/database-format.md.
#ifndef QXDB_COMPILE_H
#define QXDB_COMPILE_H

#include <map>
#include <string>
#include <vector>

#include "source.h"

namespace qxdb {

struct Pointer {
  int rel;      // index into kRelations (gives the symbol)
  int target;   // index of the target synset in Compiled::synsets
  int srcword;  // 1-based, 0 = whole synset
  int tgtword;
  bool operator==(const Pointer &o) const {
    return kRelations[rel].symbol == kRelations[o.rel].symbol &&
           target == o.target && srcword == o.srcword && tgtword == o.tgtword;
  }
};

struct Synset {
  const SrcSynset *src;
  std::vector<int> lexid;
  std::vector<Pointer> ptrs;
  std::vector<std::pair<int, int>> frames;  // (frame number, word number)
  int head = -1;                            // satellites: the head synset
  long offset = 0;
};

// One sense of a lemma: a word of a synset.
struct Sense {
  int synset;
  int word;  // 0-based
};

struct IndexWord {
  std::string lemma;          // folded
  std::vector<Sense> senses;  // in sense order
};

enum class Release { k16, k15 };

struct Compiled {
  std::vector<Synset> synsets;  // same order as Lexicon::synsets
  std::array<std::vector<IndexWord>, 5> index;  // by part of speech, sorted
  // Database file name -> contents, ready to be written.
  std::map<std::string, std::string> files;
};

// Compiles lex; every error goes to diag. The files are rendered only when
// no error was found.
Compiled compile(const Lexicon &lex, Release release, Diagnostics &diag);

// The notice lines that open data and index files.
extern const char *const kNotice;

}  // namespace qxdb

#endif  // QXDB_COMPILE_H
