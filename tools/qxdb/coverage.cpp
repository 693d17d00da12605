// `qxdb coverage DICT_DIR`: how many words of word lists or of running text
// a database finds, measured with the library itself: a word counts when it
// is an index entry or reduces to one through morphstr. Rules for what is
// counted (function words, names): docs/qxdb-lint.md, "Coverage".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "commands.h"
#include "qx.h"

namespace qxdb {
namespace {

constexpr const char *kCoverageHelp =
    "usage: qxdb coverage DICT_DIR (--wordlist FILE | --text FILE)... "
    "[--missing]\n"
    "\n"
    "Prints, for each word list or text, the share of its words that the\n"
    "database in DICT_DIR finds: an index entry of any part of speech, or a\n"
    "word that the library's base-form search reduces to one.\n"
    "\n"
    "  --wordlist FILE  one word a line; lower-case alphabetic entries count,\n"
    "                   function words aside\n"
    "  --text FILE      running text; content tokens count, function words\n"
    "                   and names aside (a capitalised word not at the start\n"
    "                   of a sentence that the database lacks in lower case)\n"
    "  --missing        list the words not found after each figure\n";

// Words that a lexicon of content words does not hold; fixed, so that
// figures stay comparable between runs.
const std::set<std::string> kFunctionWords = {
    "a",         "about",      "above",      "after",      "again",
    "against",   "all",        "am",         "among",      "an",
    "and",       "any",        "are",        "as",         "at",
    "be",        "because",    "been",       "before",     "being",
    "below",     "between",    "both",       "but",        "by",
    "can",       "could",      "did",        "do",         "does",
    "doing",     "down",       "during",     "each",       "either",
    "every",     "few",        "for",        "from",       "had",
    "has",       "have",       "having",     "he",         "her",
    "here",      "hers",       "herself",    "him",        "himself",
    "his",       "how",        "i",          "if",         "in",
    "into",      "is",         "it",         "its",        "itself",
    "may",       "me",         "might",      "mine",       "more",
    "most",      "must",       "my",         "myself",     "neither",
    "no",        "nor",        "not",        "of",         "off",
    "on",        "once",       "only",       "or",         "other",
    "ought",     "our",        "ours",       "out",        "over",
    "own",       "same",       "shall",      "she",        "should",
    "so",        "some",       "such",       "than",       "that",
    "the",       "their",      "theirs",     "them",       "then",
    "there",     "these",      "they",       "this",       "those",
    "through",   "to",         "too",        "under",      "until",
    "up",        "upon",       "us",         "very",       "was",
    "we",        "were",       "what",       "when",       "where",
    "whether",   "which",      "while",      "who",        "whom",
    "whose",     "why",        "will",       "with",       "within",
    "without",   "would",      "you",        "your",       "yours",
    "yourself",  "yourselves", "ourselves",  "themselves", "whoever",
    "whatever",  "whichever",  "thus",       "hence",      "therefore",
    "although",  "though",     "unless",     "since",      "via",
    "per",       "towards",    "toward",     "onto",       "across",
    "along",     "around",     "behind",     "beside",     "besides",
    "beyond",    "despite",    "except",     "inside",     "near",
    "outside",   "throughout", "underneath", "unlike",     "versus",
    "whereas",   "anybody",    "anyone",     "anything",   "everybody",
    "everyone",  "everything", "nobody",     "somebody",   "someone",
    "something", "oneself",    "thee",       "thy",        "cannot",
    "whilst",    "lest",       "albeit",     "unto",
};

// Tries the four parts of speech in turn and stops at the first hit: the word as it stands, then
// each base form morphstr gives for that part of speech. Entries from index_lookup belong to the
// caller, so each is freed before returning.
bool in_database(const std::string &w) {
  for (int pos = 1; pos <= 4; ++pos) {
    if (IndexEntry *e = index_lookup(w.c_str(), pos)) {
      free_index(e);
      return true;
    }
    // morphstr takes the word on the first call and nullptr to go on with the same word, so its
    // place is kept between calls. All forms are copied into strings before the lookups start, so
    // that no other library call comes in the middle of that series.
    std::vector<std::string> bases;
    for (const char *b = morphstr(w.c_str(), pos); b;
         b = morphstr(nullptr, pos))
      bases.emplace_back(b);
    for (const std::string &b : bases)
      if (IndexEntry *e = index_lookup(b.c_str(), pos)) {
        free_index(e);
        return true;
      }
  }
  return false;
}

// The empty test is needed because all_of is true for an empty range. Capitals, digits, hyphens,
// underscores and bytes outside ASCII make a word fail.
bool lower_alpha(const std::string &w) {
  return !w.empty() && std::all_of(w.begin(), w.end(),
                                   [](char c) { return c >= 'a' && c <= 'z'; });
}

// Changes ASCII capitals only, whatever the locale; other bytes stay as they are.
std::string lower(std::string w) {
  for (char &c : w)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return w;
}

// The words of a text that count: tokens of two ASCII letters or more
// (a possessive 's cut off), lowered; tokens with digits, other bytes or
// inner apostrophes (contractions), function words and names left out.
std::vector<std::string> text_words(const std::string &text) {
  std::vector<std::string> out;
  bool sentence_start = true;
  std::string tok;
  // Ends the current token and decides whether it counts. With no token it returns before touching
  // sentence_start, so in "end. The" the blank after the full stop leaves the flag set for "The".
  auto flush = [&] {
    if (tok.empty()) return;
    bool first = sentence_start;
    // Cleared for every token, even one dropped further down: in "3 Germans" at the start of a
    // sentence the "3" uses up the flag, and "Germans" is judged as a word inside the sentence.
    sentence_start = false;
    // The token is copied and cleared at once, so that each early return below leaves tok empty
    // for the next word.
    std::string t = tok;
    tok.clear();
    while (!t.empty() && t.back() == '\'') t.pop_back();
    // Trailing apostrophes are gone by now, so "dogs'" is already "dogs" and "dog's" becomes "dog"
    // here.
    if (t.size() > 2 && (t.ends_with("'s") || t.ends_with("'S")))
      t.resize(t.size() - 2);
    // One odd character drops the whole token: "don't", "3rd" and words with accented letters are
    // not counted in part.
    if (!std::all_of(t.begin(), t.end(), [](char c) {
          return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        }))
      return;
    // t cannot be empty here: a token never begins with an apostrophe, so the cuts above leave at
    // least its first character.
    bool capital = t[0] >= 'A' && t[0] <= 'Z';
    // A word wholly in capitals, as in a heading, is not taken for a name; it counts even when the
    // database lacks it.
    bool all_caps = std::all_of(t.begin(), t.end(),
                                [](char c) { return c >= 'A' && c <= 'Z'; });
    std::string w = lower(t);
    if (w.size() < 2 || kFunctionWords.count(w)) return;
    // Runs last because it costs lookups. A capitalised word that reaches this test and is kept
    // has just been found, so it can only add to the hits; the first word of a sentence skips the
    // test and may count as missing.
    if (capital && !all_caps && !first && !in_database(w)) return;  // a name
    out.push_back(w);
  };
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    // Digits and bytes from 0x80 up join the token, so that a word containing them is rejected
    // whole instead of leaving a fragment to be counted. An apostrophe joins only after another
    // character, which keeps opening quotes out. A hyphen separates: "well-known" gives "well" and
    // "known".
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        (c >= '0' && c <= '9') || u >= 0x80 || (c == '\'' && !tok.empty())) {
      tok.push_back(c);
      continue;
    }
    flush();
    // Set after flush, which would otherwise clear it again for the word just ended.
    if (c == '.' || c == '!' || c == '?' || c == ':') sentence_start = true;
  }
  // Text that ends in a letter has no separator to end its last token.
  flush();
  return out;
}

