// Owned copies of the library's records for the engine: index entries and
// synsets, with the gloss split from its examples and adjective markers
// split from their words.
#include <string>
#include <string_view>

#include "engine.h"
#include "qxinternal.h"
#include "vocabulary.h"

namespace qx::engine {

namespace {

// Splits "(gloss; \"example\"; \"example\")" into the gloss and the quoted
// examples. A quote that does not close keeps the rest in the gloss.
void split_definition(std::string_view defn, quorvex::Synset &out) {
  // The size test comes first because front() and back() must not be called on an empty view. One
  // outer pair of parentheses is removed, no more.
  if (defn.size() >= 2 && defn.front() == '(' && defn.back() == ')')
    defn = defn.substr(1, defn.size() - 2);
  std::size_t cut = defn.find("; \"");
  // A definition that opens with a quote has no separator before its first example; cutting at 0
  // leaves the gloss empty and sends everything to the loop below.
  if (cut == std::string_view::npos && !defn.empty() && defn.front() == '"')
    cut = 0;
  std::string_view rest;
  if (cut != std::string_view::npos) {
    // For a dog; "he ran"; "it sat" the cut is at 5: the gloss is a dog, and rest starts at the
    // semicolon, which the search for the opening quote skips.
    rest = defn.substr(cut);
    defn = defn.substr(0, cut);
  }
  out.gloss.assign(defn);
  while (!rest.empty()) {
    const std::size_t open = rest.find('"');
    if (open == std::string_view::npos) break;
    const std::size_t close = rest.find('"', open + 1);
    if (close == std::string_view::npos) {
      // rest still begins with its separator here, so it joins the gloss unaltered; examples
      // already taken stay in the list.
      out.gloss.append(rest);
      break;
    }
    out.examples.emplace_back(rest.substr(open + 1, close - open - 1));
    rest = rest.substr(close + 1);
  }
  while (!out.gloss.empty() && out.gloss.back() == ' ') out.gloss.pop_back();
}

// Both a null letter and a letter that maps to 0 become noun.
quorvex::Pos pos_of_letter(const char *letter) {
  const int pos = qx::pos_of_letter(letter ? letter[0] : 'n');
  return pos == 0 ? quorvex::Pos::noun : static_cast<quorvex::Pos>(pos);
}

}  // namespace

// The counts in rec drive the loops, so words, the pointer arrays and the frame arrays must hold
// at least wordcount, numptrs and numframes elements.
quorvex::Synset to_synset(const Synset &rec) {
  quorvex::Synset out;
  out.id = {pos_of_letter(rec.pos), rec.fileoff};
  out.type = rec.pos ? rec.pos[0] : 'n';
  out.lexfile = rec.lexfile;
  if (rec.lexfile >= 0 && rec.lexfile < 45)
    out.lexfile_name = lexfiles[rec.lexfile];
  for (int i = 0; i < rec.wordcount; ++i) {
    quorvex::Word w;
    std::string_view stored(rec.words[i]);
    // At most one marker is removed: "awake(p)" gives lemma "awake" and marker "(p)". The strict
    // size comparison keeps a word that is nothing but "(a)" whole, so stripping cannot leave an
    // empty lemma.
    for (std::string_view marker : {"(a)", "(p)", "(ip)"}) {
      if (stored.size() > marker.size() && stored.ends_with(marker)) {
        w.marker.assign(marker);
        stored.remove_suffix(marker.size());
        break;
      }
    }
    w.lemma.assign(stored);
    // lexid and qxsns may be null in a record; its words then get 0.
    w.lexid = rec.lexid ? rec.lexid[i] : 0;
    w.sense_number = rec.qxsns ? rec.qxsns[i] : 0;
    out.words.push_back(std::move(w));
  }
  for (int i = 0; i < rec.numptrs; ++i) {
    quorvex::Pointer p;
    const int type = rec.ptrtyp[i];
    p.type = type;
    // The unqualified ptrtyp is the global symbol table, not the record's array of the same name.
    // A type outside 1 to 28, or one with a null entry, keeps its number but gets no symbol.
    if (type > 0 && type < 29 && ptrtyp[type]) p.symbol = ptrtyp[type];
    const int ppos = rec.ppos[i];
    p.target = {ppos >= NOUN && ppos <= ADV ? static_cast<quorvex::Pos>(ppos)
                                            : quorvex::Pos::noun,
                rec.ptroff[i]};
    p.source_word = rec.pfrm[i];
    p.target_word = rec.pto[i];
    out.pointers.push_back(std::move(p));
  }
  for (int i = 0; i < rec.numframes; ++i) {
    quorvex::Frame f;
    f.number = rec.frmid[i];
    f.word = rec.frmto[i];
    if (f.number > 0 && f.number < 40 && frametext[f.number])
      f.text = frametext[f.number];
    out.frames.push_back(std::move(f));
  }
  if (rec.defn) split_definition(rec.defn, out);
  if (rec.headword) out.head_word = rec.headword;
  out.head_lexid = rec.headlexid;
  out.match_word = rec.matchword;
  return out;
}

quorvex::IndexEntry to_index_entry(const IndexEntry &idx) {
  quorvex::IndexEntry out;
  out.word = idx.wd ? idx.wd : "";
  out.pos = pos_of_letter(idx.pos);
  out.polysemy = idx.polycount;
  out.tagged_senses = idx.taggedsenses;
  // offset must point to numsenses elements; only ptruse is tested for null.
  out.offsets.assign(idx.offset, idx.offset + idx.numsenses);
  if (idx.ptruse)
    out.pointer_types.assign(idx.ptruse, idx.ptruse + idx.numptruse);
  return out;
}

}  // namespace qx::engine
