// The lemmatiser over a small in-memory lexicon: lemmas by part of speech,
// collocations longest first (and never across punctuation), inflected
// collocations, the fall-backs for unknown words with a clitic or hyphens,
// token input, and the same output whatever the chunking.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "lemmatize.h"

namespace {

using qx::LemmaToken;

// A lexicon with a toy morphology: the exception lists, then "s"/"es"
// endings for nouns and "s"/"ed"/"ing" for verbs; a collocation is reduced
// at its head (the first word of a verb, the last word of a noun).
class ToyLexicon : public qx::LemmaSource {
 public:
  ToyLexicon() {
    index_[1] = {"dog",           "cat",       "cone",           "cream",
                 "ice",           "ice_cream", "ice_cream_cone", "hot_dog",
                 "look",          "saw",       "mouse",          "o'clock",
                 "mother-in-law", "e_mail",    "state",          "art"};
    index_[2] = {"look", "look_up", "look_after", "saw", "see", "do", "walk"};
    index_[3] = {"hot", "well"};
    index_[4] = {"up", "well"};
    exceptions_[1] = {{"mice", {"mouse"}}};
    exceptions_[2] = {{"saw", {"see"}}};
  }

  void base_forms(std::string_view form, int pos,
                  std::vector<std::string> &out) const override {
    ++lookups;
    const std::string f(form);
    if (index_.at(pos).count(f)) out.push_back(f);
    const std::size_t first = f.find('_'), last = f.rfind('_');
    if (first == std::string::npos) {
      for (const std::string &b : bases_of_word(f, pos)) out.push_back(b);
      return;
    }
    if (pos == 2) {
      for (const std::string &b : bases_of_word(f.substr(0, first), pos))
        if (index_.at(pos).count(b + f.substr(first)))
          out.push_back(b + f.substr(first));
    } else if (pos == 1) {
      for (const std::string &b : bases_of_word(f.substr(last + 1), pos))
        if (index_.at(pos).count(f.substr(0, last + 1) + b))
          out.push_back(f.substr(0, last + 1) + b);
    }
  }

  bool begins_collocation(std::string_view prefix, int pos) const override {
    const std::string p = std::string(prefix) + "_";
    auto it = index_.at(pos).lower_bound(p);
    return it != index_.at(pos).end() && it->compare(0, p.size(), p) == 0;
  }

  mutable long lookups = 0;

 private:
  std::vector<std::string> bases_of_word(const std::string &w, int pos) const {
    std::vector<std::string> out;
    if (auto it = exceptions_.find(pos); it != exceptions_.end())
      if (auto e = it->second.find(w); e != it->second.end())
        for (const std::string &b : e->second) out.push_back(b);
    static const std::map<int, std::vector<std::string>> endings = {
        {1, {"s", "es"}}, {2, {"s", "ed", "ing"}}};
    if (auto it = endings.find(pos); it != endings.end())
      for (const std::string &end : it->second)
        if (w.size() > end.size() &&
            w.compare(w.size() - end.size(), end.size(), end) == 0) {
          const std::string b = w.substr(0, w.size() - end.size());
          if (index_.at(pos).count(b)) out.push_back(b);
        }
    return out;
  }

