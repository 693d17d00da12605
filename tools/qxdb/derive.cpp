// Derived inflections: collects what the source states about each lemma's
// forms, derives the regular forms and writes the exception lines that the
// model of the library's base-form search says are needed.
#include "derive.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "inflect.h"
#include "morphsim.h"

namespace qxdb {
namespace {

// Works in two stages. One pass over the synsets builds a table per part of speech, keyed by
// folded lemma, with the merged flags of each lemma, and fills the model's defined lemmas. Then
// each part of speech is taken in turn: the hand-written exceptions seed the model, the forms of
// each common lemma are gathered in a map from form to lemmas, and the model is asked to reduce
// each form that has no hand-written line. Where its answer lacks a lemma a line is added, to the
// model as well, because later forms are judged against it.
constexpr size_t kMaxWord = 255;

struct LemmaInfo {
  Loc loc;              // first words: line naming the lemma
  bool common = false;  // written in lower case at least once
  FormFlags flags;
  // Where the first accepted statement stands; a later contradiction is reported against this
  // line.
  Loc flags_loc;
  bool stated = false;
};

bool has_upper(const std::string &s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::string where(const Loc &l) {
  return strf("%s:%d", l.file ? l.file->c_str() : "?", l.line);
}

// The flags of one forms: field, checked against the part of speech.
bool read_flags(const SrcForms &f, int pos, FormFlags &out, Diagnostics &diag) {
  // An error does not end the loop, so the remaining flags are still checked; a false result makes
  // the caller drop the whole field.
  bool ok = true;
  for (const std::string &flag : f.flags) {
    std::string conflict;
    if (!apply_flag(flag, out, conflict)) {
      diag.error(f.loc, "unknown forms flag '" + flag + "'");
      ok = false;
      continue;
    }
    if (!conflict.empty()) {
      diag.error(f.loc, "forms: " + conflict);
      ok = false;
    }
    // The doubling flags (double, single, both) have no test here and are accepted for each part
    // of speech.
    bool noun_only = flag == "ves" || flag == "oes" || flag == "uncountable";
    if ((noun_only && pos != kNoun) || (flag == "no-ed" && pos != kVerb) ||
        (flag == "gradable" && pos != kAdj && pos != kAdv)) {
      diag.error(f.loc, "forms flag '" + flag + "' does not apply to a " +
                            std::string(pos == kNoun   ? "noun"
                                        : pos == kVerb ? "verb"
                                        : pos == kAdj  ? "adjective"
                                                       : "adverb"));
      ok = false;
    }
  }
  return ok;
}

// Pointers to the members of Slots, so that two sets of slots can be combined in one loop; a new
// slot must be added here too.
constexpr bool Slots::*kSlotMembers[] = {
    &Slots::plural, &Slots::third,       &Slots::past,
    &Slots::ing,    &Slots::comparative, &Slots::superlative};

Slots slot_of(const std::unordered_map<std::string, Slots> &slots,
              const std::string &w) {
  auto it = slots.find(w);
  return it == slots.end() ? Slots{} : it->second;
}

bool single_word(const std::string &s) {
  return s.find_first_of("_-") == std::string::npos;
}

}  // namespace

Derivation derive_inflections(Lexicon &lex, Diagnostics &diag,
                              bool keep_forms) {
  Derivation out;
  std::array<std::unordered_map<std::string, LemmaInfo>, 5> lemmas;
  MorphModel model;
  std::array<size_t, 5> words{};
  // An upper bound for the tables, since a lemma found in several synsets is counted each time.
  for (const SrcSynset &s : lex.synsets) words[s.pos] += s.words.size();
  for (int p = 1; p <= 4; ++p) {
    lemmas[p].reserve(words[p]);
    model.defined[p].reserve(words[p]);
  }

  for (const SrcSynset &s : lex.synsets) {
    auto &table = lemmas[s.pos];
    for (const SrcWord &w : s.words) {
      std::string key = fold(w.lemma);
      model.defined[s.pos].insert(key);
      LemmaInfo &info = table[key];
      // Synsets that share a lemma share this entry: the first one gives the location, and a
      // single lower-case spelling in any of them makes the lemma common.
      if (!info.loc.file) info.loc = s.words_loc;
      if (!has_upper(w.lemma)) info.common = true;
    }
    for (const SrcForms &f : s.forms) {
      FormFlags flags;
      if (!read_flags(f, s.pos, flags, diag)) continue;
      std::vector<std::string> targets;
      // A forms: field without a word applies to all words of the synset.
      for (const SrcWord &w : s.words)
        if (f.word.empty() || fold(f.word) == fold(w.lemma))
          targets.push_back(fold(w.lemma));
      if (targets.empty()) {
        diag.error(f.loc, "forms: '" + f.word + "' is not a word of synset '" +
                              s.name + "'");
        continue;
      }
      for (const std::string &t : targets) {
        LemmaInfo &info = table[t];
        // The table spans all synsets of the part of speech, so statements in different synsets
        // are compared too. On a contradiction the earlier flags stand and this statement is left
        // out for that lemma.
        if (info.stated && flags_conflict(info.flags, flags)) {
          diag.error(f.loc, "forms of '" + t + "' contradict those stated at " +
                                where(info.flags_loc));
          continue;
        }
        if (!info.stated) info.flags_loc = f.loc;
        info.stated = true;
        merge_flags(info.flags, flags);
      }
    }
  }

  for (int p = 1; p <= 4; ++p) {
    std::vector<SrcException> &hand = lex.exceptions[p];
    std::unordered_map<std::string, size_t> hand_at;
    std::unordered_map<std::string, Slots> slots;
    std::unordered_map<std::string, std::vector<std::string>> irregular;
    for (size_t i = 0; i < hand.size(); ++i) {
      // An index and not a pointer, because hand grows below and may move its elements.
      hand_at[hand[i].form] = i;
      model.exceptions[p][hand[i].form] = hand[i].bases;
      for (const std::string &b : hand[i].bases) {
        Slots &sl = slots[b];
        fill_slot(hand[i].form, p, sl);
        // The hand list is the authority on an irregular verb's past: one
        // that lists none has its lemma as past (cut, put, set).
        if (p == kVerb) sl.past = true;
        irregular[b].push_back(hand[i].form);
        if (keep_forms)
          out.forms.push_back(FormOfLemma{hand[i].form, b, p, hand[i].loc});
      }
    }

    // form -> lemmas deriving it, in lemma order
    std::unordered_map<std::string, std::vector<const std::string *>> wanted;
    // Hash tables for speed, walked in sorted order for a deterministic
    // result.
    std::vector<const std::string *> order;
    for (const auto &kv : lemmas[p]) order.push_back(&kv.first);
    std::sort(
        order.begin(), order.end(),
        [](const std::string *a, const std::string *b) { return *a < *b; });
    for (const std::string *lp : order) {
      const std::string &lemma = *lp;  // the key, so &lemma is stable
      const LemmaInfo &info = lemmas[p].at(lemma);
      if (!info.common) continue;  // names have no regular forms
      // A collocation takes the irregular forms of its head word
      // (got_up from got) and leaves the slots they fill.
      Slots skip = slot_of(slots, lemma);
      std::vector<std::string> forms;
      // For the verb get_up the head is "get": its listed form "got" yields "got_up", and the past
      // slot it fills keeps a regular past from being derived as well.
      if (!single_word(lemma) && p <= kVerb) {
        auto [b, e] = head_span(lemma, p);
        std::string head = lemma.substr(b, e - b);
        Slots hs = slot_of(slots, head);
        for (bool Slots::*m : kSlotMembers) skip.*m = skip.*m || hs.*m;
        auto ir = irregular.find(head);
        // When the head is the whole lemma, as in a hyphenated verb without '_', its irregular
        // forms are already in the hand-written list.
        if (head != lemma && ir != irregular.end())
          for (const std::string &h : ir->second)
            forms.push_back(lemma.substr(0, b) + h + lemma.substr(e));
      }
      for (std::string &f : regular_forms(lemma, p, info.flags, skip))
        forms.push_back(std::move(f));
      for (std::string &f : forms) {
        if (f.empty() || f.size() > kMaxWord) {
          out.skipped.emplace_back(
              info.loc, strf("derived form of '%s' is %zu bytes long; skipped",
                             lemma.c_str(), f.size()));
          continue;
        }
        // Comparing addresses is enough to find duplicates, as each lemma is one key of the table.
        auto &v = wanted[f];
        if (std::find(v.begin(), v.end(), &lemma) == v.end())
          v.push_back(&lemma);
        if (keep_forms) out.forms.push_back(FormOfLemma{f, lemma, p, info.loc});
      }
    }

    // Single words first: a collocation is reduced word by word through
    // the lines of its single words.
    std::vector<const std::string *> forms_in_order;
    for (const auto &kv : wanted) forms_in_order.push_back(&kv.first);
    std::sort(
        forms_in_order.begin(), forms_in_order.end(),
        [](const std::string *a, const std::string *b) { return *a < *b; });
    for (int pass = 0; pass < 2; ++pass)
      for (const std::string *fp : forms_in_order) {
        const std::string &form = *fp;
        const std::vector<const std::string *> &ls = wanted.at(form);
        if (single_word(form) != (pass == 0)) continue;
        if (auto h = hand_at.find(form); h != hand_at.end()) {
          // Missing lemmas go after the hand-written bases, so those keep their order. This edits
          // lex.exceptions itself, and the model gets the longer line too.
          std::vector<std::string> &bases = hand[h->second].bases;
          for (const std::string *l : ls)
            if (std::find(bases.begin(), bases.end(), *l) == bases.end()) {
              bases.push_back(*l);
              ++out.bases_added;
            }
          model.exceptions[p][form] = bases;
          continue;
        }
        // What the model finds with the lines known so far. A form it already reduces to all its
        // lemmas needs no line; otherwise the new line holds the bases found, followed by the
        // missing lemmas.
        std::vector<std::string> bases = model.morphstr(form, p);
        bool missing = false;
        for (const std::string *l : ls)
          if (std::find(bases.begin(), bases.end(), *l) == bases.end()) {
            bases.push_back(*l);
            missing = true;
          }
        if (!missing) continue;
        model.exceptions[p][form] = bases;
        // The list in wanted is never empty, and its first lemma is the lowest in sort order, so
        // the location does not depend on hash order. Each form is visited once, so hand_at needs
        // no entry for the new line.
        hand.push_back(SrcException{form, bases, lemmas[p][*ls[0]].loc});
        ++out.lines_added;
      }
  }
  return out;
}

}  // namespace qxdb
