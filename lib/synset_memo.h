// The per-search memo of parsed synsets (records.cpp): the scope that a
// top-level search holds open while it runs, so that the synsets it reads
// more than once are parsed once.
#ifndef QX_SYNSET_MEMO_H
#define QX_SYNSET_MEMO_H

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

}  // namespace qx

#endif  // QX_SYNSET_MEMO_H
