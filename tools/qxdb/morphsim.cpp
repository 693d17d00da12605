// The model of the library's base-form search; each function follows the
// library function of the same name step by step (lib/morph.cpp,
// lib/morph_colloc.cpp), with the index reduced to a set of written forms.
#include "morphsim.h"

#include <string_view>

namespace qxdb {
namespace {

// Reduces inflected forms to base forms, by exception lines first and then by ending rules whose
// result must be a defined word. morphstr takes a whole written form: it normalises it, tries it
// as one unit, hands verb phrases with a preposition to morphprep, and otherwise reduces it piece
// by piece through morphword. The queries change nothing, so the sets of defined words and
// exceptions must be filled beforehand.
struct Rule {
  std::string_view ending, replacement;
};
// Nouns use 0-5, verbs 6-13, adjectives 14-17, as the library orders them.
constexpr Rule kRules[] = {
    {"s", ""},      {"ses", "s"}, {"xes", "x"}, {"zes", "z"}, {"ches", "ch"},
    {"shes", "sh"}, {"s", ""},    {"ies", "y"}, {"es", "e"},  {"es", ""},
    {"ed", "e"},    {"ed", ""},   {"ing", "e"}, {"ing", ""},  {"er", ""},
    {"est", ""},    {"er", "e"},  {"est", "e"},
};
// Indexed by part of speech, as kCount is: verbs (2) start at rule 6 and have 8 rules, hence 6 to
// 13. Part of speech 4 has none and relies on exceptions alone.
constexpr int kFirst[] = {0, 0, 6, 14, 0};
constexpr int kCount[] = {0, 6, 8, 4, 0};
constexpr size_t kWordBuf = 256;
constexpr std::string_view kPrepositions[] = {
    "to",   "at",   "of",   "on",   "off", "in",    "out",     "up",
    "down", "from", "with", "into", "for", "about", "between",
};

// strend: the ending must be shorter than the word.
bool strend(std::string_view w, std::string_view e) {
  return e.size() < w.size() && w.substr(w.size() - e.size()) == e;
}

// Hands the word back unchanged when the rule does not fit; morphprep takes that as the sign to
// skip the rule.
std::string wordbase(const std::string &w, int rule) {
  const Rule &r = kRules[rule];
  if (!strend(w, r.ending)) return w;
  return w.substr(0, w.size() - r.ending.size()) + std::string(r.replacement);
}

// A run of separators counts as one boundary, so "ice__cream" is 2 words; an empty string is 1.
int count_words(std::string_view s) {
  int n = 1;
  for (size_t i = 0; i < s.size();) {
    auto sep = [](char c) { return c == ' ' || c == '_'; };
    if (sep(s[i])) {
      ++n;
      while (i < s.size() && sep(s[i])) ++i;
    } else {
      ++i;
    }
  }
  return n;
}

bool plain_word(std::string_view w) {
  for (char c : w)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          (c >= '0' && c <= '9')))
      return false;
  return true;
}

}  // namespace

// An entry with an empty list counts as no entry, so callers may take front() of a non-null
// result.
const std::vector<std::string> *MorphModel::exc(const std::string &w,
                                                int pos) const {
  auto it = exceptions[pos].find(w);
  return it == exceptions[pos].end() || it->second.empty() ? nullptr
                                                           : &it->second;
}

std::optional<std::string> MorphModel::morphword(const std::string &word,
                                                 int pos) const {
  if (pos < 1 || pos > 4 || word.size() >= kWordBuf) return std::nullopt;
  // An exception wins over the rules, and its base is returned without asking whether it is
  // defined.
  if (const auto *b = exc(word, pos)) return b->front();
  if (pos == 4) return std::nullopt;
  std::string work = word, ending;
  // For nouns "ful" is set aside and put back at the end: "spoonsful" becomes "spoons", the first
  // rule gives "spoon", and if that is defined the result is "spoonful". Other words in "ss", and
  // those under three bytes, are not reduced.
  if (pos == 1) {
    if (strend(word, "ful")) {
      work = word.substr(0, word.size() - 3);
      ending = "ful";
    } else if (strend(word, "ss") || word.size() < 3) {
      return std::nullopt;
    }
  }
  std::string base;
  // Order matters, as the first defined result wins. For "boxes", "s" yields "boxe", which is
  // normally undefined; "ses" does not fit, and "xes" yields "box".
  for (int r = kFirst[pos]; r < kFirst[pos] + kCount[pos]; ++r) {
    const Rule &rule = kRules[r];
    if (!strend(work, rule.ending)) continue;  // wordbase leaves it as it is
    base.assign(work, 0, work.size() - rule.ending.size());
    base += rule.replacement;
    if (base != work && is_defined(base, pos)) return base + ending;
  }
  return std::nullopt;
}

