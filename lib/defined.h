// The existence check of the morphology: whether a word (or one of its
// spelling variants) is in a part of speech's index, without the search
// mask of is_defined, which reads every noun sense's synset
// (search_struct.cpp, morph_defined.cpp).
#ifndef QX_DEFINED_H
#define QX_DEFINED_H

namespace qx {

// is_defined(word, pos) != 0, with the same effect on the published search
// results (form count and senses per form), but reading no synset. With the
// in-memory paths switched off (QX_NO_MEMCACHE) it calls is_defined itself.
bool word_is_defined(char *word, int pos);

// word_is_defined, with the same index lookups and the same effects on the
// search results and on getindex's iteration (ended, the word lowered in
// place), but without building that iteration's entries: each found entry
// is counted and freed at once. With QX_NO_MEMCACHE it is word_is_defined.
bool lemma_is_defined(char *word, int pos);

}  // namespace qx

#endif  // QX_DEFINED_H
