// `qxdb check`, part three: the sense-key round trip through the library.
// For every sense of every index entry, the key that QXSnsToStr builds must
// have a sense.idx line (found by GetSenseIndex) that leads back to the same
// synset offset and sense number (docs/database-format.md, sense index).
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "check.h"
#include "qx.h"

namespace qxdb {
namespace {

// Opens sense.idx as the library's sense index for the check and puts the
// previous handle back afterwards.
class SenseIndexFile {
 public:
  explicit SenseIndexFile(const DbFile &f) : saved_(sensefp) {
    sensefp = f.present ? std::fopen(f.path.c_str(), "r") : nullptr;
    if (sensefp)
      std::setvbuf(sensefp, nullptr, _IOFBF, 1024);  // every probe seeks
  }
  ~SenseIndexFile() {
    if (sensefp) std::fclose(sensefp);
    sensefp = saved_;
  }
  SenseIndexFile(const SenseIndexFile &) = delete;
  SenseIndexFile &operator=(const SenseIndexFile &) = delete;

 private:
  FILE *saved_;
};

}  // namespace

void Checker::sense_key_round_trip() {
  SenseIndexFile file(db_.sense);
  if (!sensefp) return;  // a missing sense.idx is reported with the files
  std::unordered_map<std::string, int> line_of;  // key -> line in sense.idx
  int n = 0;
  for (const TextLine &l : split_lines(db_.sense.text))
    line_of.emplace(line_key(l.text), ++n);

  for (int p = 1; p <= 4; ++p) {
    if (!indexfps[p] || !datafps[p]) continue;
    for (const DbIndexLine &e : db_.index[p]) {
      if (e.lemma.size() > 255) continue;
      IndexEntry *idx = index_lookup(e.lemma.c_str(), p);
      if (!idx) continue;  // reported by the index check
      const char *lemma = e.lemma.c_str();
      for (int s = 1; s <= idx->numsenses; ++s) {
        const long off = idx->offset[s - 1];
        if (!library_safe(p, off)) continue;  // a broken line, reported
        char *key = QXSnsToStr(idx, s);
        if (!key) {
          err(db_.idx[p], e.line,
              strf("the library builds no sense key for sense %d of '%s' "
                   "(synset %08ld)",
                   s, lemma, off));
          continue;
        }
        SenseIndex *found = GetSenseIndex(key);
        const int line = line_of.count(key) ? line_of[key] : 0;
        if (!found)
          err(db_.idx[p], e.line,
              strf("sense %d of '%s' has no sense.idx line the library can "
                   "read for its key "
                   "'%s'",
                   s, lemma, key));
        else if (found->dataoffset != off)
          err(db_.sense, line,
              strf("key '%s' leads to the synset at %08ld, but sense %d of "
                   "'%s' is at %08ld",
                   key, found->dataoffset, s, lemma, off));
        else if (found->sensenum != s)
          err(db_.sense, line,
              strf("key '%s' gives sense number %d, but the synset at %08ld is "
                   "sense %d of "
                   "'%s'",
                   key, found->sensenum, off, s, lemma));
        FreeSenseIndex(found);
        std::free(key);
      }
      free_index(idx);
    }
  }
}

}  // namespace qxdb