// Reduces the verb before the first '_' and, with two or more underscores, also the last word as a
// noun. "takes_into_accounts" gives the base "take", which is tried as "take_into_accounts" and
// then as "take_into_account".
std::optional<std::string> MorphModel::morphprep(const std::string &s) const {
  size_t first = s.find('_');
  if (first == std::string::npos) return std::nullopt;
  size_t last = s.rfind('_');
  std::string verb = s.substr(0, first), rest = s.substr(first);
  std::optional<std::string> changed_end;
  if (first != last) {
    if (auto base = morphword(s.substr(last + 1), 1))
      changed_end = s.substr(first, last + 1 - first) + *base;
  }
  if (!plain_word(verb)) return std::nullopt;
  auto try_base = [&](const std::string &base) -> std::optional<std::string> {
    if (is_defined(base + rest, 2)) return base + rest;
    if (changed_end && is_defined(base + *changed_end, 2))
      return base + *changed_end;
    return std::nullopt;
  };
  if (const auto *b = exc(verb, 2); b && b->front() != verb)
    if (auto r = try_base(b->front())) return r;
  for (int r = kFirst[2]; r < kFirst[2] + kCount[2]; ++r) {
    std::string base = wordbase(verb, r);
    if (base != verb)
      if (auto got = try_base(base)) return got;
  }
  // Last resort: the verb stays and just the noun end is changed, returned without a lookup in the
  // defined words.
  if (changed_end && verb + *changed_end != s) return verb + *changed_end;
  return std::nullopt;
}

std::vector<std::string> MorphModel::morphstr(const std::string &orig,
                                              int pos) const {
  if (pos == 5) pos = 3;
  if (pos < 1 || pos > 4 || orig.size() >= kWordBuf) return {};
  std::string str;
  // Text from '(' on is dropped, blanks become '_' and ASCII capitals become small: "Ice Cream(p)"
  // is searched as "ice_cream".
  for (char c : orig) {
    if (c == '(') break;
    str.push_back(c == ' '                 ? '_'
                  : (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a')
                                           : c);
  }
  int words = count_words(str);  // as cntwords(str, '_'): '_' and blanks
  // The one path that can return several bases. A line whose first base is the form itself does
  // not stop the search.
  if (const auto *b = exc(str, pos); b && b->front() != str) return *b;
  if (pos != 2) {
    if (auto b = morphword(str, pos); b && *b != str) return {*b};
    // One word: the word-by-word pass would ask morphword again.
    if (words == 1 && str.find('-') == std::string::npos) return {};
  }
  if (pos == 2 && words > 1) {
    size_t at = 0;
    for (int w = 2; w <= words; ++w) {
      at = str.find('_', at);
      if (at == std::string::npos) break;
      // `++at` steps past the '_', so rest starts at word w and the next find looks beyond it. The
      // test after the prefix keeps "in" from matching "inside".
      std::string_view rest = std::string_view(str).substr(++at);
      for (std::string_view p : kPrepositions)
        if (rest.substr(0, p.size()) == p &&
            (rest.size() == p.size() || rest[p.size()] == '_')) {
          // Once a preposition is found, morphprep decides: its failure means no base, not a try
          // word by word.
          if (auto r = morphprep(str)) return {*r};
          return {};
        }
    }
  }
  // Word by word, split at '_' and '-', each separator kept.
  std::string joined;
  size_t start = 0;
  // Runs one step past the end so that the last piece is reduced too. "sisters-in-law" becomes
  // "sister", "in" and "law", as the last two have no base, and the joined "sister-in-law" counts
  // only if defined.
  for (size_t i = 0; i <= str.size(); ++i) {
    if (i < str.size() && str[i] != '_' && str[i] != '-') continue;
    std::string w = str.substr(start, i - start);
    auto base = morphword(w, pos);
    joined += base ? *base : w;
    if (i < str.size()) joined.push_back(str[i]);
    start = i + 1;
  }
  if (joined.size() >= kWordBuf) return {};
  std::vector<std::string> out;
  if (joined != str && is_defined(joined, pos)) out.push_back(joined);
  return out;
}

}  // namespace qxdb
