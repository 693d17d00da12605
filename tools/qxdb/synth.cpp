// `qxdb synth`: writes a synthetic lexicon source of realistic shape for
// benchmarks and scale tests: deep noun hierarchies with some multiple
// inheritance, heavy-tailed polysemy, collocations, part and member
// relations, adjective clusters, verb frames and examples, exceptions and
// cousin files. The same seed always gives the same source.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "commands.h"
#include "progress.h"
#include "qx.h"
#include "source.h"
#include "write.h"

namespace qxdb {
namespace {

// Builds a made-up lexicon in memory and passes it to write_database as a map from file name to
// text. cmd_synth parses the arguments, and Synth::run then appends nouns, verbs, adjectives and
// adverbs, in that order, to one vector of Syn records. Later stages pick their relation targets
// among the synsets of earlier ones, so the order of the stages matters. render turns the records
// into text, and the exception and cousin files are added last. The random draws come from a
// single Rng, so adding, removing or moving one changes what is generated after it for the same
// seed.
constexpr const char *kSynthHelp =
    "usage: qxdb synth -o SRC_DIR [--synsets N] [--seed S] [--cycles] "
    "[--quiet]\n"
    "\n"
    "Writes a synthetic lexicon source into SRC_DIR (replacing it). By "
    "default\n"
    "100000 synsets (about 80% nouns) and about 120000 word forms, with noun\n"
    "hierarchies 8 to 18 levels deep, polysemy from 1 to over 30 senses,\n"
    "collocations, holonyms and meronyms, adjective clusters with satellites,\n"
    "verb frames and examples, thousands of exceptions and cousin files.\n"
    "\n"
    "  -o SRC_DIR     the source directory to write\n"
    "  --synsets N    number of synsets (at least 100; default 100000)\n"
    "  --seed S       seed of the generator (default 1)\n"
    "  --cycles       add a few hypernym cycles (for depth-limit tests)\n";

// splitmix64: small, fast, and the same on every platform, unlike the
// distributions of <random>.
class Rng {
 public:
  // The state is the only data, so two generators built from equal seeds give equal sequences.
  // Seed 0 is usable too: the state then starts at 1.
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  uint64_t next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int below(int n) {
    // A bound of zero or less gives 0 without consuming a draw, so such a call leaves the sequence
    // where it was.
    return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n));
  }
  bool chance(int percent) { return below(100) < percent; }
  // Both ends are included: range(1, 3) is 1 + below(3), which gives 1, 2 or 3.
  int range(int lo, int hi) { return lo + below(hi - lo + 1); }
  // An element of v, which must not be empty.
  template <class T>
  const T &pick(const std::vector<T> &v) {
    return v[below(static_cast<int>(v.size()))];
  }

 private:
  uint64_t s_;
};

// One synset as it will be written. words, markers and counts run in parallel: add_synset pushes
// to the three together, and render reads them with one index.
struct Syn {
  int pos;
  // Index into lexfiles; it decides which output file the synset lands in and the prefix of
  // references to it.
  int lexfile;
  bool satellite = false;
  std::string name;
  std::vector<std::string> words;  // lemmas (marker separate)
  std::vector<std::string> markers;
  // A zero count is left out of the output.
  std::vector<int> counts;
  std::vector<std::string> rels;   // "relation: target" lines
  std::vector<std::string> extra;  // frames and examples
  std::string gloss;
  // Distance from a root along the first hypernym; nouns and verbs use it to limit their
  // hierarchies, cousins to find nouns near the top.
  int depth = 0;
};

// Holds the state shared by the generating stages. A synset is known by its index in syns_, which
// stays valid because nothing is removed or reordered, while a reference to an element lasts only
// until the next add_synset. An object is meant for one run, since run appends to whatever is
// already there.
class Synth {
 public:
  Synth(int synsets, uint64_t seed, bool cycles)
      : total_(synsets), rng_(seed), cycles_(cycles) {}
  std::map<std::string, std::string> run();

