// quorvex.hpp: the C++ interface of the Quorvex lexical database library.
//
// Conventions:
//  1. Opening. Database::open(dir) opens a database directory (see
//     docs/database-format.md) and checks that every file is there; it
//     throws DatabaseError naming the directory and the first file missing.
//     Database::open() opens the bundled database.
//  2. Ownership. Every result is an owned value (strings, vectors, structs);
//     nothing points into the library. Text results are whole, of any size
//     up to Options::max_result_bytes.
//  3. Threads. A Database may be used from any number of threads at once:
//     each thread gets its own session (open files, search state) on first
//     use, and lookups take no lock. Database is a cheap, copyable handle;
//     the database closes when the last copy is gone and no call is running.
//     Separate Databases are fully independent of each other and of the
//     global-state interface of qx.h.
//  4. Errors. Words not in the database give empty results (std::nullopt,
//     empty vectors). Invalid arguments (a part of speech or search type out
//     of range, an unknown search name) throw std::invalid_argument; a
//     database that turns out damaged or unreadable during a call throws
//     DatabaseError. Nothing ends the process, nothing is printed.
//  5. Strings are byte strings. Words are matched case-insensitively
//     (ASCII); blanks and underscores in a collocation are the same.
#ifndef QUORVEX_QUORVEX_HPP
#define QUORVEX_QUORVEX_HPP

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvex {

// Parts of speech, numbered as in the database files.
enum class Pos { noun = 1, verb = 2, adj = 3, adv = 4 };

// "noun", "verb", "adj", "adv".
std::string_view pos_name(Pos pos);
// From a letter (n v a s r) or a name (noun verb adj adjective adv adverb);
// std::nullopt for anything else.
std::optional<Pos> parse_pos(std::string_view text);

// A failure of the database itself: it cannot be opened, or a file turned
// out unreadable or damaged during a call.
class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One search type of the library (1-29 of qx.h) with its name.
struct SearchType {
  int number;             // ANTONYMPTR ... OVERVIEWSEARCH
  std::string_view name;  // "antonyms", "hypernyms", ... "overview"
};
// Every search type, by number.
const std::vector<SearchType> &search_types();
// The number of a search name; std::nullopt when there is none.
std::optional<int> search_type(std::string_view name);

// Names a synset: part of speech and byte offset in its data file.
struct SynsetId {
  Pos pos = Pos::noun;
  long offset = 0;
  friend bool operator==(const SynsetId &, const SynsetId &) = default;
  friend auto operator<=>(const SynsetId &, const SynsetId &) = default;
};

// One index-file line.
struct IndexEntry {
  std::string word;  // as the index lists it (lower case, "_")
  Pos pos = Pos::noun;
  int polysemy = 0;           // number of senses
  int tagged_senses = 0;      // senses seen in tagged text; -1 when unknown
  std::vector<long> offsets;  // data-file offsets of senses 1..n
  std::vector<int> pointer_types;  // search types among the senses
};

struct Word {
  std::string lemma;     // as stored (case kept, "_" between words)
  int lexid = 0;         // lexicographer id
  int sense_number = 0;  // sense number of this word for this synset; 0 unknown
  std::string marker;    // adjective position marker: "", "(a)", "(p)", "(ip)"
};

struct Pointer {
  std::string symbol;  // "@", "~", "!", ...
  int type = 0;        // search type of the symbol
  SynsetId target;
  int source_word = 0;  // 1-based word of this synset; 0 = the whole synset
  int target_word = 0;  // 1-based word of the target; 0 = the whole synset
};

struct Frame {
  int number = 0;  // index into the frame texts
  int word = 0;    // 1-based word it applies to; 0 = every word
  std::string text;
};

struct Synset {
  SynsetId id;
  char type = 'n';           // n v a s r (s: adjective satellite)
  int lexfile = 0;           // lexicographer file number
  std::string lexfile_name;  // "noun.animal", ...
  std::vector<Word> words;
  std::vector<Pointer> pointers;
  std::vector<Frame> frames;
  std::string gloss;                  // the definition, without examples
  std::vector<std::string> examples;  // the quoted examples of the gloss
  std::string head_word;              // satellites: first word of the head
  int head_lexid = 0;
  int match_word = 0;  // 1-based word equal to the word searched for; 0 none
  friend bool operator==(const Synset &a, const Synset &b) {
    return a.id == b.id;
  }
};

// A node of a structured search: a synset and what the searched relation
// leads to from it (recursively for a recursive search).
struct SearchNode {
  Synset synset;
  int type = 0;  // the search type that produced the node
  std::vector<SearchNode> targets;
};

// The senses of one spelling variant of the word in a structured search.
struct SearchResult {
  std::string variant;  // the index word of the variant
  std::vector<SearchNode> senses;
};

// Display settings of the text searches (the flags of qx.h, as a value).
struct TextOptions {
  bool glosses = true;         // dflag
  bool see_also = true;        // saflag
  bool lexfile_names = false;  // fnflag
  bool file_info = false;      // fileinfoflag
  bool frames = false;         // frflag
  bool offsets = false;        // offsetflag
  bool sense_numbers = false;  // qxsnsflag
  // Called at the fixed points where a text search gives its host control;
  // returning true interrupts the search (its text then ends with the
  // interruption notice, as with abortsearch). Empty: never interrupted.
  std::function<bool()> cancelled;
};

struct TextResult {
  std::string text;
  int senses_printed = 0;           // sense headers written
  std::vector<int> variant_senses;  // senses of each spelling variant handled
  bool truncated = false;           // cut at Options::max_result_bytes
};

// One sense-index line.
struct SenseKeyInfo {
  std::string key;
  std::string lemma;
  SynsetId synset;
  int sense_number = 0;
  int tag_count = 0;
};

// ---- Hierarchy measures (docs/similarity.md) ----
enum class Measure {
  path,
  wu_palmer,
  leacock_chodorow,
  resnik,
  lin,
  jiang_conrath
};
// From "path", "wup", "lch", "res", "lin", "jcn" or the long names
// ("wu-palmer", "leacock-chodorow", "resnik", "jiang-conrath"); std::nullopt
// for any other name.
std::optional<Measure> parse_measure(std::string_view name);
std::string_view measure_name(Measure measure);  // the short name

struct Score {
  enum class Status {
    ok,              // value holds the measure
    no_path,         // no common hypernym, or different parts of speech
    no_information,  // an information content is undefined
  };
  Status status = Status::no_path;
  double value = 0;  // meaningful only when status is ok
  bool ok() const { return status == Status::ok; }
};

struct MeasureOptions {
  // One virtual root above the roots of each part of speech, so that every
  // two synsets of one part of speech have a common hypernym.
  bool virtual_root = false;
};

// One token of lemmatised text.
struct LemmaToken {
  enum class Kind { word, number, punctuation, other };
  Kind kind = Kind::word;
  std::string text;  // as written; the words of a collocation joined by ' '
  std::uint64_t offset = 0;  // of its first byte in the input
  std::uint64_t length = 0;  // bytes of input it covers
  // (lemma in written form, part of speech): nouns, verbs, adjectives,
  // adverbs, without repeats; empty for numbers, punctuation, unknown words.
  std::vector<std::pair<std::string, Pos>> lemmas;
};

struct Options {
  // Longest text a text search returns; past it the text is cut and
  // TextResult::truncated set.
  std::size_t max_result_bytes = std::size_t{64} << 20;
};

class Database {
 public:
  // The bundled database (the directory the library was built or installed
  // with, or QXSEARCHDIR / QXHOME + "/dict" when set).
  static Database open(const Options &options = {});
  // The database in dir. Throws DatabaseError when dir is not a readable
  // directory or lacks a file; the message names dir and the file.
  static Database open(const std::string &dir, const Options &options = {});

  // The directory this database was opened from.
  const std::string &directory() const;

  // ---- Words ----
  // The index entry of word exactly as given (after lower-casing and
  // blanks to "_"); std::nullopt when the index does not list it.
  std::optional<IndexEntry> index_entry(std::string_view word, Pos pos) const;
  // Parts of speech whose index lists word (no base forms applied).
  std::vector<Pos> parts_of_speech(std::string_view word) const;
  // The base forms of word in pos, by the exception lists, the detachment
  // rules and the collocation rules, in the library's order; the word
  // itself is not among them unless a rule gives it.
  std::vector<std::string> base_forms(std::string_view word, Pos pos) const;
  // The lemmas under which the index lists word in pos: the word itself
  // when indexed, then each indexed base form, without repeats.
  std::vector<std::string> lemmas(std::string_view word, Pos pos) const;

  // ---- Synsets ----
  // The synset at offset of pos's data file; std::nullopt when no synset
  // line starts there.
  std::optional<Synset> synset(SynsetId id) const;
  // The senses of word in pos, most frequent first, with base forms applied
  // when word itself is not indexed. Each Synset's match_word is set.
  std::vector<Synset> senses(std::string_view word, Pos pos) const;
  // The hypernyms (nouns, verbs: "@") of a synset, or for adjective
  // satellites the head synset.
  std::vector<SynsetId> hypernyms(SynsetId id) const;

  // ---- Searches ----
  // Bit t is set when search type t applies to word in pos (0 when the
  // word is not indexed; base forms are not applied).
  unsigned available_searches(std::string_view word, Pos pos) const;
  // The structured search of type (1-19) from each sense of word (sense 0:
  // all senses); recursive when recursive is set. Throws
  // std::invalid_argument for a type out of range.
  std::vector<SearchResult> search(std::string_view word, Pos pos, int type,
                                   int sense = 0, bool recursive = false) const;
  // The formatted text search of type (1-29; negative for recursive
  // pointer searches), exactly as the text searches of qx.h format it but
  // whole.
  TextResult search_text(std::string_view word, Pos pos, int type,
                         int sense = 0, const TextOptions &options = {}) const;

  // ---- Sense keys ----
  // The sense key of word's sense (1-based) in pos; std::nullopt when the
  // word or sense does not exist.
  std::optional<std::string> sense_key(std::string_view word, Pos pos,
                                       int sense) const;
  // The sense-index line of a key (matched case-insensitively);
  // std::nullopt when absent or when the database has no sense index.
  std::optional<SenseKeyInfo> sense_of_key(std::string_view key) const;
  // Every sense-index line whose synset is id (one per word of it).
  std::vector<SenseKeyInfo> sense_keys(SynsetId id) const;

  // ---- Hierarchy measures (computed per database on first use) ----
  // Every hypernym path from id to a root, root first and id last.
  std::vector<std::vector<SynsetId>> hypernym_paths(
      SynsetId id, const MeasureOptions &options = {}) const;
  // Links on the shortest / longest path from id to a root (0 for a root);
  // std::nullopt when no root is reachable (a damaged, cyclic hierarchy).
  std::optional<int> min_depth(SynsetId id,
                               const MeasureOptions &options = {}) const;
  std::optional<int> max_depth(SynsetId id,
                               const MeasureOptions &options = {}) const;
  // The deepest common hypernyms of a and b, all of them when several tie.
  std::vector<SynsetId> lowest_common_hypernyms(
      SynsetId a, SynsetId b, const MeasureOptions &options = {}) const;
  // Links on the shortest path from a through a common hypernym to b;
  // std::nullopt when there is none.
  std::optional<int> shortest_path_length(
      SynsetId a, SynsetId b, const MeasureOptions &options = {}) const;
  // The information content of id (add-one smoothing); std::nullopt when
  // undefined.
  std::optional<double> information_content(SynsetId id) const;
  Score similarity(Measure measure, SynsetId a, SynsetId b,
                   const MeasureOptions &options = {}) const;

  // ---- Lemmatising ----
  // Tokens of text with their lemmas, longest collocation first.
  std::vector<LemmaToken> lemmatize(std::string_view text) const;

  // ---- Whole-database scans ----
  // Calls fn with every index word of pos in index order; stops when fn
  // returns false.
  template <class Fn>
  void for_each_word(Pos pos, Fn fn) const {
    scan_words(
        pos,
        [](void *f, std::string_view w) { return (*static_cast<Fn *>(f))(w); },
        &fn);
  }
  // Calls fn with every synset of pos in file order.
  template <class Fn>
  void for_each_synset(Pos pos, Fn fn) const {
    scan_synsets(
        pos,
        [](void *f, const Synset &s) { return (*static_cast<Fn *>(f))(s); },
        &fn);
  }

  struct Impl;

 private:
  friend class TextLemmatizer;
  explicit Database(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
  void scan_words(Pos pos, bool (*fn)(void *, std::string_view),
                  void *data) const;
  void scan_synsets(Pos pos, bool (*fn)(void *, const Synset &),
                    void *data) const;
  std::shared_ptr<Impl> impl_;
};

// Lemmatises a stream piece by piece with flat memory: tokens reach the sink
// in input order as soon as the following words cannot change them.
class TextLemmatizer {
 public:
  using Sink = std::function<void(const LemmaToken &)>;
  TextLemmatizer(const Database &db, Sink sink);
  ~TextLemmatizer();
  TextLemmatizer(const TextLemmatizer &) = delete;
  TextLemmatizer &operator=(const TextLemmatizer &) = delete;
  void feed(std::string_view bytes);
  void finish();  // flushes the last tokens

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The library's version, "MAJOR.MINOR.PATCH".
std::string_view version();

}  // namespace quorvex

#endif  // QUORVEX_QUORVEX_HPP
