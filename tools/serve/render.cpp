// Synsets as JSON: summaries for links, whole synsets with relations.
// Shapes: docs/http-api.md ("Synset objects").
#include "render.h"

#include <algorithm>

namespace qx::serve {

// Relations listed per synset; a damaged database could hold far more.
constexpr std::size_t kMaxRelations = 2000;

// Turns the database form into the one shown to people, "hot_dog" into "hot dog". Letter case is
// kept.
std::string display_word(std::string_view lemma) {
  std::string out(lemma);
  std::replace(out.begin(), out.end(), '_', ' ');
  return out;
}

std::string_view search_name(int type) {
  for (const auto &t : quorvex::search_types())
    if (t.number == type) return t.name;
  // An unlisted type gives an empty name, so the relation field is still written, but blank.
  return "";
}

namespace {

// Adds two fields to an object the caller has already opened and must close.
void write_id(Json &out, quorvex::SynsetId id) {
  out.field("pos", quorvex::pos_name(id.pos)).field("offset", id.offset);
}

void write_words(Json &out, const quorvex::Synset &synset) {
  out.key("words").begin_array();
  for (const auto &w : synset.words) out.value(display_word(w.lemma));
  out.end_array();
}

}  // namespace

void write_summary(Json &out, const quorvex::Synset &synset) {
  out.begin_object();
  write_id(out, synset.id);
  write_words(out, synset);
  out.field("gloss", synset.gloss);
  out.end_object();
}

void write_summary(Json &out, const quorvex::Database &db,
                   quorvex::SynsetId id) {
  // A target that cannot be found is still written, with pos and offset but neither words nor
  // gloss, so one dangling link does not fail the whole answer.
  if (auto s = db.synset(id)) return write_summary(out, *s);
  out.begin_object();
  write_id(out, id);
  out.end_object();
}

void write_synset(Json &out, const quorvex::Database &db,
                  const quorvex::Synset &synset) {
  out.begin_object();
  write_id(out, synset.id);
  write_words(out, synset);
  out.field("gloss", synset.gloss);
  out.key("examples").begin_array();
  for (const auto &e : synset.examples) out.value(e);
  out.end_array();
  // Wraps the single type character in a string so that it is written as JSON text.
  out.field("type", std::string(1, synset.type))
      .field("lexfile", synset.lexfile_name);
  // Fields such as head_word, marker and frames are left out when empty, whereas examples, senses
  // and relations are written even as empty arrays.
  if (!synset.head_word.empty())
    out.field("head_word", display_word(synset.head_word));
  out.key("senses").begin_array();
  for (const auto &w : synset.words) {
    out.begin_object()
        .field("word", display_word(w.lemma))
        .field("lexid", w.lexid)
        .field("sense", w.sense_number);
    if (!w.marker.empty()) out.field("marker", w.marker);
    out.end_object();
  }
  out.end_array();
  out.key("relations").begin_array();
  // Relations past the limit are dropped without any flag in the output.
  std::size_t n = std::min(synset.pointers.size(), kMaxRelations);
  for (std::size_t i = 0; i < n; ++i) {
    const auto &p = synset.pointers[i];
    out.begin_object()
        .field("relation", search_name(p.type))
        .field("symbol", p.symbol)
        .field("source_word", p.source_word)
        .field("target_word", p.target_word)
        .key("target");
    // Targets are written as summaries, which list no relations of their own. This keeps the
    // output finite although synsets can point back at each other; the cost is one database lookup
    // per relation.
    write_summary(out, db, p.target);
    out.end_object();
  }
  out.end_array();
  if (!synset.frames.empty()) {
    out.key("frames").begin_array();
    for (const auto &f : synset.frames)
      out.begin_object()
          .field("number", f.number)
          .field("word", f.word)
          .field("text", f.text)
          .end_object();
    out.end_array();
  }
  out.end_object();
}

}  // namespace qx::serve
