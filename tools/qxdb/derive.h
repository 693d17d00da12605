// Derived inflections of qxdb build: the regular forms of every lemma of a
// source (inflect.h), and the exception lines the library needs to reduce
// them to their lemmas (morphsim.h), added to the source's exception lists.
#ifndef QXDB_DERIVE_H
#define QXDB_DERIVE_H

#include <string>
#include <vector>

#include "source.h"

namespace qxdb {

// A form that must reduce to lemma: derived from the lemma, or listed in
// an exception list. loc is the lemma's words: line, or the list's line.
struct FormOfLemma {
  std::string form, lemma;
  int pos;
  Loc loc;
};

struct Derivation {
  std::vector<FormOfLemma> forms;  // derived and listed
  // Forms the rules would make empty or longer than 255 bytes: skipped.
  std::vector<std::pair<Loc, std::string>> skipped;
  int lines_added = 0;  // new exception lines
  int bases_added = 0;  // lemmas added to hand-written lines
};

// Derives the forms of every lemma of lex and adds to lex.exceptions each
// line the library needs; hand-written lines keep their bases, in their
// order, and get a missing lemma appended. Errors in forms: fields
// (unknown flags, words not in the synset, conflicting statements) go to
// diag. Deterministic: the result depends on the source only. forms is
// filled only with keep_forms (the round trip and lint want it, the build
// does not).
Derivation derive_inflections(Lexicon &lex, Diagnostics &diag,
                              bool keep_forms = true);

}  // namespace qxdb

#endif  // QXDB_DERIVE_H
