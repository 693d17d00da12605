// The checks of `qxdb lint` over a parsed lexicon source: relations are
// resolved here as the compiler resolves them (a bare name in the
// referring file first, else the one file that defines it), and each check
// adds findings with the source line to blame. Codes: docs/qxdb-lint.md.
#include "lint.h"

#include <algorithm>
#include <map>
#include <set>

#include "inflect.h"

namespace qxdb {

// Resolves the relations of a lexicon into synset indexes once, then runs independent checks over
// the result. The resolve step fills the name tables, the hypernym sets, the antonym and
// similar-to lists and the cluster heads; references that cannot be resolved are left out there,
// so the checks pass over them. Each check appends to one shared list of findings, which is
// finally sorted by file and line. Two checks depend on optional input: the word lists and the
// skipped forms of a derivation.
const char *const kLintCodes[] = {
    "antonym-not-reciprocal",
    "antonym-unrelated",
    "similar-across-clusters",
    "verb-no-hypernym",
    "noun-on-top",
    "hypernym-gloss-contradicts",
    "gloss-circular",
    "gloss-duplicate",
    "synset-duplicate",
    "word-not-in-list",
    "common-word-one-sense",
    "form-skipped",
};
// Follows the size of the array. Each code passed to add in this code has its entry there.
const int kNumLintCodes = sizeof kLintCodes / sizeof kLintCodes[0];

namespace {

constexpr int kRelHypernym = 0, kRelHyponym = 1, kRelAntonym = 2;
// The message of antonym-unrelated spells out the number 3, so a change here needs the same change
// there.
constexpr int kNearAncestor = 3;  // levels up each side for a common one

// Words that carry no content of their own in a gloss.
const std::set<std::string> kFunctionWords = {
    "a",      "an",    "the",  "to",      "of",        "or",      "and",
    "in",     "on",    "at",   "for",     "with",      "by",      "from",
    "as",     "into",  "onto", "off",     "out",       "up",      "down",
    "over",   "not",   "no",   "be",      "is",        "are",     "was",
    "being",  "been",  "that", "which",   "who",       "whom",    "whose",
    "what",   "it",    "its",  "this",    "these",     "those",   "one",
    "ones",   "some",  "any",  "very",    "so",        "such",    "than",
    "more",   "most",  "less", "someone", "something", "has",     "have",
    "had",    "do",    "does", "their",   "his",       "her",     "your",
    "our",    "my",    "them", "they",    "he",        "she",     "you",
    "we",     "i",     "me",   "him",     "us",        "where",   "when",
    "how",    "there", "all",  "each",    "every",     "other",   "another",
    "own",    "if",    "but",  "about",   "often",     "usually", "especially",
    "person", "thing", "kind",
};

// Opposites for the gloss comparison of a hypernym and its hyponym, beyond
// the adjective antonyms of the source itself.
constexpr const char *kOpposites[][2] = {
    {"short", "long"},  {"small", "large"}, {"small", "big"},
    {"little", "big"},  {"young", "old"},   {"new", "old"},
    {"low", "high"},    {"wet", "dry"},     {"hot", "cold"},
    {"narrow", "wide"}, {"light", "heavy"}, {"thin", "thick"},
};

// Lower-case alphabetic tokens of the definition part of a gloss (before
// the first quoted example).
std::vector<std::string> gloss_words(const std::string &gloss) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : gloss) {
    // The first quote ends the definition, so words of the examples never reach the comparisons.
    if (c == '"') break;
    char l = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    // Hyphens and apostrophes belong to a word, so "well-known" is one token; digits, blanks and
    // other punctuation separate.
    if ((l >= 'a' && l <= 'z') || l == '-' || l == '\'') {
      cur.push_back(l);
    } else if (!cur.empty()) {
      out.push_back(cur);
      cur.clear();
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Joins the tokens again, so that glosses differing only in case, punctuation or examples compare
// equal.
std::string definition(const std::string &gloss) {
  std::string out;
  for (const std::string &w : gloss_words(gloss)) out += w + " ";
  return out;
}

bool content(const std::string &w) { return !kFunctionWords.count(w); }

// A crude stem so that "waters" and "water", "slowly" and "slow" count as
// one content word.
std::string stem(const std::string &w) {
  // Must come before the "ly" rule, which would also match: "happily" becomes "happy" here, but
  // would become "happi" there. The length limits keep short words such as "only" whole.
  if (w.size() > 5 && w.ends_with("ily"))
    return w.substr(0, w.size() - 3) + "y";
  if (w.size() > 5 && w.ends_with("ly")) return w.substr(0, w.size() - 2);
  if (w.size() > 4 && w.ends_with("ies")) return w.substr(0, w.size() - 3);
  // "waters" loses its s, while "glass" keeps both.
  if (w.size() > 3 && w.ends_with("s") && !w.ends_with("ss"))
    return w.substr(0, w.size() - 1);
  return w;
}

// Whether p is q with a negative prefix (unwilling, inexact, dislike).
bool negation(const std::string &p, const std::string &q) {
  // The sizes must add up, so the prefix and q together make up the whole of p: "unwilling" has 9
  // letters, 2 for "un" and 7 for "willing". The test works in one direction only, so callers try
  // both.
  for (std::string_view pre : {"un", "in", "im", "il", "ir", "dis", "non"})
    if (p.size() == pre.size() + q.size() && p.starts_with(pre) &&
        p.ends_with(q))
      return true;
  return false;
}

// Holds references to the input and the lexicon, which must outlive it. The vectors are indexed by
// synset number, except names_, which is indexed by lexfile, and the lists of relations and
// findings.
class Linter {
 public:
  explicit Linter(const LintInput &in) : in_(in), lex_(*in.lex) {}
  std::vector<Finding> run();

 private:
  void resolve();
  int lookup(const SrcSynset &from, const SrcRef &ref, int rel) const;
  void add(const Loc &loc, const char *code, const std::string &reason) {
    out_.push_back(Finding{loc, code, reason});
  }
  std::set<int> ancestors(int s, int depth) const;

  void antonyms();
  void similar();
  void hierarchy();
  void glosses();
  void word_lists();
  void skipped_forms();

  const SrcSynset &syn(int i) const { return lex_.synsets[i]; }
  // Empty for a synset without words. No gloss token is empty, and the empty word has no regular
  // forms, so such a synset cannot be called circular.
  std::string head(int i) const {
    return syn(i).words.empty() ? "" : fold(syn(i).words[0].lemma);
  }

  const LintInput &in_;
  const Lexicon &lex_;
  std::vector<std::unordered_map<std::string, int>> names_;  // per lexfile
  // The direct hypernyms of each synset, whether the link was written as hypernym on the lower
  // synset or as hyponym on the upper one.
  std::vector<std::set<int>> hyper_;                         // resolved
  // Synset a states synset b as its antonym; aw and bw are positions in their word lists, or -1
  // when the word named is not in the synset.
  struct Ant {
    int a, aw, b, bw;
    Loc loc;
  };
  std::vector<Ant> ants_;
  struct Sim {
    int a, b;
    Loc loc;
  };
  std::vector<Sim> sims_;
  std::vector<int> cluster_head_;  // satellites: their head, else self
  std::vector<Finding> out_;
};

// Returns the synset's index, or -1 both when the name is not found and when it is ambiguous. The
// mask of allowed parts of speech limits only the search through other files.
int Linter::lookup(const SrcSynset &from, const SrcRef &ref, int rel) const {
  uint8_t allowed = kRelations[rel].targets[from.pos];
  auto find_in = [&](int lf) {
    auto it = names_[lf].find(ref.name);
    return it == names_[lf].end() ? -1 : it->second;
  };
  // A reference that names its file is looked up there and nowhere else.
  if (ref.lexfile >= 0) return find_in(ref.lexfile);
  if (int i = find_in(from.lexfile); i >= 0) return i;
  int found = -1;
  for (int lf = 0; lf < kNumLexfiles; ++lf) {
    if (lf == from.lexfile || !(allowed & (1 << lexfile_pos(lf)))) continue;
    if (int i = find_in(lf); i >= 0) {
      if (found >= 0) return -1;  // ambiguous: qxdb build reports it
      found = i;
    }
  }
  return found;
}

int word_index(const SrcSynset &s, const std::string &w) {
  for (size_t i = 0; i < s.words.size(); ++i)
    if (fold(s.words[i].lemma) == fold(w)) return static_cast<int>(i);
  return -1;
}

void Linter::resolve() {
  int n = static_cast<int>(lex_.synsets.size());
  names_.assign(kNumLexfiles, {});
  // All names must be entered before the first lookup, since a relation may point to a later
  // synset. When a name occurs twice in one file, emplace keeps the first.
  for (int i = 0; i < n; ++i) names_[syn(i).lexfile].emplace(syn(i).name, i);
  hyper_.assign(n, {});
  cluster_head_.resize(n);
  for (int i = 0; i < n; ++i) cluster_head_[i] = i;
  for (int i = 0; i < n; ++i) {
    for (const SrcRelation &r : syn(i).relations) {
      int t = lookup(syn(i), r.target.ref, r.rel);
      if (t < 0) continue;
      // Both directions end up in the same set, so a link written at both ends counts once.
      if (r.rel == kRelHypernym) hyper_[i].insert(t);
      if (r.rel == kRelHyponym) hyper_[t].insert(i);
      if (r.rel == kRelAntonym)
        ants_.push_back(Ant{i, word_index(syn(i), r.target.srcword), t,
                            word_index(syn(t), r.target.tgtword),
                            r.target.loc});
      if (r.rel == kSimilarRel) {
        sims_.push_back(Sim{i, t, r.target.loc});
        // Only a link from a satellite to a head sets the cluster; a satellite without one keeps
        // its own index.
        if (syn(i).satellite && !syn(t).satellite) cluster_head_[i] = t;
      }
    }
  }
}

// Searches breadth first, one level per round. The result includes s itself, so a synset and its
// own hypernym share an ancestor; the seen set also ends the search when hypernyms form a cycle.
std::set<int> Linter::ancestors(int s, int depth) const {
  std::set<int> seen{s};
  std::vector<int> frontier{s};
  for (int d = 0; d < depth && !frontier.empty(); ++d) {
    std::vector<int> next;
    for (int x : frontier)
      for (int h : hyper_[x])
        if (seen.insert(h).second) next.push_back(h);
    frontier.swap(next);
  }
  return seen;
}

void Linter::antonyms() {
  // For each word of a synset, the antonyms it states itself.
  std::map<std::pair<int, int>, std::set<std::pair<int, int>>> written;
  for (const Ant &a : ants_) written[{a.a, a.aw}].insert({a.b, a.bw});
  for (const Ant &a : ants_) {
    if (a.aw < 0 || a.bw < 0) continue;
    const auto &back = written[{a.b, a.bw}];
    std::string aw = syn(a.a).words[a.aw].lemma,
                bw = syn(a.b).words[a.bw].lemma;
    // Reported only when the other word has antonyms of its own and this one is not among them; a
    // word that states none is not blamed.
    if (!back.empty() && !back.count({a.a, a.aw}))
      add(a.loc, "antonym-not-reciprocal",
          strf("'%s' (%s) has antonym '%s' (%s), whose own antonyms leave "
               "it out",
               aw.c_str(), syn(a.a).name.c_str(), bw.c_str(),
               syn(a.b).name.c_str()));
    if (a.a > a.b && written[{a.b, a.bw}].count({a.a, a.aw}))
      continue;  // the pair was judged from its other end
    int pos = syn(a.a).pos;
    bool unrelated = false;
    // Words that differ by a negative prefix (tie, untie) need no proof.
    std::string fa = fold(aw), fb = fold(bw);
    if (negation(fa, fb) || negation(fb, fa)) continue;
    if (pos == kNoun || pos == kVerb) {
      // Without a hypernym on either side there is nothing to compare, so the pair is not judged.
      if (hyper_[a.a].empty() || hyper_[a.b].empty()) continue;
      // If synsets 5 and 9 both have hypernym 2, the sets are {5, 2} and {9, 2}; they share 2, so
      // the antonyms count as related.
      std::set<int> x = ancestors(a.a, kNearAncestor),
                    y = ancestors(a.b, kNearAncestor);
      unrelated = std::none_of(x.begin(), x.end(),
                               [&](int s) { return y.count(s) > 0; });
    } else {
      // No hierarchy: the two definitions must have something in common,
      // a content word, or one naming a word of the other synset.
      auto words = [&](int s) {
        std::set<std::string> w;
        for (const std::string &t : gloss_words(syn(s).gloss))
          if (content(t)) w.insert(stem(t));
        return w;
      };
      // Tells whether the stemmed gloss words g include a word of synset s, as when a gloss
      // explains a word through its opposite.
      auto names = [&](const std::set<std::string> &g, int s) {
        for (const SrcWord &w : syn(s).words)
          if (g.count(stem(fold(w.lemma)))) return true;
        return false;
      };
      std::set<std::string> x = words(a.a), y = words(a.b);
      bool shared =
          std::any_of(x.begin(), x.end(),
                      [&](const std::string &s) { return y.count(s) > 0; }) ||
          names(x, a.b) || names(y, a.a);
      unrelated = !shared;
    }
    if (unrelated)
      add(a.loc, "antonym-unrelated",
          strf("antonyms '%s' (%s) and '%s' (%s) have %s", aw.c_str(),
               syn(a.a).name.c_str(), bw.c_str(), syn(a.b).name.c_str(),
               pos == kNoun || pos == kVerb
                   ? "no common ancestor within 3 levels"
                   : "definitions with nothing in common"));
  }
}

void Linter::similar() {
  for (const Sim &s : sims_) {
    const SrcSynset &a = syn(s.a), &b = syn(s.b);
    std::string why;
    // Two synsets of the same kind are wrong in either direction. For a mixed pair only the link
    // from the head is compared, because the link from the satellite is what set its cluster head.
    if (a.satellite == b.satellite)
      why = a.satellite ? "joins two satellites" : "joins two head adjectives";
    else if (!a.satellite && cluster_head_[s.b] != s.a)
      why = "reaches a satellite of another head";
    if (!why.empty())
      add(s.loc, "similar-across-clusters",
          strf("similar-to from %s to %s %s", a.name.c_str(), b.name.c_str(),
               why.c_str()));
  }
}

void Linter::hierarchy() {
  int n = static_cast<int>(lex_.synsets.size());
  const int tops = find_lexfile("noun.Tops");
  // Top nodes: the synsets of noun.Tops, the upper levels of the noun
  // hierarchy; a noun of another file should hang on a category below.
  std::vector<bool> root(n, false);
  for (int i = 0; i < n; ++i)
    root[i] = syn(i).pos == kNoun && syn(i).lexfile == tops;
  // Each pair is stored in both orders, so the lookup below need not care which gloss holds which
  // word.
  std::set<std::pair<std::string, std::string>> opposite;
  for (const auto &o : kOpposites) {
    opposite.insert({o[0], o[1]});
    opposite.insert({o[1], o[0]});
  }
  for (const Ant &a : ants_)
    if (syn(a.a).pos == kAdj && a.aw >= 0 && a.bw >= 0) {
      std::string x = fold(syn(a.a).words[a.aw].lemma),
                  y = fold(syn(a.b).words[a.bw].lemma);
      opposite.insert({x, y});
      opposite.insert({y, x});
    }
  for (int i = 0; i < n; ++i) {
    const SrcSynset &s = syn(i);
    if (s.pos == kVerb && hyper_[i].empty())
      add(s.loc, "verb-no-hypernym",
          "verb synset " + s.name + " ('" + head(i) + "') has no hypernym");
    if (s.pos != kNoun) continue;
    for (int h : hyper_[i]) {
      // Synsets of noun.Tops itself may hang on one another.
      if (root[h] && s.lexfile != tops)
        add(s.loc, "noun-on-top",
            strf("%s ('%s') hangs directly on the top node %s", s.name.c_str(),
                 head(i).c_str(), syn(h).name.c_str()));
      std::vector<std::string> cw = gloss_words(s.gloss),
                               pw = gloss_words(syn(h).gloss);
      // Opposites before the same word: "a long piece" under "a short
      // piece". A small horse under a large animal is no contradiction.
      bool told = false;
      // With "a long piece" under "a short piece", the last words agree, "piece" is a content
      // word, and (long, short) is a known pair, so it is reported. Writing the bounds as a + 1 <
      // size keeps them right for an empty gloss. The flag told limits this to one finding per
      // hypernym.
      for (size_t a = 0; a + 1 < cw.size() && !told; ++a)
        for (size_t b = 0; b + 1 < pw.size() && !told; ++b)
          if (cw[a + 1] == pw[b + 1] && content(cw[a + 1]) &&
              opposite.count({cw[a], pw[b]})) {
            add(s.loc, "hypernym-gloss-contradicts",
                strf("%s says '%s %s' where its hypernym %s says '%s %s'",
                     s.name.c_str(), cw[a].c_str(), cw[a + 1].c_str(),
                     syn(h).name.c_str(), pw[b].c_str(), pw[b + 1].c_str()));
            told = true;
          }
    }
  }
}

void Linter::glosses() {
  std::unordered_map<std::string, int> by_gloss;
  std::map<std::string, int> by_words;
  for (int i = 0; i < static_cast<int>(lex_.synsets.size()); ++i) {
    const SrcSynset &s = syn(i);
    std::string h = head(i);
    // Only the first content word is examined, since the loop ends after it; a head word used
    // later in the gloss is not reported.
    for (const std::string &w : gloss_words(s.gloss)) {
      if (!content(w)) continue;
      // With default flags the verb "walk" gives walks, walked and walking, so a gloss opening
      // with one of these counts as circular too.
      std::vector<std::string> forms = regular_forms(h, s.pos, {}, {});
      if (w == h || std::find(forms.begin(), forms.end(), w) != forms.end())
        add(s.loc, "gloss-circular",
            strf("the gloss of %s defines '%s' by itself", s.name.c_str(),
                 h.c_str()));
      break;
    }
    // The part of speech leads the key, so a noun and a verb may share a gloss. emplace keeps the
    // first synset, and later duplicates all refer to it.
    std::string def = strf("%d ", s.pos) + definition(s.gloss);
    if (auto [it, fresh] = by_gloss.emplace(def, i); !fresh)
      add(s.loc, "gloss-duplicate",
          strf("%s has the gloss of %s", s.name.c_str(),
               syn(it->second).name.c_str()));
    // The same words under the same hypernym (adjectives and adverbs have
    // none to tell their senses apart by).
    const std::set<int> &parents = hyper_[i];
    if (parents.empty()) continue;
    std::vector<std::string> ws;
    for (const SrcWord &w : s.words) ws.push_back(fold(w.lemma));
    // Sorting makes the order of the words irrelevant.
    std::sort(ws.begin(), ws.end());
    std::string key = strf("%d", s.pos);
    for (const std::string &w : ws) key += " " + w;
    // Separates words from hypernyms: a noun with the words hound and dog under synsets 12 and 40
    // gets the key "1 dog hound @ 12 40".
    key += " @";
    for (int hh : parents) key += " " + std::to_string(hh);
    if (auto [it, fresh] = by_words.emplace(key, i); !fresh)
      add(s.loc, "synset-duplicate",
          strf("%s has the words and hypernyms of %s", s.name.c_str(),
               syn(it->second).name.c_str()));
  }
}

// False for an empty string, which discards the empty pieces left by neighbouring separators.
bool plain_lower(const std::string &w) {
  return !w.empty() && std::all_of(w.begin(), w.end(),
                                   [](char c) { return c >= 'a' && c <= 'z'; });
}

void Linter::word_lists() {
  // Senses and parts of speech of each lemma, over the whole source.
  std::unordered_map<std::string, std::pair<int, unsigned>> senses;
  std::unordered_map<std::string, Loc> first;
  for (const SrcSynset &s : lex_.synsets)
    for (const SrcWord &w : s.words) {
      std::string f = fold(w.lemma);
      auto &e = senses[f];
      ++e.first;
      // One bit per part of speech, so the verb test below needs no second table.
      e.second |= 1u << s.pos;
      first.emplace(f, s.words_loc);
    }
  // Without a word list this check is left out, as otherwise all pieces would be reported.
  if (!in_.words.empty()) {
    std::set<std::string> told;
    for (const SrcSynset &s : lex_.synsets)
      for (const SrcWord &w : s.words) {
        // Pieces of a collocation count one by one; names are left out.
        std::string piece;
        // Goes one step past the end to close the last piece: "ice-cream" is checked as "ice" and
        // "cream". Each missing piece is reported once, at the first synset that has it.
        for (size_t i = 0; i <= w.lemma.size(); ++i) {
          if (i < w.lemma.size() && w.lemma[i] != '_' && w.lemma[i] != '-') {
            piece.push_back(w.lemma[i]);
            continue;
          }
          if (plain_lower(piece) && !in_.words.count(piece) &&
              told.insert(piece).second)
            add(s.words_loc, "word-not-in-list",
                strf("'%s' (in %s) is not in the word list", piece.c_str(),
                     s.name.c_str()));
          piece.clear();
        }
      }
  }
  if (in_.common.empty()) return;
  // Copied and sorted so that the findings come in a fixed order.
  std::vector<std::string> common(in_.common.begin(), in_.common.end());
  std::sort(common.begin(), common.end());
  for (const std::string &w : common) {
    auto it = senses.find(w);
    // Words the lexicon does not define, or that have several senses, are not considered.
    if (it == senses.end() || it->second.first != 1) continue;
    if (it->second.second & (1u << kVerb)) continue;
    // The list holding the word's verb forms says it is a verb too.
    std::vector<std::string> verb = regular_forms(w, kVerb, {}, {});
    int listed = 0;
    for (const std::string &f : verb)
      if ((f.ends_with("ed") || f.ends_with("ing")) && in_.common.count(f))
        ++listed;
    // Default flags give at most one -ed and one -ing form, so 2 means that both are listed: for
    // "walk", "walked" and "walking".
    if (listed >= 2)
      add(first[w], "common-word-one-sense",
          strf("common word '%s' has one sense, but the word list holds its "
               "verb forms",
               w.c_str()));
  }
}

void Linter::skipped_forms() {
  // The derivation is optional; a null pointer means there are no skipped forms to report.
  if (!in_.derivation) return;
  for (const auto &[loc, why] : in_.derivation->skipped)
    add(loc, "form-skipped", why);
}

std::vector<Finding> Linter::run() {
  // Must come first, because the antonym, similar-to, hierarchy and gloss checks read the tables
  // it fills.
  resolve();
  antonyms();
  similar();
  hierarchy();
  glosses();
  word_lists();
  skipped_forms();
  // A stable sort keeps findings on the same line in the order of the checks.
  std::stable_sort(out_.begin(), out_.end(),
                   [](const Finding &a, const Finding &b) {
                     // A location without a file sorts as an empty name, ahead of named files. The
                     // conditional yields a temporary string, whose life the reference extends to
                     // the end of the comparison.
                     const std::string &fa = a.loc.file ? *a.loc.file : "",
                                       &fb = b.loc.file ? *b.loc.file : "";
                     if (fa != fb) return fa < fb;
                     return a.loc.line < b.loc.line;
                   });
  return out_;
}

}  // namespace

std::vector<Finding> lint(const LintInput &in) { return Linter(in).run(); }

}  // namespace qxdb
