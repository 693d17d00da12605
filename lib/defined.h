// The existence check of the morphology: whether a word (or one of its
// spelling variants) is in a part of speech's index, without the search
// mask of is_defined, which reads every noun sense's synset
// (search_struct.cpp).
#ifndef QX_DEFINED_H
#define QX_DEFINED_H

namespace qx {

// is_defined(word, pos) != 0, with the same effect on the published search
// results (form count and senses per form), but reading no synset. With the
// in-memory paths switched off (QX_NO_MEMCACHE) it calls is_defined itself.
bool word_is_defined(char *word, int pos);

}  // namespace qx

#endif  // QX_DEFINED_H
