// `qxdb check`, part two: the sorted files (order, repeated keys, line
// lengths, and that the library's bin_search finds every key), exception
// lines, the sense index against the synsets, verb example keys and
// sentence numbers, and the offsets of the cousin files.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "check.h"
#include "qx.h"

namespace qxdb {
namespace {

// Checks the line-oriented files: whether keys are unique, in order and within the readers'
// limits, whether the library finds them, and whether their contents agree with the synsets.
// keyed_lines supplies the numbered lines, split_on cuts them into fields, and numbers pass
// all_digits before to_long converts them. The checks of the sense index and the verb examples
// also look words up in lemmas_, so index_entries must have run before them. A bad line is
// reported through err and the check goes on with the next.
constexpr size_t kSortedLine = QX_SORTLINE - 1;
constexpr size_t kIndexLine = 1023;
// Like the other line limits, this one includes the newline: 254 bytes of text make 255 and pass,
// while 255 bytes of text are reported.
constexpr size_t kExcLine = 255;
constexpr size_t kSentenceList = 254;
constexpr size_t kExcTail = 1023;
constexpr size_t kMaxTopNodes = 300;

// Up to twelve digits: every number of these files is far smaller, and
// to_long cannot overflow.
bool all_digits(std::string_view s) {
  // Empty text is refused because to_long would turn it into 0 without notice. A sign or a space
  // fails as well.
  return !s.empty() && s.size() <= 12 &&
         std::all_of(s.begin(), s.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// Expects text that all_digits has accepted, since any other character would be added in as if it
// were a digit. Leading zeros vanish: 042 goes through 0 and 4 to 42.
long to_long(std::string_view s) {
  long v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// The loop runs one position past the last character so that the final piece is stored too.
// Separators are not merged: a::b gives a, an empty piece and b, and empty text gives one empty
// piece. The pieces are views, so the text must outlive them.
std::vector<std::string_view> split_on(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == sep) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

// The lines of a sorted file that carry keys (notice lines skipped).
std::vector<std::pair<int, TextLine>> keyed_lines(const DbFile &f,
                                                  bool notice) {
  std::vector<std::pair<int, TextLine>> out;
  int n = 0;
  bool leading = true;
  for (const TextLine &l : split_lines(f.text)) {
    ++n;
    // Lines that start with a space are skipped only at the top; after the first other line they
    // are kept. Skipped lines still count in n, so messages give the true line number.
    if (notice && leading && !l.text.empty() && l.text[0] == ' ') continue;
    leading = false;
    out.push_back({n, l});
  }
  return out;
}

// unique_ptr does not call its deleter for null, so a failed fopen never leads to fclose.
struct FileCloser {
  void operator()(FILE *f) const { std::fclose(f); }
};

}  // namespace

void Checker::sorted(const DbFile &f, bool notice, size_t max_line) {
  if (!f.present) return;
  std::string_view prev;
  bool first = true;
  for (const auto &[n, l] : keyed_lines(f, notice)) {
    std::string_view key = line_key(l.text);
    if (!l.has_newline) err(f, n, "the last line has no newline");
    if (l.text.size() + 1 > max_line)
      err(f, n,
          strf("line of %zu bytes; the reader holds %zu", l.text.size() + 1,
               max_line));
    if (key.empty()) {
      err(f, n,
          notice ? "a line with an empty key after the notice lines"
                 : "a line with an empty key");
      // prev keeps its value, so the next key is compared with the last one that was not empty.
      continue;
    }
    if (!first && key == prev)
      err(f, n, "key '" + std::string(key) + "' repeated");
    else if (!first && key < prev)
      err(f, n,
          "key '" + std::string(key) + "' out of order (after '" +
              std::string(prev) + "')");
    // Updated even after an error, so one misplaced key does not condemn those after it: for b, d,
    // a, c only a is reported, as c is then compared with a.
    prev = key;
    first = false;
  }
}

void Checker::sorted_files() {
  for (int p = 1; p <= 4; ++p) {
    sorted(db_.idx[p], true, kIndexLine);
    sorted(db_.exc[p], false, kExcLine);
  }
  sorted(db_.sense, false, kSortedLine);
  sorted(db_.cexc, false, kSortedLine);
  if (!db_.release15) {
    sorted(db_.sents, false, kSortedLine);
    sorted(db_.sentidx, false, kSortedLine);
  }
}

// The library's bin_search must find every key of the file.
void Checker::library_keys(const DbFile &f, bool notice) {
  // An absent file, or one that cannot be opened, is passed over here without a message.
  if (!f.present) return;
  std::unique_ptr<FILE, FileCloser> fp(std::fopen(f.path.c_str(), "r"));
  if (!fp) return;
  std::setvbuf(fp.get(), nullptr, _IOFBF, 1024);  // every probe seeks
  for (const auto &[n, l] : keyed_lines(f, notice)) {
    std::string key(line_key(l.text));
    // Empty keys and lines that are too long are left out of the lookup; sorted() is what reports
    // them.
    if (key.empty() || key.size() >= 1024 || l.text.size() + 1 > kSortedLine)
      continue;
    if (!bin_search(key.c_str(), fp.get()))
      err(f, n, "the library's bin_search does not find key '" + key + "'");
  }
}

void Checker::exceptions() {
  for (int p = 1; p <= 4; ++p) {
    const DbFile &f = db_.exc[p];
    for (const auto &[n, l] : keyed_lines(f, false)) {
      std::vector<std::string_view> parts = split_on(l.text, ' ');
      // Looks for a nonempty field after the first, so a form followed only by spaces still counts
      // as having no base.
      bool has_base = false;
      for (size_t i = 1; i < parts.size(); ++i)
        has_base = has_base || !parts[i].empty();
      if (!has_base) err(f, n, "exception without a base form");
      std::string form(line_key(l.text));
      if (fold(form) != form)
        err(f, n, "exception form '" + form + "' is not lower case");
    }
  }
}

// w counts from 0, unlike the result of word_number. The precision in the format pads with zeros:
// the noun dog with lexfile 5 and lexid 0 gives dog%1:05:00::. A satellite gets SATELLITE in place
// of pos, and the first & pointer supplies the head's first word and its lexid. The result is
// empty when no such pointer exists or its target is missing.
std::string Checker::sense_key(int pos, const DbSynset &s, size_t w) const {
  std::string lemma = fold(s.words[w]);
  if (s.type != 's')
    return strf("%s%%%-1.1d:%-2.2d:%-2.2d::", lemma.c_str(), pos, s.lexfile,
                s.lexids[w]);
  for (const DbPtr &p : s.ptrs) {
    if (p.sym != "&") continue;
    const DbSynset *head = synset_at(kAdj, p.target);
    if (!head) return "";
    return strf("%s%%%-1.1d:%-2.2d:%-2.2d:%s:%-2.2d", lemma.c_str(), SATELLITE,
                s.lexfile, s.lexids[w], head->words[0].c_str(),
                head->lexids[0]);
  }
  return "";
}

void Checker::sense_index() {
  const DbFile &f = db_.sense;
  // Without a sense index the key and tag-count comparisons further down are skipped too, as they
  // would fail for every word.
  if (!f.present) return;
  std::unordered_map<std::string, long> counts;  // key -> tag count
  for (const auto &[n, l] : keyed_lines(f, false)) {
    std::vector<std::string_view> t = split_on(l.text, ' ');
    if (t.size() != 4 || !all_digits(t[1]) || !all_digits(t[2]) ||
        !all_digits(t[3])) {
      err(f, n, "expected \"KEY OFFSET SENSENUM COUNT\"");
      continue;
    }
    std::string key(t[0]);
    // Recorded before the key is examined, so a key with a later fault is not also reported as
    // absent in the pass over the synsets.
    counts[key] = to_long(t[3]);
    size_t pct = key.find('%');
    std::vector<std::string_view> k =
        pct == std::string::npos
            ? std::vector<std::string_view>{}
            : split_on(std::string_view(key).substr(pct + 1), ':');
    // Five parts are needed after the percent sign, counting empty ones: 1:05:00:: splits into 1,
    // 05, 00 and two empty pieces.
    if (k.size() != 5 || k[0].size() != 1 || !all_digits(k[0]) ||
        !all_digits(k[1]) || !all_digits(k[2]) || k[0][0] < '1' ||
        k[0][0] > '5') {
      err(f, n, "malformed sense key '" + key + "'");
      continue;
    }
    std::string lemma = key.substr(0, pct);
    int type = k[0][0] - '0';
    // Satellites have a type number of their own in the key but live in the adjective file.
    int pos = type == SATELLITE ? kAdj : type;
    long off = to_long(t[1]);
    const DbSynset *s = synset_at(pos, off);
    if (!s) {
      err(f, n,
          strf("offset %08ld starts no synset line of %s.dat", off,
               partnames[pos]));
      continue;
    }
    int w = word_number(*s, lemma);
    if (!w) {
      err(f, n,
          strf("the synset at %08ld has no word '%s'", off, lemma.c_str()));
      continue;
    }
    std::string want = sense_key(pos, *s, static_cast<size_t>(w - 1));
    if (key != want) {
      err(f, n,
          "key '" + key + "' does not match the synset at " +
              strf("%08ld", off) + ", whose word gives '" + want + "'");
      continue;
    }
    auto it = lemmas_[pos].find(lemma);
    if (it != lemmas_[pos].end()) {
      const auto &offs = it->second->offsets;
      // The sense number is the place of the offset in the index line, counted from 1: with
      // offsets 300, 120 and 450, the synset at 120 is sense 2.
      long num = std::find(offs.begin(), offs.end(), off) - offs.begin() + 1;
      if (num != to_long(t[2]))
        err(f, n,
            strf("sense number %ld, but '%s' lists this synset as sense %ld",
                 to_long(t[2]), lemma.c_str(), num));
    }
  }

  // Every word of every synset needs its own key.
  std::unordered_map<std::string, long> owner;
  for (int p = 1; p <= 4; ++p)
    for (const DbSynset &s : db_.synsets[p])
      for (size_t w = 0; w < s.words.size(); ++w) {
        std::string key = sense_key(p, s, w);
        if (key.empty())
          continue;  // a satellite without a head, reported before
        // emplace keeps the existing entry when the key is taken, so the message can name the
        // synset that had it first.
        auto [it, fresh] = owner.emplace(key, s.offset);
        if (!fresh)
          err(db_.dat[p], s.line,
              strf("word '%s' has the same sense key '%s' as the synset at "
                   "%08ld",
                   s.words[w].c_str(), key.c_str(), it->second));
        if (!counts.count(key))
          err(db_.dat[p], s.line,
              "sense.idx has no key '" + key + "' for the word '" + s.words[w] +
                  "'");
      }

  if (db_.release15) return;
  for (int p = 1; p <= 4; ++p)
    for (const DbIndexLine &e : db_.index[p]) {
      int tagged = 0;
      for (long off : e.offsets) {
        const DbSynset *s = synset_at(p, off);
        int w = s ? word_number(*s, e.lemma) : 0;
        if (!w) continue;
        auto it = counts.find(sense_key(p, *s, static_cast<size_t>(w - 1)));
        // Adds 1 for a sense whose key has a count above zero; a key with a count of 0 and a
        // missing key both add nothing.
        tagged += it != counts.end() && it->second > 0;
      }
      if (tagged != e.tagged)
        err(db_.idx[p], e.line,
            strf("%d tagged senses listed, but sense.idx gives %d senses a "
                 "count",
                 e.tagged, tagged));
    }
}

// The sense-key round trip through the library is in check_sensekeys.cpp.

void Checker::examples() {
  if (db_.release15) return;
  std::set<std::string> sentences;
  for (const auto &[n, l] : keyed_lines(db_.sents, false)) {
    std::string key(line_key(l.text));
    if (!all_digits(key))
      err(db_.sents, n, "sentence number '" + key + "' is not a number");
    // Kept as text, also when it is not a number, so a reference must match digit for digit: 07
    // does not find 7.
    sentences.insert(key);
    std::string_view tmpl =
        l.text.substr(std::min(l.text.size(), key.size() + 1));
    size_t at = tmpl.find("%s");
    // The first percent sign must be the one of %s, and none may follow. A template such as "%d
    // %s" fails because its first percent sign stands before the %s.
    if (at == std::string_view::npos || tmpl.find('%') != at ||
        tmpl.find('%', at + 1) != std::string_view::npos)
      err(db_.sents, n, "the sentence needs exactly one %s and no other %");
  }
  for (const auto &[n, l] : keyed_lines(db_.sentidx, false)) {
    std::string key(line_key(l.text));
    size_t pct = key.find('%');
    std::vector<std::string_view> k =
        pct == std::string::npos
            ? std::vector<std::string_view>{}
            : split_on(std::string_view(key).substr(pct + 1), ':');
    const DbSynset *found = nullptr;
    // Only verb keys are accepted, and their last two parts must be empty because sense_key fills
    // those for satellites alone.
    if (k.size() == 5 && k[0] == "2" && all_digits(k[1]) && all_digits(k[2]) &&
        k[3].empty() && k[4].empty()) {
      std::string word = key.substr(0, pct);
      auto it = lemmas_[kVerb].find(fold(word));
      if (it != lemmas_[kVerb].end())
        for (long off : it->second->offsets) {
          const DbSynset *s = synset_at(kVerb, off);
          if (!s) continue;
          // The lemma was looked up folded, but the word itself must match exactly, case included,
          // together with its lexfile and lexid.
          for (size_t w = 0; w < s->words.size(); ++w)
            if (s->words[w] == word && s->lexfile == to_long(k[1]) &&
                s->lexids[w] == to_long(k[2]))
              found = s;
        }
    }
    if (!found)
      err(db_.sentidx, n, "example key '" + key + "' names no verb sense");
    std::string_view list =
        l.text.substr(std::min(l.text.size(), key.size() + 1));
    if (list.size() > kSentenceList)
      err(db_.sentidx, n,
          strf("sentence list of %zu bytes; the reader holds %zu", list.size(),
               kSentenceList));
    // An empty list still gives one empty piece, which is looked up like any other number.
    for (std::string_view num : split_on(list, ','))
      if (!sentences.count(std::string(num)))
        err(db_.sentidx, n,
            "sentence '" + std::string(num) + "' is not in sents.vrb");
  }
}

void Checker::cousins() {
  std::set<long> nodes;
  for (const auto &[n, l] : keyed_lines(db_.tops, false)) {
    std::vector<std::string_view> t = split_on(l.text, ' ');
    if (t.size() != 2 || !all_digits(t[0]) || !all_digits(t[1])) {
      err(db_.tops, n, "expected two offsets");
      continue;
    }
    for (std::string_view o : t) {
      long off = to_long(o);
      if (!synset_at(kNoun, off))
        err(db_.tops, n, strf("offset %08ld is no noun synset", off));
      // Tests for exactly one above the limit on a fresh insert, so the error appears once, at the
      // line that brings the 301st distinct offset.
      if (nodes.insert(off).second && nodes.size() == kMaxTopNodes + 1)
        err(db_.tops, n,
            strf("more than %zu distinct top nodes", kMaxTopNodes));
    }
  }
  for (const auto &[n, l] : keyed_lines(db_.cexc, false)) {
    std::vector<std::string_view> t = split_on(l.text, ' ');
    if (t.size() < 2) {
      err(db_.cexc, n,
          "an exception line needs its key and at least one offset");
      continue;
    }
    if (l.text.size() + 1 - 9 > kExcTail)
      err(db_.cexc, n,
          strf("the offsets after the key take %zu bytes; the reader holds %zu",
               l.text.size() + 1 - 9, kExcTail));
    // Stays 0 when the first field is malformed; the later offsets are then measured against 0.
    long key = 0;
    for (size_t i = 0; i < t.size(); ++i) {
      // With a fixed width of eight digits, the order of the keys as text is also their order as
      // numbers.
      if (t[i].size() != 8 || !all_digits(t[i])) {
        err(db_.cexc, n,
            "offsets must have eight digits: '" + std::string(t[i]) + "'");
        continue;
      }
      long off = to_long(t[i]);
      if (!synset_at(kNoun, off))
        err(db_.cexc, n, strf("offset %08ld is no noun synset", off));
      // The offsets are compared with the key only, not with each other, so their own order is
      // free. Repeating the key itself is reported, because equal is not larger.
      if (i == 0)
        key = off;
      else if (off <= key)
        err(db_.cexc, n, strf("offset %08ld is not larger than the key", off));
    }
  }
}

}  // namespace qxdb
