// Rendering of a resolved lexicon into the text of every database file:
// data-file layout with byte offsets, index, sense index, exception, cousin
// and verb example files. Formats: docs/database-format.md.
#ifndef QXDB_RENDER_H
#define QXDB_RENDER_H

#include <utility>
#include <vector>

#include "compile.h"

namespace qxdb {

// One example sentence given to one word of a verb synset.
struct ExampleUse {
  int synset;
  int word;  // 0-based
  const SrcExample *example;
};

struct RenderInput {
  const std::vector<std::pair<int, int>> &cousin_tops;
  const std::vector<std::pair<int, int>> &cousin_exc;
  const std::vector<ExampleUse> &examples;
};

// Fills out.files (and the synset offsets); reports lines and keys that the
// readers cannot hold. Leaves out.files empty when it reported an error.
void render(const Lexicon &lex, Compiled &out, Release release,
            const RenderInput &in, Diagnostics &diag);

// The synset type letter of a data line: n v a s r.
char type_letter(const SrcSynset &s);

}  // namespace qxdb

#endif  // QXDB_RENDER_H