 private:
  std::string syllables(int n);
  std::string fresh_lemma(int pos);
  std::string pick_lemma(int pos, const std::vector<std::string> &taken);
  int add_synset(int pos, int lexfile, int nwords);
  std::string ref(int id) const;
  std::string word_ref(int id, int w) const;
  std::string gloss();
  void nouns(int n);
  void verbs(int n);
  void adjectives(int n);
  void adverbs(int n);
  void exceptions(std::map<std::string, std::string> &files);
  void cousins(std::map<std::string, std::string> &files);
  std::map<std::string, std::string> render();

  int total_;
  Rng rng_;
  bool cycles_;
  std::vector<Syn> syns_;
  // Folded forms over all parts of speech together. As reuse goes through the pool of one part of
  // speech, a lemma never turns up under two of them.
  std::unordered_set<std::string> lemmas_seen_;
  // Lemmas that already have senses, per part of speech, for reuse; the
  // more senses a lemma has, the more often it sits in the list.
  std::vector<std::string> pool_[5];
  // Number of synsets holding each folded lemma, per part of speech; pick_lemma checks it against
  // the cap.
  std::unordered_map<std::string, int> senses_[5];
  // Last number given out for a lexfile and folded first word, which keeps synset names distinct
  // within a lexfile.
  std::map<std::pair<int, std::string>, int> name_count_;
  // Synset ids to pick relation targets from; heads_ holds the cluster heads only, not satellites
  // or derived adjectives.
  std::vector<int> nouns_, verbs_, heads_;
};

constexpr const char *kOnsets[] = {"b",  "d",  "f",  "g",  "h",  "k", "l", "m",
                                   "n",  "p",  "r",  "s",  "t",  "v", "z", "br",
                                   "st", "tr", "pl", "gr", "sh", "ch"};
constexpr const char *kVowels[] = {"a", "e", "i", "o", "u", "ai", "ou", "ea"};
// The repeated empty strings are weights: three of nine draws leave the word ending in its vowel.
constexpr const char *kCodas[] = {"", "", "", "n", "r", "l", "s", "x", "nd"};

std::string Synth::syllables(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += kOnsets[rng_.below(std::size(kOnsets))];
    s += kVowels[rng_.below(std::size(kVowels))];
    // Only the last syllable may get a coda, so the syllables before it end in a vowel.
    if (i == n - 1) s += kCodas[rng_.below(std::size(kCodas))];
  }
  return s;
}

// A new lemma, sometimes a collocation with '_', '-' or '.'.
std::string Synth::fresh_lemma(int pos) {
  for (;;) {
    std::string w = syllables(rng_.range(1, 3));
    // One draw is compared with rising limits, so the order of the branches sets the shares. For
    // nouns, 0-11 gives '_', 12-14 '-', 15 a "._" prefix and 16-17 a capital. For other parts of
    // speech the noun branches are skipped, and 0-14 all give '-'.
    int kind = rng_.below(100);
    if (pos == kNoun && kind < 12) {
      w += "_" + syllables(rng_.range(1, 3));
    } else if (kind < 15) {
      w += "-" + syllables(rng_.range(1, 2));
    } else if (pos == kNoun && kind < 16) {
      w = syllables(1) + "._" + w;
    } else if (pos == kNoun && kind < 18) {
      w[0] = static_cast<char>(w[0] - 'a' + 'A');  // a proper name
    }
    // Uniqueness is judged on the folded form; on a clash the whole word is drawn again, shape
    // included.
    if (lemmas_seen_.insert(fold(w)).second) return w;
  }
}

// A lemma for a new word: often a known one (polysemy), preferring lemmas
// with many senses already, up to a cap well inside the readers' limits.
std::string Synth::pick_lemma(int pos, const std::vector<std::string> &taken) {
  auto &pool = pool_[pos];
  // Each try happens with 29 percent chance, so a rejected candidate does not lead straight to
  // another one: the chance is drawn again, and failing it ends in a fresh lemma. The empty test
  // must come before pick, which needs an element.
  for (int tries = 0; tries < 4 && !pool.empty() && rng_.chance(29); ++tries) {
    const std::string &cand = rng_.pick(pool);
    // Every lemma in the pool already has a count here, because add_synset counts a word before
    // pooling it.
    if (senses_[pos][fold(cand)] >= 40) continue;
    if (std::find(taken.begin(), taken.end(), cand) != taken.end()) continue;
    return cand;
  }
  return fresh_lemma(pos);
}

