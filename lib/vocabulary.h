// The letters of parts of speech and synset types, the one place that maps
// them to numbers (getpos and getsstype build on these; so do the engine,
// the tools and the tests).
#ifndef QX_VOCABULARY_H
#define QX_VOCABULARY_H

#include "qx.h"

namespace qx {

// n 1, v 2, a and s 3, r 4; 0 for any other letter.
constexpr int pos_of_letter(char c) {
  switch (c) {
    case 'n':
      return NOUN;
    case 'v':
      return VERB;
    case 'a':
    case 's':
      return ADJ;
    case 'r':
      return ADV;
    default:
      return 0;
  }
}

// n 1, v 2, a 3, r 4, s 5 (SATELLITE); 0 for any other letter.
constexpr int synset_type_of_letter(char c) {
  return c == 's' ? SATELLITE : pos_of_letter(c);
}

// The file slot (1 to 4) of a part of speech or synset type: a satellite
// (5) is in the adjective files; 0 for any other number.
constexpr int file_pos_of(int pos) {
  if (pos == SATELLITE) return ADJ;
  return pos >= NOUN && pos <= ADV ? pos : 0;
}

}  // namespace qx

#endif  // QX_VOCABULARY_H
