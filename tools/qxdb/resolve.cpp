// The resolver of qxdb: turns the names of a parsed Lexicon into synset
// numbers, adds the reverse pointers, checks what the relation table allows,
// and numbers lexicographer ids and senses. Rendering is in render.cpp.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "compile.h"
#include "qx.h"
#include "render.h"

namespace qxdb {
namespace {

// Turns a parsed lexicon into numbered synsets ready to be laid out as database files. compile()
// runs a Resolver, which fills one Synset per SrcSynset at the same position, so a position in
// lex.synsets is the synset number used in pointers, senses, cousin pairs and examples alike. The
// passes depend on their order: names are tabled before references are looked up, pointers exist
// before heads and limits are checked, and the index is sorted before the grouped limits read it.
// Errors collect in Diagnostics while the passes go on, and render() is reached only when there
// are none.
constexpr size_t kMaxSynsetWords = 255;  // two hex digits
constexpr size_t kMaxPointers = 999;     // three decimal digits
constexpr size_t kMaxFrames = 99;        // two decimal digits
constexpr size_t kGroupLimit = 300;      // sets and word table of grouping

// The satellite flag is tested first because satellites carry pos kAdj and would otherwise be
// called plain adjectives in messages.
const char *pos_word(int pos, bool satellite) {
  if (satellite) return "satellite";
  switch (pos) {
    case kNoun:
      return "noun";
    case kVerb:
      return "verb";
    case kAdj:
      return "adjective";
    default:
      return "adverb";
  }
}

// Identity of a pointer for dropping duplicates. The relation enters by its ptrtype, not its index
// in kRelations, and src and tgt are 1-based word numbers with 0 for the whole synset.
struct PtrKey {
  int synset, target, ptrtype, src, tgt;
  bool operator==(const PtrKey &) const = default;
};
struct PtrKeyHash {
  size_t operator()(const PtrKey &k) const {
    uint64_t h = static_cast<uint64_t>(k.synset) * 0x9E3779B97F4A7C15ULL;
    h ^= static_cast<uint64_t>(k.target) + 0x7f4a7c15 + (h << 6) + (h >> 2);
    // Packs type and word numbers into one value: type 1 from word 1 to word 2 gives 65536 + 256 +
    // 2 = 65794. Should fields overlap, the cost is a hash collision and not a lost pointer, since
    // operator== compares each field.
    h ^= static_cast<uint64_t>(k.ptrtype << 16 | k.src << 8 | k.tgt) +
         (h << 6) + (h >> 2);
    return static_cast<size_t>(h);
  }
};

// Holds references to the lexicon, the result and the diagnostics, so all three must outlive it.
// The name tables, ptr_seen_ and reverses_ are working state that builds up during run(), which is
// meant to be called once per object.
class Resolver {
 public:
  Resolver(const Lexicon &lex, Compiled &out, Diagnostics &diag)
      : lex_(lex), out_(out), diag_(diag) {}
  void run(Release release);

 private:
  void name_tables();
  void check_words();
  void lexids();
  int resolve(const SrcRef &ref, uint8_t allowed, const Loc &loc,
              const std::string &what);
  int find_word(int synset, const std::string &word, const Loc &loc);
  void own_pointers();
  void add_pointer(int synset, const Pointer &p);
  void satellite_heads();
  void frames();
  void pointer_limits();
  void build_index();
  void group_limits();
  int noun_ref(const SrcRef &ref, const Loc &loc);
  void cousins();
  void examples();

  const Lexicon &lex_;
  Compiled &out_;
  Diagnostics &diag_;
  std::vector<std::unordered_map<std::string, int>> by_file_;
  std::unordered_map<std::string, std::vector<int>> by_name_;
  std::unordered_set<PtrKey, PtrKeyHash> ptr_seen_;
  // Pairs of the synset that receives a reverse pointer and the pointer itself, held back until
  // every written pointer has been added.
  std::vector<std::pair<int, Pointer>> reverses_;