// Appends a synset and returns its id. nwords must be at least 1: the first word is always
// accepted, and the name below, like the callers, relies on words[0].
int Synth::add_synset(int pos, int lexfile, int nwords) {
  Syn s;
  s.pos = pos;
  s.lexfile = lexfile;
  for (int i = 0; i < nwords; ++i) {
    std::string w = pick_lemma(pos, s.words);
    bool dup = false;
    for (const std::string &t : s.words) dup = dup || fold(t) == fold(w);
    if (dup) continue;
    s.words.push_back(w);
    s.markers.push_back("");
    // About a third of the words get a count: usually 1 to 12, and for one in ten of those up to
    // 200.
    s.counts.push_back(
        rng_.chance(35) ? rng_.range(1, rng_.chance(10) ? 200 : 12) : 0);
    int &n = senses_[pos][fold(w)];
    ++n;
    pool_[pos].push_back(w);
    // From the fourth sense on a lemma is entered twice per sense, so one with 5 senses holds 3 +
    // 2 * 2 = 7 places in the pool.
    if (n > 3) pool_[pos].push_back(w);  // popular lemmas grow faster
  }
  int &k = name_count_[{lexfile, fold(s.words[0])}];
  // Numbering starts at 1: the first synset of a lexfile led by "bra" is "bra1", the next "bra2".
  // Generated lemmas contain no digits, so the appended number cannot make two different lemmas
  // collide.
  s.name = fold(s.words[0]) + std::to_string(++k);
  s.gloss = gloss();
  syns_.push_back(std::move(s));
  return static_cast<int>(syns_.size()) - 1;
}

std::string Synth::ref(int id) const {
  return std::string(lexfiles[syns_[id].lexfile]) + ":" + syns_[id].name;
}

// w must be a valid index into the words of the synset; the word is written as generated, not
// folded.
std::string Synth::word_ref(int id, int w) const {
  return ref(id) + "/" + syns_[id].words[w];
}

std::string Synth::gloss() {
  int n = rng_.range(4, 16);
  std::string g;
  for (int i = 0; i < n; ++i) {
    if (i) g += ' ';
    g += syllables(rng_.range(1, 3));
  }
  if (rng_.chance(25))
    g += "; \"the " + syllables(2) + " " + syllables(2) + "\"";
  return g;
}

int nwords(Rng &rng) {
  int r = rng.below(100);
  return r < 55 ? 1 : r < 82 ? 2 : r < 94 ? 3 : r < 98 ? 4 : 6;
}

void Synth::nouns(int n) {
  // A spine of top nodes in noun.Tops, then every other noun hangs from a
  // random earlier noun less than 18 levels deep, so hypernyms always point
  // to earlier synsets and the hierarchy is acyclic.
  const int tops = std::min(40, std::max(4, n / 500));
  for (int i = 0; i < n; ++i) {
    int parent = -1, lexfile = 3;
    if (i > 0) {
      // The first noun has depth 0 and stays in nouns_, so there is always a parent that the 30
      // percent chance can accept and the loop comes to an end.
      for (;;) {
        parent = rng_.pick(nouns_);
        if (i < tops) break;
        // Deep parents are preferred, which keeps most chains 8-18 long.
        if (syns_[parent].depth < 17 &&
            (syns_[parent].depth >= 6 || rng_.chance(30)))
          break;
      }
      // Below the tops a noun mostly stays in its parent's lexfile, so subtrees cluster by file. A
      // child of a noun.Tops node always moves to one of the lexfiles 4 to 28.
      lexfile = i < tops ? 3
                : (syns_[parent].lexfile != 3 && rng_.chance(85))
                    ? syns_[parent].lexfile
                    : rng_.range(4, 28);
    }
    int id = add_synset(kNoun, lexfile, nwords(rng_));
    if (parent >= 0) {
      syns_[id].depth = syns_[parent].depth + 1;
      syns_[id].rels.push_back("hypernym: " + ref(parent));
      if (i > tops && rng_.chance(2)) {
        int other = rng_.pick(nouns_);
        // The second parent may not be deeper than the first, so the depth set above remains one
        // more than that of the deepest parent.
        if (other != parent && syns_[other].depth <= syns_[parent].depth)
          syns_[id].rels.push_back("hypernym: " + ref(other));
      }
    }
    if (i > tops && rng_.chance(6)) {
      static constexpr const char *kHolo[] = {
          "part-of", "member-of", "substance-of", "has-part", "has-member"};
      int other = rng_.pick(nouns_);
      if (other != parent)
        syns_[id].rels.push_back(std::string(kHolo[rng_.below(5)]) + ": " +
                                 ref(other));
    }
    // Added only now, so that none of the picks above could return the noun itself.
    nouns_.push_back(id);
  }
  if (cycles_) {
    // A hypernym from a node to one of its own descendants closes a cycle.
    for (int c = 0; c < 3 && static_cast<int>(nouns_.size()) > tops + 10; ++c) {
      // Takes the last three nouns in turn; the size test keeps them clear of the tops, so each
      // has a parent.
      int low = nouns_[nouns_.size() - 1 - static_cast<size_t>(c)];
      int high = low;
      for (const std::string &r : syns_[low].rels)
        if (r.starts_with("hypernym: ")) {
          // 10 is the length of "hypernym: ". Relations are kept as text only, so the parent's id
          // is found again by comparing references over all nouns, a slow scan that runs at most
          // three times.
          std::string target = r.substr(10);
          for (int id : nouns_)
            if (ref(id) == target) high = id;
          break;
        }
      // Here high is the direct parent of low, so the cycle has two nodes. Depths are left as they
      // were.
      if (high != low) syns_[high].rels.push_back("hypernym: " + ref(low));
    }
  }
}

