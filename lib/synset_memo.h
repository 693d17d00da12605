// The per-search memo of parsed synsets (synset_memo.cpp): the scope that a
// top-level search holds open while it runs, so that the synsets it reads
// more than once are parsed once, and what read_synset asks of it.
#ifndef QX_SYNSET_MEMO_H
#define QX_SYNSET_MEMO_H

struct Synset;

namespace qx {

struct Context;

// While the outermost scope of the current context is open, read_synset
// answers repeated reads from the memo; opening and closing it empties the
// memo, so nothing read in one search is served to another.
class SearchMemoScope {
 public:
  SearchMemoScope();
  ~SearchMemoScope();
  SearchMemoScope(const SearchMemoScope &) = delete;
  SearchMemoScope &operator=(const SearchMemoScope &) = delete;

 private:
  Context &context_;  // the context the scope was opened on
};

// The reads of read_synset (records.cpp), by data-file slot (1 to 4) and
// offset. memo_open: a search runs and the memo is on. memo_copy: a copy
// of the record kept for the synset, made for word, or null when none is.
// memo_keep: keeps a copy of a record just parsed for the rest of the
// search (up to the memo's bounds).
bool memo_open();
::Synset *memo_copy(int fpos, long offset, const char *word);
void memo_keep(int fpos, long offset, const ::Synset &parsed);

// The sense numbers of a record's words (getsearchsense's, in qxsns) are
// the same for every read of its synset in a search: memo_sense_numbers
// fills rec's from the memo and is true when they were kept there by
// memo_keep_sense_numbers earlier in the search; both do nothing where the
// memo has no record of the synset.
bool memo_sense_numbers(::Synset &rec);
void memo_keep_sense_numbers(const ::Synset &rec);

}  // namespace qx

#endif  // QX_SYNSET_MEMO_H
