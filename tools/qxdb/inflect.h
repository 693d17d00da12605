// English spelling rules for the regular inflected forms of a lemma (noun
// plurals; verb -s, -ed, -ing; comparatives and superlatives), steered by
// what the source states about the word (the forms: field, see
// docs/lexicon-format.md). Pure functions on written forms.
#ifndef QXDB_INFLECT_H
#define QXDB_INFLECT_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qxdb {

// What the source says about one lemma's forms in one part of speech.
struct FormFlags {
  enum Doubling { kRule, kDouble, kSingle, kBoth };
  Doubling doubling = kRule;  // kRule: one-syllable words ending in CVC
  bool ves = false;           // knife -> knives, leaf -> leaves
  bool oes = false;           // potato -> potatoes, hero -> heroes
  bool uncountable = false;   // no plural
  bool no_ed = false;         // verb without -ed forms
  bool gradable = false;      // adjective or adverb with -er and -est
};

// The slots of a lemma already filled by a hand-written irregular form:
// no regular form is derived for them.
struct Slots {
  bool plural = false, third = false, past = false, ing = false,
       comparative = false, superlative = false;
};

// The word of a lemma that takes the ending, as [begin, end): for nouns
// the word before a linking preposition (bodies_of_water, mothers-in-law)
// or else the last word; for verbs the first word (sets_up); adjectives
// and adverbs are inflected only when they are one word.
std::pair<size_t, size_t> head_span(std::string_view lemma, int pos);

// Which slot an irregular form of a lemma fills, judged by its ending
// (for the hand-written exception lists): sets that member of slots.
void fill_slot(std::string_view form, int pos, Slots &slots);

// Parses one flag of a forms: field into flags; false for an unknown flag.
// A flag that contradicts one already set is reported through conflict.
bool apply_flag(std::string_view flag, FormFlags &flags, std::string &conflict);
// Whether two statements about one lemma contradict each other.
bool flags_conflict(const FormFlags &a, const FormFlags &b);
// Merges b into a (after flags_conflict said they agree).
void merge_flags(FormFlags &a, const FormFlags &b);

// The regular inflected forms of lemma (written form: lower case, words
// joined by '_' or '-') in part of speech pos (1 noun .. 4 adverb). Forms
// equal to the lemma are left out; a lemma with characters other than
// a-z, '_', '-' and '\'' (a name, a number) has none.
std::vector<std::string> regular_forms(std::string_view lemma, int pos,
                                       const FormFlags &flags,
                                       const Slots &skip);

}  // namespace qxdb

#endif  // QXDB_INFLECT_H
