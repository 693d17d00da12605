// The lexicon source in memory, as the parser reads it from a source
// directory (format: docs/lexicon-format.md), and the diagnostics that every
// stage of qxdb reports as "qxdb: FILE:LINE: message".
#ifndef QXDB_SOURCE_H
#define QXDB_SOURCE_H

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qxdb {

// Where a piece of source text came from. line 0 means "the whole file".
struct Loc {
  const std::string *file = nullptr;  // owned by Lexicon::files
  int line = 0;
};

// Collects messages in the order they are found; nothing is printed until
// the caller decides to.
class Diagnostics {
 public:
  void error(const Loc &loc, const std::string &msg);
  void error(const std::string &file, int line, const std::string &msg);
  void warning(const Loc &loc, const std::string &msg);
  bool failed() const { return errors_ > 0; }
  int errors() const { return errors_; }
  // Writes every message to stderr, each as "qxdb: FILE:LINE: message",
  // ordered by file and line (stages find them in another order).
  void print() const;
  std::vector<std::string> messages() const;

 private:
  struct Message {
    std::string file;
    int line;
    std::string text;
  };
  std::vector<Message> lines_;
  int errors_ = 0;
};

// printf-style formatting into a std::string.
std::string strf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Parts of speech as the database numbers them; satellites are adjectives
// with SrcSynset::satellite set.
enum Pos : int { kNoun = 1, kVerb = 2, kAdj = 3, kAdv = 4 };
constexpr int kNumLexfiles = 45;

struct SrcWord {
  std::string lemma;   // as written: case kept, blanks made underscores
  std::string marker;  // "", "(a)", "(p)" or "(ip)"
  int count = 0;       // tagged-text count, orders the word's senses
  std::string stored() const { return lemma + marker; }
};

// NAME or LEXFILE:NAME, optionally with words at either end.
struct SrcRef {
  int lexfile = -1;  // -1 for a bare name
  std::string name;
  std::string text() const;  // as the author wrote it
};

struct SrcTarget {
  std::string srcword;  // empty: the pointer leaves the whole synset
  SrcRef ref;
  std::string tgtword;  // empty: the pointer reaches the whole synset
  Loc loc;
};

struct SrcRelation {
  int rel = 0;  // index into kRelations
  SrcTarget target;
};

struct SrcFrame {
  std::string word;  // empty: all words of the synset
  int number = 0;
  Loc loc;
};

struct SrcExample {
  std::string word;  // empty: the first word
  std::string text;
  Loc loc;
};

// A forms: field: flags about the inflected forms of one word, or of every
// word of the synset when word is empty (docs/lexicon-format.md).
struct SrcForms {
  std::string word;
  std::vector<std::string> flags;
  Loc loc;
};

struct SrcSynset {
  std::string name;
  bool satellite = false;
  int lexfile = 0;
  int pos = 0;
  Loc loc;  // the header line
  std::vector<SrcWord> words;
  Loc words_loc;
  std::string gloss;
  std::vector<SrcRelation> relations;
  std::vector<SrcFrame> frames;
  std::vector<SrcExample> examples;
  std::vector<SrcForms> forms;
};

struct SrcException {
  std::string form;
  std::vector<std::string> bases;
  Loc loc;
};

struct SrcPair {
  SrcRef a, b;
  Loc loc;
};

struct Lexicon {
  // The file names that Locs point to; each string stays in place for the
  // life of the Lexicon.
  std::vector<std::unique_ptr<std::string>> files;
  std::vector<SrcSynset> synsets;  // ordered by lexfile number, then file
  std::array<std::vector<SrcException>, 5> exceptions;  // by part of speech
  std::vector<SrcPair> cousin_tops;
  std::vector<SrcPair> cousin_exc;
  const std::string *intern(const std::string &path);
};

// Relations an author may write, with their pointer symbols and reverses.
struct Relation {
  std::string_view name;
  std::string_view symbol;
  int ptrtype;      // search type of the pointer (ANTONYMPTR, ...)
  int reverse;      // index of the reverse relation, -1 when none
  bool word_level;  // both ends must name a word
  // Allowed target parts of speech per source part of speech: bit p set
  // when a synset of part of speech p may be the target.
  std::array<uint8_t, 5> targets;
};

constexpr uint8_t kN = 1 << kNoun, kV = 1 << kVerb, kA = 1 << kAdj,
                  kR = 1 << kAdv;

// Reverse pointers are written by qxdb, so an author writes each pair once.
constexpr Relation kRelations[] = {
    {"hypernym", "@", 2, 1, false, {0, kN, kV, 0, 0}},
    {"hyponym", "~", 3, 0, false, {0, kN, kV, 0, 0}},
    {"antonym", "!", 1, 2, true, {0, kN, kV, kA, kR}},
    {"similar-to", "&", 5, 3, false, {0, 0, 0, kA, 0}},
    {"member-of", "#m", 6, 7, false, {0, kN, 0, 0, 0}},
    {"substance-of", "#s", 7, 8, false, {0, kN, 0, 0, 0}},
    {"part-of", "#p", 8, 9, false, {0, kN, 0, 0, 0}},
    {"has-member", "%m", 9, 4, false, {0, kN, 0, 0, 0}},
    {"has-substance", "%s", 10, 5, false, {0, kN, 0, 0, 0}},
    {"has-part", "%p", 11, 6, false, {0, kN, 0, 0, 0}},
    {"entails", "*", 4, -1, false, {0, 0, kV, 0, 0}},
    {"cause", ">", 14, -1, false, {0, 0, kV, 0, 0}},
    {"also-see", "^", 16, -1, false, {0, 0, kV, kA, 0}},
    {"pertains-to", "\\", 17, -1, true, {0, 0, 0, kN | kA, 0}},
    {"derived-from", "\\", 17, -1, true, {0, 0, 0, 0, kA}},
    {"participle-of", "<", 15, -1, true, {0, 0, 0, kV, 0}},
    {"attribute", "=", 18, 16, false, {0, kA, 0, kN, 0}},
    {"verb-group", "$", 19, 17, false, {0, 0, kV, 0, 0}},
};
constexpr int kNumRelations = sizeof(kRelations) / sizeof(kRelations[0]);
constexpr int kSimilarRel = 3;

// Index of a relation name in kRelations, or -1.
int find_relation(std::string_view name);
// Number of a lexicographer file name, or -1.
int find_lexfile(std::string_view name);
// Part of speech of a lexicographer file number.
int lexfile_pos(int lexfile);
// Written form used for lookups: ASCII lower case, marker cut off.
std::string fold(std::string_view word);

// Reads a source directory. Errors go to diag; the result holds whatever
// could be read.
Lexicon parse_source(const std::string &dir, Diagnostics &diag);

}  // namespace qxdb

#endif  // QXDB_SOURCE_H