void Synth::verbs(int n) {
  for (int i = 0; i < n; ++i) {
    int lexfile = rng_.range(29, 43);
    int id = add_synset(kVerb, lexfile, nwords(rng_));
    // Valid for the rest of the iteration only because no further synset is added in it;
    // add_synset may move the elements of syns_.
    Syn &s = syns_[id];
    if (!verbs_.empty() && rng_.chance(80)) {
      int parent = rng_.pick(verbs_);
      // A parent already at depth 5 is refused without another pick, and the verb then stays a
      // root.
      if (syns_[parent].depth < 5) {
        s.depth = syns_[parent].depth + 1;
        s.rels.push_back("hypernym: " + ref(parent));
      }
    }
    if (!verbs_.empty() && rng_.chance(4))
      s.rels.push_back(std::string(rng_.chance(50) ? "entails: " : "cause: ") +
                       ref(rng_.pick(verbs_)));
    if (!verbs_.empty() && rng_.chance(5))
      s.rels.push_back("verb-group: " + ref(rng_.pick(verbs_)));
    std::string fr = "frames: ";
    int nf = rng_.range(1, 3);
    std::vector<int> used;
    for (int f = 0; f < nf; ++f) {
      int num = rng_.range(1, 35);
      // Repeated numbers are skipped, so a verb may get fewer than nf frames. The first number is
      // always kept, so the comma for f > 0 always follows another number.
      if (std::find(used.begin(), used.end(), num) != used.end()) continue;
      used.push_back(num);
      fr += (f ? ", " : "") + std::to_string(num);
    }
    s.extra.push_back(fr);
    if (s.words.size() > 1 && rng_.chance(20))
      s.extra.push_back("frames " + s.words[1] + ": " +
                        std::to_string(rng_.range(1, 35)));
    // The %s goes into the source as it stands; nothing here formats these strings.
    if (rng_.chance(30))
      s.extra.push_back("example: The " + syllables(2) + " %s the " +
                        syllables(2));
    if (s.words.size() > 1 && rng_.chance(10))
      s.extra.push_back("example " + s.words[1] + ": They %s " + syllables(2));
    verbs_.push_back(id);
  }
}