// Keeps the order and any duplicates of the list; entries with capitals, blanks or hyphens are
// skipped without a message.
std::vector<std::string> list_words(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // The file is read in binary mode, so a CR LF ending leaves the CR on the line, and
    // lower_alpha would reject the word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (lower_alpha(line) && !kFunctionWords.count(line)) out.push_back(line);
  }
  return out;
}

// Counts distinct words and, when some repeat, all tokens too. With "dog" found and "zzz" not, the
// words dog, dog, zzz give 1 of 2 words (50.0%) and 2 of 3 tokens (66.7%).
void report(const std::string &name, const std::vector<std::string> &words,
            bool missing) {
  std::map<std::string, bool> found;
  long tokens_found = 0;
  for (const std::string &w : words) {
    auto [it, fresh] = found.emplace(w, false);
    // Only the first occurrence is looked up; repeats reuse the stored answer.
    if (fresh) it->second = in_database(w);
    tokens_found += it->second;
  }
  long types_found = std::count_if(found.begin(), found.end(),
                                   [](const auto &p) { return p.second; });
  // An input with no countable words gives 100% instead of a division by zero.
  auto pct = [](long a, size_t b) { return b ? 100.0 * a / b : 100.0; };
  std::printf("%s: %ld of %zu words found (%.1f%%)", name.c_str(), types_found,
              found.size(), pct(types_found, found.size()));
  if (words.size() != found.size())
    std::printf("; %ld of %zu tokens (%.1f%%)", tokens_found, words.size(),
                pct(tokens_found, words.size()));
  std::printf("\n");
  if (missing)
    for (const auto &[w, ok] : found)
      if (!ok) std::printf("  %s\n", w.c_str());
}

}  // namespace

// Reads all arguments before opening the database, then reports the inputs in the order given. A
// file that cannot be read ends the run with 1, after the reports of the files before it.
int cmd_coverage(const Args &args) {
  std::string dir;
  std::vector<std::pair<bool, std::string>> inputs;  // (is text, file)
  bool missing = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kCoverageHelp, stdout);
      return 0;
    }
    if (a == "--wordlist" || a == "--text") {
      if (i + 1 >= args.size())
        return usage_error("coverage", a + " needs a file");
      // Steps over the file name, so that the loop does not take it for the directory or an
      // option.
      inputs.emplace_back(a == "--text", args[++i]);
    } else if (a == "--missing") {
      missing = true;
    } else if (!a.empty() && a[0] == '-') {
      return usage_error("coverage", "unknown option '" + a + "'");
    } else if (dir.empty()) {
      dir = a;
    } else {
      return usage_error("coverage", "more than one database directory");
    }
  }
  if (dir.empty()) return usage_error("coverage", "no database directory");
  if (inputs.empty())
    return usage_error("coverage", "no --wordlist or --text given");
  // The library learns the directory from the environment, so this must come before re_qxinit; the
  // 1 replaces a value the caller's environment already has.
  setenv("QXSEARCHDIR", dir.c_str(), 1);
  if (re_qxinit() != 0) {
    std::fprintf(stderr, "qxdb: %s: the library cannot open the database\n",
                 dir.c_str());
    return 1;
  }
  for (const auto &[is_text, file] : inputs) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "qxdb: %s: cannot read it\n", file.c_str());
      return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    report(file, is_text ? text_words(ss.str()) : list_words(ss.str()),
           missing);
  }
  return 0;
}

}  // namespace qxdb