  std::map<int, std::set<std::string>> index_;
  std::map<int, std::map<std::string, std::vector<std::string>>> exceptions_;
};

// "text@offset+length=lemma/n,lemma/v" per token, joined by " | ".
std::string show(const std::vector<LemmaToken> &tokens) {
  std::string out;
  for (const LemmaToken &t : tokens) {
    if (!out.empty()) out += " | ";
    out += t.text + "@" + std::to_string(t.offset) + "+" +
           std::to_string(t.length);
    for (std::size_t i = 0; i < t.lemmas.size(); ++i) {
      out += i ? "," : "=";
      out += t.lemmas[i].lemma + "/" + "?nvar"[t.lemmas[i].pos];
    }
  }
  return out;
}

TEST(Lemmatizer, LemmasCollocationsAndFallbacks) {
  const ToyLexicon lex;
  const struct {
    const char *text, *expected;
  } cases[] = {
      // every part of speech; the form itself before its base forms
      {"saw", "saw@0+3=saw/n,saw/v,see/v"},
      {"Mice dogs", "Mice@0+4=mouse/n | dogs@5+4=dog/n"},
      // a collocation is one token; the blanks inside become one
      {"Ice  \n cream", "Ice cream@0+12=ice_cream/n"},
      // longest first, inflected at its head
      {"ice cream cones", "ice cream cones@0+15=ice_cream_cone/n"},
      {"hot dogs", "hot dogs@0+8=hot_dog/n"},
      {"He looked up", "He@0+2 | looked up@3+9=look_up/v"},
      {"looking after", "looking after@0+13=look_after/v"},
      // not across punctuation, nor with a word in between
      {"ice, cream", "ice@0+3=ice/n | ,@3+1 | cream@5+5=cream/n"},
      {"look it up", "look@0+4=look/n,look/v | it@5+2 | up@8+2=up/r"},
      // a collocation that stops short: ice cream + the unknown "van"
      {"ice cream van", "ice cream@0+9=ice_cream/n | van@10+3"},
      // numbers and punctuation have no lemma
      {"3 dogs.", "3@0+1 | dogs@2+4=dog/n | .@6+1"},
      // words the lexicon lists with an apostrophe or hyphens
      {"o'clock", "o'clock@0+7=o'clock/n"},
      {"Mother-in-law", "Mother-in-law@0+13=mother-in-law/n"},
      // an unknown word: a clitic comes off (ASCII or typographic)
      {"dog's", "dog@0+3=dog/n | 's@3+2"},
      {"dog\xe2\x80\x99s", "dog@0+3=dog/n | \xe2\x80\x99s@3+4"},
      {"don't", "do@0+2=do/v | n't@2+3"},
      // hyphens read as the blanks of a collocation, else the parts apart
      {"e-mail", "e-mail@0+6=e_mail/n"},
      {"dog-cat", "dog@0+3=dog/n | -@3+1 | cat@4+3=cat/n"},
      {"state-of-the-art",
       "state@0+5=state/n | -@5+1 | of@6+2 | -@8+1 | "
       "the@9+3 | -@12+1 | art@13+3=art/n"},
      {"zzz", "zzz@0+3"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(show(qx::lemmatize(lex, c.text)), c.expected) << c.text;
  }
}

TEST(Lemmatizer, WindowLengthLimitsCollocations) {
  const ToyLexicon lex;
  qx::LemmatizerOptions two;
  two.max_collocation_words = 2;
  EXPECT_EQ(show(qx::lemmatize(lex, "ice cream cone", two)),
            "ice cream@0+9=ice_cream/n | cone@10+4=cone/n");
  qx::LemmatizerOptions off;
  off.max_collocation_words = 1;
  EXPECT_EQ(show(qx::lemmatize(lex, "ice cream", off)),
            "ice@0+3=ice/n | cream@4+5=cream/n");
}

TEST(Lemmatizer, StreamsTheSameTokensAsTheWholeText) {
  const ToyLexicon lex;
  std::string text;
  for (int i = 0; i < 50; ++i)
    text +=
        "The dog's ice cream cones, looked up; e-mail \xe2\x80\x9cmice\xe2"
        "\x80\x9d 3.5 look after hot dogs\n";
  const std::string whole = show(qx::lemmatize(lex, text));
  for (std::size_t chunk : {1, 2, 5, 64}) {
    std::vector<LemmaToken> out;
    qx::Lemmatizer lem(lex, [&](const LemmaToken &t) { out.push_back(t); });
    for (std::size_t i = 0; i < text.size(); i += chunk)
      lem.feed(std::string_view(text).substr(i, chunk));
    lem.finish();
    EXPECT_EQ(show(out), whole) << "chunk " << chunk;
  }
  // Tokens come out while the input streams: after a line only what the
  // look-ahead may still extend is held back.
  std::size_t seen = 0;
  qx::Lemmatizer lem(lex, [&](const LemmaToken &) { ++seen; });
  lem.feed("zzz yyy. ice cream xxx ");
  EXPECT_EQ(seen, 5u);  // zzz yyy . "ice cream" xxx: xxx begins nothing
  lem.feed("ice ");
  EXPECT_EQ(seen, 5u);  // "ice" may begin "ice cream"
  lem.finish();
  EXPECT_EQ(seen, 6u);
}

TEST(Lemmatizer, TakesTokensInsteadOfText) {
  const ToyLexicon lex;
  std::vector<LemmaToken> out;
  qx::Lemmatizer lem(lex, [&](const LemmaToken &t) { out.push_back(t); });
  lem.push({qx::TokenKind::kWord, "Look", 0});
  lem.push({qx::TokenKind::kWord, "after", 1});
  lem.push({qx::TokenKind::kPunctuation, "!", 2});
  lem.push({qx::TokenKind::kWord, "mice", 3});
  lem.finish();
  EXPECT_EQ(show(out),
            "Look after@0+6=look_after/v | !@2+1 | mice@3+4=mouse/n");
}

TEST(Lemmatizer, WordsThatBeginNothingCostOneLookupPerPartOfSpeech) {
  const ToyLexicon lex;
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "dog cat ";
  qx::lemmatize(lex, text);
  EXPECT_EQ(lex.lookups, 2000 * 4);
}

// Random texts of words the lexicon knows, glued by blanks, joiners and
// punctuation: tokens come in order, never overlap, cover what they say,
// and do not depend on the chunking.
TEST(Lemmatizer, TokensCoverTheInputInOrderWhateverTheText) {
  const ToyLexicon lex;
  const char *pieces[] = {
      "ice", "cream", "cone",  "dog",      "look", "up",
      "saw", "e",     "mail",  " ",        " ",    "\n",
      "-",   "'",     "'s",    "n't",      ",",    "\xe2\x80\x99",
      "3",   ".",     "state", "\xc3\xa9", "after"};
  std::mt19937 rng(12262026);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int n = 1 + static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) text += pieces[rng() % std::size(pieces)];
    const std::vector<LemmaToken> whole = qx::lemmatize(lex, text);
    std::uint64_t at = 0;
    for (const LemmaToken &t : whole) {
      ASSERT_GE(t.offset, at) << text;
      ASSERT_LE(t.offset + t.length, text.size()) << text;
      if (t.text.find(' ') == std::string::npos) {
        EXPECT_EQ(text.substr(t.offset, t.length), t.text) << text;
      }
      at = t.offset + t.length;
    }
    std::vector<LemmaToken> streamed;
    qx::Lemmatizer lem(lex,
                       [&](const LemmaToken &t) { streamed.push_back(t); });
    const std::size_t chunk = 1 + rng() % 5;
    for (std::size_t i = 0; i < text.size(); i += chunk)
      lem.feed(std::string_view(text).substr(i, chunk));
    lem.finish();
    EXPECT_EQ(show(streamed), show(whole)) << text;
  }
}

}  // namespace