void Synth::adjectives(int n) {
  int made = 0;
  while (made < n) {
    // A cluster: two heads that are antonyms, each with a few satellites.
    int pair[2];
    for (int h = 0; h < 2; ++h) {
      pair[h] = add_synset(kAdj, 0, 1);
      heads_.push_back(pair[h]);
      ++made;
    }
    // The antonym is written on the first head only, pointing to the second.
    syns_[pair[0]].rels.push_back("antonym: " + syns_[pair[0]].words[0] +
                                  " -> " + word_ref(pair[1], 0));
    if (!nouns_.empty() && rng_.chance(30))
      syns_[pair[0]].rels.push_back("attribute: " + ref(rng_.pick(nouns_)));
    for (int h = 0; h < 2 && made < n; ++h) {
      int sats = rng_.range(0, 4);
      // made counts every adjective of any kind, so satellites stop early once n is reached.
      for (int k = 0; k < sats && made < n; ++k, ++made) {
        int id = add_synset(kAdj, 0, nwords(rng_));
        Syn &s = syns_[id];
        s.satellite = true;
        s.rels.push_back("similar-to: " + ref(pair[h]));
        if (rng_.chance(15)) {
          static constexpr const char *kMarks[] = {"(a)", "(p)", "(ip)"};
          s.markers[0] = kMarks[rng_.below(3)];
        }
        // pair[1 - h] is the opposite head, the antonym of the one this satellite is similar to.
        if (rng_.chance(5)) s.rels.push_back("also-see: " + ref(pair[1 - h]));
      }
    }
    // Pertainyms and participles live in their own files: an adjective of
    // lexfile with the relation rel to a word of one of `to`, percent of
    // the time.
    auto derived = [&](int lexfile, const std::vector<int> &to, int percent,
                       const std::string &rel) {
      // The tests run left to right, so no draw is used up when the quota is met or there are no
      // targets.
      if (made >= n || to.empty() || !rng_.chance(percent)) return;
      int id = add_synset(kAdj, lexfile, 1);
      int target = rng_.pick(to);
      syns_[id].rels.push_back(rel + ": " + syns_[id].words[0] + " -> " +
                               word_ref(target, 0));
      ++made;
    };
    derived(1, nouns_, 40, "pertains-to");
    derived(44, verbs_, 30, "participle-of");
  }
}

void Synth::adverbs(int n) {
  for (int i = 0; i < n; ++i) {
    int id = add_synset(kAdv, 2, rng_.chance(80) ? 1 : 2);
    // Depends on adjectives having run before, as that is what fills heads_.
    if (!heads_.empty() && rng_.chance(60)) {
      int adj = rng_.pick(heads_);
      syns_[id].rels.push_back("derived-from: " + syns_[id].words[0] + " -> " +
                               word_ref(adj, 0));
    }
  }
}

void Synth::exceptions(std::map<std::string, std::string> &files) {
  // Rows are indexed by part of speech from 1 to 4, like pool_; row 0 is a filler.
  static constexpr const char *kEnds[5][3] = {{},
                                              {"i", "ae", "en"},
                                              {"ed", "t", "ung"},
                                              {"er", "est", "ier"},
                                              {"er", "est", "lier"}};
  // For 100000 synsets this asks for 2500, 3333, 1111 and 100 forms; for 100 synsets the last is
  // 0, and that file holds just its heading.
  const int want[5] = {0, total_ / 40, total_ / 30, total_ / 90, total_ / 1000};
  for (int pos = 1; pos <= 4; ++pos) {
    std::unordered_set<std::string> forms;
    std::string text = "# synthetic irregular forms\n";
    const auto &pool = pool_[pos];
    // Tries are limited to three per wanted form, because a small pool may not yield enough
    // distinct ones; the file is then shorter.
    for (int k = 0;
         k < want[pos] * 3 && static_cast<int>(forms.size()) < want[pos]; ++k) {
      if (pool.empty()) break;
      std::string base = fold(rng_.pick(pool));
      std::string form = base + kEnds[pos][rng_.below(3)];
      if (!forms.insert(form).second) continue;
      text += form + " " + base;
      // A few forms get a second base on the same line, making them ambiguous.
      if (rng_.chance(3)) text += " " + fold(rng_.pick(pool));
      text += "\n";
    }
    files[std::string(partnames[pos]) + ".exc"] = text;
  }
}

