// The single-word morphology of morph.cpp split at its exception lookup, so
// that the collocation iterator (morph_colloc.cpp), which has just looked
// the same word up, need not look it up again.
#ifndef QX_MORPH_RULES_H
#define QX_MORPH_RULES_H

namespace qx {

// morphword(word, pos) for a word shorter than QX_WORDBUF and a part of
// speech 1 to 4, given exc, what exc_lookup(word, pos) has just returned
// (its iteration still as that call left it). When checked is not null it
// tells whether the form returned is one that lemma_is_defined has just
// found, unchanged since.
char *morph_after_exceptions(const char *word, int pos, char *exc,
                             bool *checked);

}  // namespace qx

#endif  // QX_MORPH_RULES_H
