// Owning handles and checks for what the library hands out, shared by the
// tests, the memory-check driver and the fuzz targets (no test framework
// needed): files, synset records, the webs of the structured search.
#ifndef QX_TEST_RECORDS_H
#define QX_TEST_RECORDS_H

#include <cstdio>
#include <memory>
#include <string>

#include "qx.h"

namespace qxtest {

struct FileCloser {
  void operator()(FILE *fp) const { std::fclose(fp); }
};
using File = std::unique_ptr<FILE, FileCloser>;

struct SynsetFreer {
  void operator()(Synset *s) const { free_synset(s); }
};
using SynsetPtr = std::unique_ptr<Synset, SynsetFreer>;

// Releases a structured-search result as its owner must: each variant's
// nextsyn list on its own (free_syns stops at the end of a list).
void free_web(Synset *web);

}  // namespace qxtest

#endif  // QX_TEST_RECORDS_H
