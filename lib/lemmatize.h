// Lemmatising running text over an abstract source of base forms: each
// token gets its lemmas with their parts of speech; consecutive words that
// form a collocation of the database (ice cream, look up) become one token,
// the longest match first. Streams with a bounded look-ahead window.
// Rules: see docs/similarity.md, "Lemmatising text".
#ifndef QX_LEMMATIZE_H
#define QX_LEMMATIZE_H

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tokenize.h"

namespace qx {

// What the lemmatiser needs from a database. Forms are in the database's
// written form: ASCII lower case, words of a collocation joined by '_',
// hyphens and apostrophes kept. pos is 1 noun, 2 verb, 3 adjective, 4 adverb.
class LemmaSource {
 public:
  virtual ~LemmaSource() = default;

  // Appends to out (passed empty) every lemma of pos that form is or is an
  // inflection of: form itself first when the index of pos lists it, then
  // the base forms the database's search finds for it (exceptions, ending
  // rules, phrasal verbs, word by word for collocations), in its order.
  virtual void base_forms(std::string_view form, int pos,
                          std::vector<std::string> &out) const = 0;

  // Whether the index of pos lists a word that begins with prefix followed
  // by '_' (prefix is one word or several joined by '_').
  virtual bool begins_collocation(std::string_view prefix, int pos) const = 0;
};

struct Lemma {
  std::string lemma;  // in written form (lower case, '_' between words)
  int pos = 0;
  friend bool operator==(const Lemma &, const Lemma &) = default;
};

struct LemmaToken {
  TokenKind kind = TokenKind::kWord;
  std::string text;  // as written; the words of a collocation joined by ' '
  std::uint64_t offset = 0;  // of the first byte in the input
  std::uint64_t length = 0;  // bytes of input covered, blanks included
  // By part of speech (noun, verb, adjective, adverb), then in the order of
  // base_forms, without repeats; empty for numbers, punctuation and words
  // the database does not know.
  std::vector<Lemma> lemmas;
};

struct LemmatizerOptions {
  int max_collocation_words = 6;      // 1 turns collocations off
  std::size_t max_token_bytes = 255;  // longer words are cut (no lemma)
};

class Lemmatizer {
 public:
  using Sink = std::function<void(const LemmaToken &)>;

  // Keeps a reference to source, which must outlive it. Tokens reach sink
  // in input order, each as soon as the words after it cannot change it.
  Lemmatizer(const LemmaSource &source, Sink sink,
             LemmatizerOptions options = {});
  Lemmatizer(const Lemmatizer &) = delete;  // the tokenizer points at it
  Lemmatizer &operator=(const Lemmatizer &) = delete;

  // Text input: the next bytes (any chunking gives the same tokens).
  void feed(std::string_view bytes) { tokenizer_.feed(bytes); }
  // Token input, instead of text: one token as the caller cut it.
  void push(RawToken token);
  // Ends the input: emits what the look-ahead holds. Ready for new input.
  void finish();

 private:
  struct Pending {
    RawToken raw;
    std::string form;                 // lookup form of raw.text
    std::vector<Lemma> lemmas;        // of the word alone
    std::vector<std::string> starts;  // form and base forms, distinct
  };
  Pending make_pending(RawToken raw) const;
  void drain(bool at_end);
  // For each part of speech, the longest collocation the head of the
  // window may begin within its first run words; open when all run words
  // begin one (more words could extend it).
  struct Reach {
    std::size_t words[5] = {};
    bool open = false;
  };
  Reach reach_at_head(std::size_t run) const;
  std::size_t collocation_at_head(const Reach &reach,
                                  std::vector<Lemma> &lemmas) const;
  void emit_collocation(std::size_t words, std::vector<Lemma> lemmas);
  void emit_word(std::string_view text, std::uint64_t offset,
                 std::vector<Lemma> lemmas, bool looked_up);
  std::vector<Lemma> lemmas_of(std::string_view form) const;

  const LemmaSource &source_;
  Sink sink_;
  LemmatizerOptions options_;
  Tokenizer tokenizer_;
  std::deque<Pending> window_;
};

// The whole text at once.
std::vector<LemmaToken> lemmatize(const LemmaSource &source,
                                  std::string_view text,
                                  LemmatizerOptions options = {});

// The lookup form of written text: ASCII lowered, the typographic
// apostrophes and hyphens (U+2018, U+2019, U+2010, U+2011) made ASCII.
std::string lookup_form(std::string_view text);

}  // namespace qx

#endif  // QX_LEMMATIZE_H
