// English spelling rules for regular inflected forms, and the flags of the
// forms: field that steer them (docs/lexicon-format.md, "Inflected forms").
#include "inflect.h"

#include <algorithm>

namespace qxdb {
namespace {

// Builds regular forms by suffix rules on the letters a to z. A lemma is split into the word that
// inflects and the text around it; the plural, third-person or suffix rules spell that word, and
// the surrounding text is put back. Consonant doubling rests on a vowel map, a syllable count and
// a short list of stressed endings, unless a flag decides it. Flags are parsed one at a time,
// compared, and only then merged. Nothing is kept between calls.
bool vowel(char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}
bool letter(char c) { return c >= 'a' && c <= 'z'; }
// The size test must come first, because the unsigned subtraction would wrap for a short w.
bool ends(std::string_view w, std::string_view e) {
  return w.size() >= e.size() && w.substr(w.size() - e.size()) == e;
}

// Vowel letters of w, position by position: 'u' after 'q' is a consonant,
// 'y' is a vowel after a consonant.
std::vector<bool> vowel_map(std::string_view w) {
  // Filled from left to right because 'y' looks at the entry before it: in "buy" the 'u' makes the
  // 'y' a consonant, in "try" the 'r' makes it a vowel.
  std::vector<bool> v(w.size());
  for (size_t i = 0; i < w.size(); ++i) {
    char c = w[i];
    if (c == 'u' && i > 0 && w[i - 1] == 'q')
      v[i] = false;
    else if (c == 'y')
      v[i] = i > 0 && !v[i - 1];
    else
      v[i] = vowel(c);
  }
  return v;
}

// Counts runs of vowels. "hope" has two runs and loses one for its silent e, giving 1; "agree"
// keeps 2 because a vowel stands before its last e; "the" keeps its only one.
int syllables(std::string_view w) {
  std::vector<bool> v = vowel_map(w);
  int n = 0;
  for (size_t i = 0; i < w.size(); ++i)
    if (v[i] && (i == 0 || !v[i - 1])) ++n;
  // A final silent e after a consonant (make, hope) adds none.
  if (n > 1 && ends(w, "e") && w.size() >= 2 && !v[w.size() - 2]) --n;
  return n;
}

// One-syllable word ending in consonant, single vowel, consonant (stop,
// big, quit), the final consonant not w, x or y: doubles it by default.
bool cvc(std::string_view w) {
  if (w.size() < 2 || syllables(w) != 1) return false;
  std::vector<bool> v = vowel_map(w);
  size_t n = w.size();
  char last = w[n - 1];
  // A final 'y' can count as a consonant in the map (play), so it needs its own test.
  if (v[n - 1] || last == 'w' || last == 'x' || last == 'y') return false;
  if (!v[n - 2]) return false;
  // "quit" passes because its 'u' is mapped as a consonant; "need" fails on its second vowel; a
  // two-letter word such as "up" has nothing further to check.
  return n == 2 || !v[n - 3];
}

// Longer words whose last syllable is stressed, known by their ending:
// refer, transfer (not offer, suffer), occur, omit, commit, admit (not
// limit, vomit), compel, control, regret, forbid.
bool stress_final(std::string_view w) {
  size_t n = w.size();
  // Keeps the index n - 4 below in range.
  if (n < 4) return false;
  char before = w[n - 4];  // the word's first letter when n is 4 (omit, emit)
  if (ends(w, "fer")) return before != 'f';
  // "admit" passes on its 'd' and "remit" on its 'e', while "limit" and "vomit" have another vowel
  // there and fail.
  if (ends(w, "mit")) return n == 4 || !vowel(before) || before == 'e';
  return ends(w, "cur") || ends(w, "pel") || ends(w, "trol") ||
         ends(w, "gret") || ends(w, "bid");
}

// A stated flag overrides the spelling rule. kBoth counts as doubling here, so a caller that wants
// both spellings must test for it first, as stems does.
bool doubles(std::string_view w, const FormFlags &f) {
  switch (f.doubling) {
    case FormFlags::kDouble:
    case FormFlags::kBoth:
      return true;
    case FormFlags::kSingle:
      return false;
    default:
      return cvc(w) || (syllables(w) > 1 && stress_final(w));
  }
}

bool consonant_y(std::string_view w) {
  return w.size() >= 2 && w.back() == 'y' && !vowel(w[w.size() - 2]);
}
bool sibilant(std::string_view w) {
  return ends(w, "s") || ends(w, "x") || ends(w, "z") || ends(w, "ch") ||
         ends(w, "sh");
}
// n must not exceed the size of w; callers make sure by testing the ending first.
std::string chop(std::string_view w, size_t n) {
  return std::string(w.substr(0, w.size() - n));
}
std::string doubled(std::string_view w) { return std::string(w) + w.back(); }

std::vector<std::string> plurals(std::string_view w, const FormFlags &f) {
  if (f.uncountable) return {};
  if (f.ves && ends(w, "fe")) return {chop(w, 2) + "ves"};
  if (f.ves && ends(w, "f")) return {chop(w, 1) + "ves"};
  // Only a stated kDouble doubles here, never the default rule: "bus" gives "buses", while "quiz"
  // flagged double gives "quizzes".
  if (sibilant(w))
    return {(f.doubling == FormFlags::kDouble ? doubled(w) : std::string(w)) +
            "es"};
  if (consonant_y(w)) return {chop(w, 1) + "ies"};
  if (f.oes && ends(w, "o")) return {std::string(w) + "es"};
  return {std::string(w) + "s"};
}

std::string third(std::string_view w) {
  if (sibilant(w)) return std::string(w) + "es";
  if (consonant_y(w)) return chop(w, 1) + "ies";
  // "veto" has a consonant before the 'o' and gives "vetoes"; "radio" has a vowel there and gives
  // "radios".
  if (ends(w, "o") && w.size() >= 2 && !vowel(w[w.size() - 2]))
    return std::string(w) + "es";  // goes, vetoes
  return std::string(w) + "s";
}

// The stem that -ed, -ing, -er, -est attach to after a consonant: doubled,
// plain, or both (British and American spellings).
std::vector<std::string> stems(std::string_view w, const FormFlags &f) {
  if (f.doubling == FormFlags::kBoth) return {std::string(w), doubled(w)};
  if (doubles(w, f)) return {doubled(w)};
  return {std::string(w)};
}

// A suffix starting with 'e' or 'i' (-ed, -ing, -er, -est) on w.
std::vector<std::string> suffixed(std::string_view w, std::string_view suf,
                                  const FormFlags &f, bool verb) {
  bool ing = suf == "ing";
  if (ends(w, "e")) {
    // "die" gives "dying". The next test keeps the e in "seeing", "dyeing" and the two-letter
    // "being"; other words drop it, as "make" does in "making".
    if (ing && ends(w, "ie")) return {chop(w, 2) + "ying"};
    if (ing &&
        (ends(w, "ee") || ends(w, "ye") || ends(w, "oe") || w.size() < 3))
      return {std::string(w) + "ing"};
    // Dropping the e before a suffix that brings its own also suits "agree": "agre" plus "ed" is
    // "agreed".
    return {chop(w, 1) + std::string(suf)};
  }
  // "carry" gives "carried", but -ing keeps the y: "carrying".
  if (consonant_y(w) && !ing) return {chop(w, 1) + "i" + std::string(suf)};
  if (verb && ends(w, "ic") && syllables(w) > 1)
    return {std::string(w) + "k" + std::string(suf)};  // panicked
  std::vector<std::string> out;
  // One result per stem, so a word flagged both yields two spellings of the same form.
  for (const std::string &s : stems(w, f)) out.push_back(s + std::string(suf));
  return out;
}

bool plain_lemma(std::string_view lemma) {
  if (lemma.empty()) return false;
  for (char c : lemma)
    if (!letter(c) && c != '_' && c != '-' && c != '\'') return false;
  return true;
}

}  // namespace

std::pair<size_t, size_t> head_span(std::string_view lemma, int pos) {
  if (lemma.find_first_of("_-") == std::string_view::npos)
    return {0, lemma.size()};
  // A verb's span ends at the first '_' and keeps its hyphens; min turns a failed find into the
  // end of the lemma.
  if (pos == 2) return {0, std::min(lemma.find('_'), lemma.size())};
  std::vector<std::pair<size_t, size_t>> words;
  size_t start = 0;
  // Runs one step past the end so that the last piece is closed too; words is therefore never
  // empty.
  for (size_t i = 0; i <= lemma.size(); ++i)
    if (i == lemma.size() || lemma[i] == '_' || lemma[i] == '-') {
      words.emplace_back(start, i);
      start = i + 1;
    }
  static constexpr std::string_view kLinks[] = {"of",  "in", "at",   "on",
                                                "for", "to", "from", "with"};
  // A link counts only with a word on each side: "mother-in-law" has "in" at index 1 and yields
  // "mother", while "break-in" has no inner piece and yields its last one.
  for (size_t i = 1; i + 1 < words.size(); ++i) {
    std::string_view w =
        lemma.substr(words[i].first, words[i].second - words[i].first);
    for (std::string_view l : kLinks)
      if (w == l) return words[i - 1];
  }
  return words.back();
}

void fill_slot(std::string_view form, int pos, Slots &slots) {
  switch (pos) {
    case 1:
      slots.plural = true;
      break;
    case 2:
      // Whatever ends in neither "ing" nor a single "s" is taken as a past form, so "got" and
      // "gotten" fill the same slot.
      if (ends(form, "ing"))
        slots.ing = true;
      else if (ends(form, "s") && !ends(form, "ss"))
        slots.third = true;
      else
        slots.past = true;
      break;
    default:
      if (ends(form, "st"))
        slots.superlative = true;
      else
        slots.comparative = true;
  }
}

bool apply_flag(std::string_view flag, FormFlags &f, std::string &conflict) {
  // A contradiction is only noted in conflict: the later value is still stored and apply_flag
  // still returns true, so callers must look at both results.
  auto doubling = [&](FormFlags::Doubling d) {
    if (f.doubling != FormFlags::kRule && f.doubling != d)
      conflict = "doubling stated twice, differently";
    f.doubling = d;
  };
  if (flag == "double")
    doubling(FormFlags::kDouble);
  else if (flag == "single")
    doubling(FormFlags::kSingle);
  else if (flag == "both")
    doubling(FormFlags::kBoth);
  else if (flag == "ves")
    f.ves = true;
  else if (flag == "oes")
    f.oes = true;
  else if (flag == "uncountable")
    f.uncountable = true;
  else if (flag == "no-ed")
    f.no_ed = true;
  else if (flag == "gradable")
    f.gradable = true;
  else
    return false;
  // Tested after each flag, so the order in which the flags are written does not matter.
  if (f.uncountable && (f.ves || f.oes))
    conflict = "an uncountable noun has no plural to spell";
  return true;
}

bool flags_conflict(const FormFlags &a, const FormFlags &b) {
  // kRule means that nothing was stated, so it conflicts with no value.
  if (a.doubling != FormFlags::kRule && b.doubling != FormFlags::kRule &&
      a.doubling != b.doubling)
    return true;
  return ((a.uncountable && (b.ves || b.oes)) ||
          (b.uncountable && (a.ves || a.oes)));
}

void merge_flags(FormFlags &a, const FormFlags &b) {
  if (b.doubling != FormFlags::kRule) a.doubling = b.doubling;
  a.ves |= b.ves;
  a.oes |= b.oes;
  a.uncountable |= b.uncountable;
  a.no_ed |= b.no_ed;
  a.gradable |= b.gradable;
}

std::vector<std::string> regular_forms(std::string_view lemma, int pos,
                                       const FormFlags &f, const Slots &skip) {
  if (!plain_lemma(lemma)) return {};
  auto [b, e] = head_span(lemma, pos);
  // In "re-enter" the span starts after the hyphen, so "enter" is inflected and "re-" is put back
  // in front.
  if (pos == 2)  // a hyphenated verb takes the ending on its last piece
    if (size_t h = lemma.substr(0, e).rfind('-'); h != std::string::npos)
      b = h + 1;
  std::string_view w = lemma.substr(b, e - b);
  // Single letters, empty pieces and words ending in an apostrophe get no forms.
  if (w.size() < 2 || !letter(w.back())) return {};
  std::string before(lemma.substr(0, b)), after(lemma.substr(e));

  std::vector<std::string> words;
  auto add = [&](const std::vector<std::string> &v) {
    words.insert(words.end(), v.begin(), v.end());
  };
  if (pos == 1) {
    if (!skip.plural) add(plurals(w, f));
  } else if (pos == 2) {
    if (!skip.third) words.push_back(third(w));
    if (!skip.past && !f.no_ed) add(suffixed(w, "ed", f, true));
    if (!skip.ing) add(suffixed(w, "ing", f, true));
  } else if (f.gradable && b == 0 && e == lemma.size()) {
    if (!skip.comparative) add(suffixed(w, "er", f, false));
    if (!skip.superlative) add(suffixed(w, "est", f, false));
  }
  std::vector<std::string> out;
  for (const std::string &x : words) {
    std::string form = before + x + after;
    if (form != lemma) out.push_back(std::move(form));
  }
  return out;
}

}  // namespace qxdb
