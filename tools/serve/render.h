// Synsets as JSON for the HTTP service: a short summary (id, words,
// gloss) for links and trees, and the whole synset with its relations.
#ifndef QX_SERVE_RENDER_H
#define QX_SERVE_RENDER_H

#include <string>
#include <string_view>

#include "json.h"
#include "quorvex/quorvex.hpp"

namespace qx::serve {

// "dog" for "dog", "ice cream" for "ice_cream".
std::string display_word(std::string_view lemma);
// The name of a search type ("hypernyms"), or "" when it has none.
std::string_view search_name(int type);

// {"pos","offset","words":[...],"gloss"}
void write_summary(Json &out, const quorvex::Synset &synset);
// The summary of the synset at id, or {"pos","offset"} alone when no
// synset starts there (a dangling pointer of a damaged database).
void write_summary(Json &out, const quorvex::Database &db,
                   quorvex::SynsetId id);
// The summary plus type, lexicographer file, words with their sense
// numbers, examples, frames and every relation with its target's summary.
void write_synset(Json &out, const quorvex::Database &db,
                  const quorvex::Synset &synset);

}  // namespace qx::serve

#endif  // QX_SERVE_RENDER_H