void Synth::cousins(std::map<std::string, std::string> &files) {
  std::vector<int> high;
  for (int id : nouns_)
    if (syns_[id].depth >= 1 && syns_[id].depth <= 3 && high.size() < 250)
      high.push_back(id);
  std::string tops = "# synthetic cousin top pairs\n";
  for (int k = 0; k < 150 && high.size() >= 2; ++k)
    tops += ref(rng_.pick(high)) + " " + ref(rng_.pick(high)) + "\n";
  files["cousin.tps"] = tops;
  std::string exc = "# synthetic cousin exceptions\n";
  for (int k = 0; k < 300 && nouns_.size() >= 2; ++k)
    exc += ref(rng_.pick(nouns_)) + " " + ref(rng_.pick(nouns_)) + "\n";
  files["cousin.exc"] = exc;
}

std::map<std::string, std::string> Synth::render() {
  std::map<std::string, std::string> files;
  for (const Syn &s : syns_) {
    // The map entry is created on first use, so a lexfile without synsets gets no file. Within a
    // file synsets keep their order of creation.
    std::string &t = files[lexfiles[s.lexfile]];
    if (t.empty())
      t = std::string("# ") + lexfiles[s.lexfile] + ": synthetic\n";
    t += "\n";
    t += s.satellite ? "satellite " : "synset ";
    t += s.name + "\nwords: ";
    for (size_t w = 0; w < s.words.size(); ++w) {
      if (w) t += ", ";
      // The marker follows its word directly and the count comes last, as in "bra(a)=7".
      t += s.words[w] + s.markers[w];
      if (s.counts[w]) t += "=" + std::to_string(s.counts[w]);
    }
    t += "\ngloss: " + s.gloss + "\n";
    for (const std::string &r : s.rels) t += r + "\n";
    for (const std::string &e : s.extra) t += e + "\n";
  }
  return files;
}

std::map<std::string, std::string> Synth::run() {
  // Divisions round down and adverbs take what is left: 199 synsets split into 159, 21, 11 and 8.
  // At the largest size cmd_synth accepts, total_ * 80 is 160 million, which fits an int.
  int n_noun = total_ * 80 / 100, n_verb = total_ * 11 / 100,
      n_adj = total_ * 6 / 100;
  int n_adv = total_ - n_noun - n_verb - n_adj;
  nouns(n_noun);
  verbs(n_verb);
  adjectives(n_adj);
  adverbs(n_adv);
  std::map<std::string, std::string> files = render();
  // Needs the filled lemma pools, just as cousins needs nouns_, so both come after the generating
  // stages.
  exceptions(files);
  cousins(files);
  return files;
}

}  // namespace

int cmd_synth(const Args &args) {
  std::string out;
  long synsets = 100000;
  uint64_t seed = 1;
  bool cycles = false, quiet = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kSynthHelp, stdout);
      return 0;
    }
    if (a == "--quiet" || a == "-q") {
      quiet = true;
    } else if (a == "--cycles") {
      cycles = true;
    } else if (a == "-o" || a == "--synsets" || a == "--seed") {
      if (i + 1 >= args.size())
        return usage_error("synth", a + " needs a value");
      const std::string &v = args[++i];
      char *end = nullptr;
      // Parsed before the option is known; for -o the number is simply ignored.
      unsigned long long n = std::strtoull(v.c_str(), &end, 10);
      if (a == "-o") {
        // The value is taken as it is, even when it begins with '-'. If an option is repeated, the
        // last one wins.
        out = v;
      } else if (v.empty() || *end || v[0] == '-') {
        return usage_error("synth", a + " needs a number");
      } else if (a == "--synsets") {
        if (n < 100 || n > 2000000)
          return usage_error("synth", "--synsets must be 100 to 2000000");
        synsets = static_cast<long>(n);
      } else {
        seed = n;
      }
    } else {
      return usage_error("synth", "unknown argument '" + a + "'");
    }
  }
  // An empty value given to -o ends up here as well.
  if (out.empty()) return usage_error("synth", "no -o SRC_DIR given");
  Steps steps("synth", 2, Steps::wanted(quiet));
  steps.next("making the source");
  Synth synth(static_cast<int>(synsets), seed, cycles);
  auto files = synth.run();
  steps.next("writing the source");
  // write_database prints its own message when it fails, so only the exit status is set here.
  return write_database(out, files) ? 0 : 1;
}

}  // namespace qxdb