 public:
  std::vector<std::pair<int, int>> tops_, exc_;  // resolved cousin pairs
  std::vector<ExampleUse> examples_;
};

void Resolver::name_tables() {
  by_file_.assign(kNumLexfiles, {});
  for (int i = 0; i < static_cast<int>(lex_.synsets.size()); ++i) {
    const SrcSynset &s = lex_.synsets[i];
    // The parser reported duplicates; the first definition wins here.
    if (by_file_[s.lexfile].emplace(s.name, i).second)
      by_name_[s.name].push_back(i);
  }
}

void Resolver::check_words() {
  for (const SrcSynset &s : lex_.synsets) {
    if (s.words.size() > kMaxSynsetWords)
      diag_.error(s.words_loc,
                  strf("synset '%s' has %zu words (at most %zu)",
                       s.name.c_str(), s.words.size(), kMaxSynsetWords));
    // Compared by folded lemma, as find_word() does: 'Polish' and 'polish' in one synset would
    // share a lookup form, and a reference could reach only the first.
    std::unordered_set<std::string> seen;
    for (const SrcWord &w : s.words)
      if (!seen.insert(fold(w.lemma)).second)
        diag_.error(
            s.words_loc,
            "word '" + w.lemma + "' appears twice in synset '" + s.name + "'");
  }
}

// A word's lexicographer id counts the earlier synsets of the same file that
// hold the same folded lemma, so lemma, file and id name one sense.
void Resolver::lexids() {
  std::unordered_map<std::string, int> seen;
  int file = -1;
  for (size_t i = 0; i < lex_.synsets.size(); ++i) {
    const SrcSynset &s = lex_.synsets[i];
    // Counting starts anew at each file. This relies on lex_.synsets being ordered by lexfile; if
    // a file's synsets were scattered, ids would repeat within it.
    if (s.lexfile != file) {
      seen.clear();
      file = s.lexfile;
    }
    Synset &c = out_.synsets[i];
    // Ids are read for the whole synset before any count goes up, so words of one synset never
    // affect each other. A lemma held by three synsets of a file gets 0, 1 and 2.
    for (const SrcWord &w : s.words) c.lexid.push_back(seen[fold(w.lemma)]);
    for (const SrcWord &w : s.words) ++seen[fold(w.lemma)];
  }
}

// Looks a reference up in three steps: collect the synsets of that name, keep those whose part of
// speech has its bit set in allowed, then settle what is still ambiguous. Returns the synset
// number, or -1 after reporting, so callers skip the item without a message of their own. The text
// in what names the source of the link for the wrong-part-of-speech message.
int Resolver::resolve(const SrcRef &ref, uint8_t allowed, const Loc &loc,
                      const std::string &what) {
  std::vector<int> found;
  if (ref.lexfile >= 0) {
    auto it = by_file_[ref.lexfile].find(ref.name);
    if (it != by_file_[ref.lexfile].end()) found.push_back(it->second);
  } else {
    auto it = by_name_.find(ref.name);
    if (it != by_name_.end()) found = it->second;
  }
  if (found.empty()) {
    diag_.error(loc, "undefined synset name '" + ref.text() + "'");
    return -1;
  }
  std::vector<int> fit;
  for (int id : found)
    if (allowed & (1 << lex_.synsets[id].pos)) fit.push_back(id);
  // The name exists but with an unsuitable part of speech. The message describes the first synset
  // found, even when several were turned down.
  if (fit.empty()) {
    const SrcSynset &t = lex_.synsets[found[0]];
    diag_.error(loc, strf("%s cannot lead to '%s', a %s synset of %s",
                          what.c_str(), ref.text().c_str(),
                          pos_word(t.pos, t.satellite), lexfiles[t.lexfile]));
    return -1;
  }
  if (fit.size() > 1 && ref.lexfile < 0 && loc.file) {
    // A bare name means the referring file's own synset when it has one.
    std::string_view file = *loc.file;
    // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    file = file.substr(file.find_last_of('/') + 1);
    for (int id : fit)
      if (file == lexfiles[lex_.synsets[id].lexfile]) {
        // At most one candidate can belong to the referring file, so stopping at the first match
        // loses nothing. For example, a bare name defined in both noun.food and noun.plant, used
        // inside noun.food, means the noun.food one.
        fit = {id};
        break;
      }
  }
  if (fit.size() > 1) {
    std::string files;
    for (int id : fit) {
      if (!files.empty()) files += ", ";
      files += lexfiles[lex_.synsets[id].lexfile];
    }
    diag_.error(loc, "ambiguous synset name '" + ref.name + "', defined in " +
                         files + "; write LEXFILE:" + ref.name);
    return -1;
  }
  return fit[0];
}

// 1-based number of a word in a synset; 0 and a message when absent.
int Resolver::find_word(int synset, const std::string &word, const Loc &loc) {
  const SrcSynset &s = lex_.synsets[synset];
  std::string f = fold(word);
  // Case and marker do not count: 'Awake(p)' in the synset matches a reference to 'awake'.
  // Numbering from 1 leaves 0 free to mean failure here and the whole synset in a Pointer.
  for (size_t i = 0; i < s.words.size(); ++i)
    if (fold(s.words[i].lemma) == f) return static_cast<int>(i) + 1;
  diag_.error(loc, "word '" + word + "' is not in synset '" + s.name + "'");
  return 0;
}

// Every pointer enters through here, written or reverse. When an author wrote both directions of a
// pair, the generated reverse equals a pointer already present and is dropped.
void Resolver::add_pointer(int synset, const Pointer &p) {
  PtrKey k{synset, p.target, kRelations[p.rel].ptrtype, p.srcword, p.tgtword};
  if (ptr_seen_.insert(k).second) out_.synsets[synset].ptrs.push_back(p);
}

// Checks each written relation and adds its pointer, queueing the reverse where the relation has
// one. A relation that fails a check is reported and skipped whole, so it leaves neither a pointer
// nor a reverse.
void Resolver::own_pointers() {
  for (int i = 0; i < static_cast<int>(lex_.synsets.size()); ++i) {
    const SrcSynset &s = lex_.synsets[i];
    for (const SrcRelation &r : s.relations) {
      const Relation &rel = kRelations[r.rel];
      const SrcTarget &t = r.target;
      std::string what =
          strf("'%.*s' from a %s", static_cast<int>(rel.name.size()),
               rel.name.data(), pos_word(s.pos, s.satellite));
      // Bit mask of the parts of speech the target may have. Zero means the relation cannot start
      // from this part of speech at all, which gets its own message before any name lookup.
      uint8_t allowed = rel.targets[s.pos];
      if (!allowed) {
        diag_.error(t.loc, strf("'%.*s' cannot leave a %s synset",
                                static_cast<int>(rel.name.size()),
                                rel.name.data(), pos_word(s.pos, s.satellite)));
        continue;
      }
      int target = resolve(t.ref, allowed, t.loc, what);
      if (target < 0) continue;
      const SrcSynset &ts = lex_.synsets[target];
      // The relation table sees only adjectives on both ends, so it cannot tell heads from
      // satellites. Exactly one end must be a satellite, and either end may be the one that writes
      // the relation.
      if (r.rel == kSimilarRel && s.satellite == ts.satellite) {
        diag_.error(t.loc,
                    s.satellite
                        ? "similar-to of satellite '" + s.name +
                              "' must lead to a head adjective, not to "
                              "satellite '" +
                              ts.name + "'"
                        : "similar-to joins a satellite and its head; '" +
                              s.name + "' and '" + ts.name +
                              "' are both head adjectives");
        continue;
      }
      // The opposite case is allowed: a relation that is not word-level may still name a word at
      // one end or both.
      if (rel.word_level && (t.srcword.empty() || t.tgtword.empty())) {
        diag_.error(t.loc,
                    strf("'%.*s' links words: write WORD -> NAME/WORD",
                         static_cast<int>(rel.name.size()), rel.name.data()));
        continue;
      }
      Pointer p{r.rel, target, 0, 0};
      // The assignment inside the test is intended: find_word() returns 0 after reporting, and an
      // omitted word leaves the 0 that stands for the whole synset.
      if (!t.srcword.empty() && !(p.srcword = find_word(i, t.srcword, t.loc)))
        continue;
      if (!t.tgtword.empty() &&
          !(p.tgtword = find_word(target, t.tgtword, t.loc)))
        continue;
      // Only identical ends are refused. Two different words of one synset may be linked, say word
      // 1 to word 2, but whole synset to itself compares 0 with 0 and fails.
      if (target == i && p.srcword == p.tgtword) {
        diag_.error(t.loc, "synset '" + s.name + "' points to itself");
        continue;
      }
      add_pointer(i, p);
      // The reverse swaps the ends along with their word numbers: word 2 of A to word 1 of B comes
      // back as word 1 of B to word 2 of A.
      if (rel.reverse >= 0)
        reverses_.push_back(
            {target, Pointer{rel.reverse, i, p.tgtword, p.srcword}});
    }
  }
  // Reverse pointers follow the pointers an author wrote, so a synset's own
  // relations keep their written order and come first.
  for (const auto &[synset, p] : reverses_) add_pointer(synset, p);
}

// Reads the finished pointer lists rather than the written relations, so a head that names its
// satellite counts too, through the reverse pointer.
void Resolver::satellite_heads() {
  for (size_t i = 0; i < lex_.synsets.size(); ++i) {
    const SrcSynset &s = lex_.synsets[i];
    if (!s.satellite) continue;
    std::vector<int> heads;
    for (const Pointer &p : out_.synsets[i].ptrs)
      if (p.rel == kSimilarRel &&
          std::find(heads.begin(), heads.end(), p.target) == heads.end())
        heads.push_back(p.target);
    if (heads.size() == 1) {
      out_.synsets[i].head = heads[0];
    } else if (heads.empty()) {
      diag_.error(s.loc, "satellite '" + s.name + "' has no similar-to head");
    } else {
      diag_.error(s.loc, strf("satellite '%s' has %zu similar-to heads (a "
                              "satellite has exactly one)",
                              s.name.c_str(), heads.size()));
    }
  }
}

void Resolver::frames() {
  for (int i = 0; i < static_cast<int>(lex_.synsets.size()); ++i) {
    const SrcSynset &s = lex_.synsets[i];
    Synset &c = out_.synsets[i];
    for (const SrcFrame &f : s.frames) {
      // Word 0 applies the frame to all words of the synset, and a named word gives its 1-based
      // number.
      int w = 0;
      if (!f.word.empty() && !(w = find_word(i, f.word, f.loc))) continue;
      if (w > 99) {
        diag_.error(f.loc, "a frame can name only the first 99 words");
        continue;
      }
      std::pair<int, int> fr{f.number, w};
      // Repeated frames are dropped here, so the limit below counts only distinct pairs of frame
      // number and word.
      if (std::find(c.frames.begin(), c.frames.end(), fr) == c.frames.end())
        c.frames.push_back(fr);
    }
    if (c.frames.size() > kMaxFrames)
      diag_.error(s.loc, strf("synset '%s' has %zu frames (at most %zu)",
                              s.name.c_str(), c.frames.size(), kMaxFrames));
  }
}

// Runs on the finished lists because reverse pointers count as well: a synset whose author wrote
// no hyponyms can still exceed the limit when over 999 others name it as hypernym.
void Resolver::pointer_limits() {
  for (size_t i = 0; i < lex_.synsets.size(); ++i)
    if (out_.synsets[i].ptrs.size() > kMaxPointers)
      diag_.error(lex_.synsets[i].loc,
                  strf("synset '%s' has %zu pointers with the reverse ones "
                       "(at most %zu)",
                       lex_.synsets[i].name.c_str(),
                       out_.synsets[i].ptrs.size(), kMaxPointers));
}

// Senses of a lemma: most frequent first, ties in source order.
void Resolver::build_index() {
  // Maps each lemma to its position in the list of its part of speech. The positions hold only
  // while the lists grow, so the sorting must wait until every sense is in.
  std::array<std::unordered_map<std::string, int>, 5> slot;
  for (int i = 0; i < static_cast<int>(lex_.synsets.size()); ++i) {
    const SrcSynset &s = lex_.synsets[i];
    for (int w = 0; w < static_cast<int>(s.words.size()); ++w) {
      std::string lemma = fold(s.words[w].lemma);
      auto &list = out_.index[s.pos];
      auto [it, fresh] =
          slot[s.pos].emplace(lemma, static_cast<int>(list.size()));
      if (fresh) list.push_back(IndexWord{lemma, {}});
      list[it->second].senses.push_back(Sense{i, w});
    }
  }
  for (auto &list : out_.index) {
    // Stability is what keeps ties in source order: counts 3, 7, 3 put the second sense first,
    // then the first and the third.
    for (IndexWord &iw : list)
      std::stable_sort(iw.senses.begin(), iw.senses.end(),
                       [&](const Sense &a, const Sense &b) {
                         return lex_.synsets[a.synset].words[a.word].count >
                                lex_.synsets[b.synset].words[b.word].count;
                       });
    // Gives a plain byte order of lemmas, independent of the order in which the source introduced
    // them.
    std::sort(list.begin(), list.end(),
              [](const IndexWord &a, const IndexWord &b) {
                return a.lemma < b.lemma;
              });
  }
}

// The grouped searches hold at most 300 distinct words (of senses with
// three or more words) and 300 distinct direct hypernyms per noun.
void Resolver::group_limits() {
  for (const IndexWord &iw : out_.index[kNoun]) {
    std::unordered_set<std::string> words;
    std::unordered_set<int> hypers;
    for (const Sense &sn : iw.senses) {
      const SrcSynset &s = lex_.synsets[sn.synset];
      // Words of senses with one or two members are left out of the count, while hypernyms below
      // are counted for every sense.
      if (s.words.size() > 2)
        for (const SrcWord &w : s.words) words.insert(fold(w.stored()));
      for (const Pointer &p : out_.synsets[sn.synset].ptrs)
        if (kRelations[p.rel].ptrtype == HYPERNYMPTR) hypers.insert(p.target);
    }
    // An index word is created together with its first sense, so senses[0] exists. After sorting
    // it is the most frequent one, and the message points at its words.
    const SrcSynset &first = lex_.synsets[iw.senses[0].synset];
    if (words.size() > kGroupLimit)
      diag_.error(first.words_loc,
                  strf("the senses of noun '%s' hold %zu distinct words; the "
                       "grouped search holds %zu",
                       iw.lemma.c_str(), words.size(), kGroupLimit));
    if (hypers.size() > kGroupLimit)
      diag_.error(first.words_loc,
                  strf("the senses of noun '%s' have %zu distinct hypernyms; "
                       "the grouped search holds %zu",
                       iw.lemma.c_str(), hypers.size(), kGroupLimit));
  }
}

int Resolver::noun_ref(const SrcRef &ref, const Loc &loc) {
  return resolve(ref, kN, loc, "a cousin pair");
}

void Resolver::cousins() {
  std::unordered_set<int> nodes;
  for (const SrcPair &p : lex_.cousin_tops) {
    // Both ends are looked up before either is tested, so a pair with two bad names gets both
    // messages.
    int a = noun_ref(p.a, p.loc), b = noun_ref(p.b, p.loc);
    if (a < 0 || b < 0) continue;
    tops_.push_back({a, b});
    nodes.insert(a);
    nodes.insert(b);
    if (nodes.size() == kGroupLimit + 1)
      diag_.error(p.loc, strf("more than %zu distinct top nodes in cousin "
                              "pairs (the grouped search holds %zu)",
                              kGroupLimit, kGroupLimit));
  }
  for (const SrcPair &p : lex_.cousin_exc) {
    int a = noun_ref(p.a, p.loc), b = noun_ref(p.b, p.loc);
    if (a >= 0 && b >= 0) exc_.push_back({a, b});
  }
}

void Resolver::examples() {
  for (int i = 0; i < static_cast<int>(lex_.synsets.size()); ++i) {
    const SrcSynset &s = lex_.synsets[i];
    for (const SrcExample &e : s.examples) {
      // An example without a word belongs to word 1, stored below as 0. The check for an empty
      // synset keeps that default from naming a word that is not there.
      int w = 1;
      if (!e.word.empty() && !(w = find_word(i, e.word, e.loc))) continue;
      if (s.words.empty()) continue;
      // Keeps a pointer into the lexicon, so the synsets and their example lists must not be
      // changed or moved until render() is done.
      examples_.push_back(ExampleUse{i, w - 1, &e});
    }
  }
}

void Resolver::run(Release release) {
  // The result gets its full size first because the later passes address out_.synsets by synset
  // number.
  out_.synsets.resize(lex_.synsets.size());
  for (size_t i = 0; i < lex_.synsets.size(); ++i)
    out_.synsets[i].src = &lex_.synsets[i];
  name_tables();
  check_words();
  lexids();
  own_pointers();
  satellite_heads();
  frames();
  pointer_limits();
  build_index();
  group_limits();
  cousins();
  examples();
  // Also true for errors that were in diag before this run, so a caller that passes on the
  // diagnostics of an earlier stage gets no rendering after a failure there.
  if (diag_.failed()) return;
  render(lex_, out_, release, RenderInput{tops_, exc_, examples_}, diag_);
}

}  // namespace

// On failure the result is partly filled, so callers need to check diag. The synsets in the result
// point into lex, which must outlive it unchanged.
Compiled compile(const Lexicon &lex, Release release, Diagnostics &diag) {
  Compiled out;
  Resolver r(lex, out, diag);
  r.run(release);
  return out;
}

}  // namespace qxdb
