// Three text searches that trace no relation level by level: the see-also
// line of a sense, the familiarity rating of a word from its polysemy
// count, and the compound search that scans a whole index file for lemmas
// containing a word.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "binsrch_map.h"
#include "find_word.h"
#include "qxinternal.h"
#include "search_text.h"

namespace {

constexpr const char *firstline = "          Also See-> ";
constexpr const char *otherlines = "; ";
constexpr const char *a_an[] = {"", "a noun", "a verb", "an adjective",
                                "an adverb"};
constexpr const char *freqcats[] = {
    "extremely rare", "very rare", "rare",          "uncommon",
    "common",         "familiar",  "very familiar", "extremely familiar"};

// The familiarity category of a polysemy count: each category doubles the
// range of the one before it.
int freq_category(int count) {
  if (count <= 0) return 0;
  if (count == 1) return 1;
  if (count == 2) return 2;
  if (count <= 4) return 3;
  if (count <= 8) return 4;
  if (count <= 16) return 5;
  if (count <= 32) return 6;
  return 7;
}

bool is_joiner(char c) { return c == '-' || c == '_'; }

// True when word occurs in lemma at its start, at its end, or between
// hyphens or underscores on both sides. Occurrences may overlap.
bool compound_contains(std::string_view lemma, std::string_view word) {
  std::size_t k = lemma.size();
  std::size_t l = word.size();
  for (std::size_t o = lemma.find(word); o != std::string_view::npos;
       o = lemma.find(word, o + 1)) {
    if (o == 0 || o == k - l) return true;
    if (is_joiner(lemma[o - 1]) && is_joiner(lemma[o + l])) return true;
  }
  return false;
}

// ---- Compound search ------------------------------------------------------
// A line of the index is looked at in its first kPiece bytes (a piece of a
// 1024-byte read), and those only up to a NUL byte if one occurs; its lemma
// is the text before the first blank there. A line without one has no
// lemma and is neither searched nor counted.
//
// The file is read through the sorted-file search's memory map where the
// stream allows one, else in large blocks. While no host hook is installed, the
// count of lines matters only up to the first counted line (where the
// interruption flag is looked at once); after it, the search jumps from one
// occurrence of the word to the next (find_word) and looks only at the
// lines that hold one. With a hook, every line is still counted (the hook is
// called every kEventEvery counted lines), but only by the length of its
// lemma: lines before the next occurrence are not looked at further.
// QX_NO_MMAP=1 in the environment selects the line-by-line reading instead;
// both give the same result.

constexpr std::size_t kPiece = 1023;
// Small enough to stay in the processor's cache between the read and the
// scan: larger reads copy markedly slower.
constexpr std::size_t kBlock = std::size_t{1} << 17;
constexpr long kEventEvery = 2000;

// The stream's whole lines, a block at a time. A line longer than a block
// is handed out as its first block-full (more than any piece), and the
// rest of it is dropped.
class BlockReader {
 public:
  explicit BlockReader(FILE *fp) : fp_(fp), buf_(new char[kBlock]) {}

  // The next stretch of whole lines; empty at the end of the stream.
  std::string_view next() {
    while (!at_end_) {
      const std::size_t kept = keep_to_ - keep_from_;
      std::memmove(buf_.get(), buf_.get() + keep_from_, kept);
      const std::size_t n =
          std::fread(buf_.get() + kept, 1, kBlock - kept, fp_);
      at_end_ = n == 0;
      std::string_view data(buf_.get(), kept + n);
      keep_from_ = keep_to_ = 0;
      if (skipping_) {
        const std::size_t nl = data.find('\n');
        if (nl == std::string_view::npos) continue;
        data.remove_prefix(nl + 1);
        skipping_ = false;
      }
      if (data.empty()) continue;
      if (at_end_) return data;
      const std::size_t last = data.rfind('\n');
      if (last == std::string_view::npos) {
        skipping_ = true;
        return data;
      }
      keep_from_ =
          static_cast<std::size_t>(data.data() - buf_.get()) + last + 1;
      keep_to_ = kept + n;
      return data.substr(0, last + 1);
    }
    return {};
  }

 private:
  FILE *fp_;
  std::unique_ptr<char[]> buf_;  // not cleared: every byte used is read first
  std::size_t keep_from_ = 0, keep_to_ = 0;  // an unfinished line
  bool skipping_ = false;  // inside a line longer than the block
  bool at_end_ = false;
};

// The first occurrence of word (two bytes or more) in text, or null. Its
// first, middle and last bytes are looked for at sixteen positions at once,
// and the word is compared whole only where all three are found; on a
// lexicon's text that passes over nearly every position without a compare
// or a branch taken.
const char *find_word(std::string_view text, std::string_view word) {
  using Bytes = unsigned char __attribute__((vector_size(16)));
  const std::size_t n = word.size();
  if (text.size() < n) return nullptr;
  const std::size_t mid = n / 2;
  const Bytes first = Bytes{} + static_cast<unsigned char>(word[0]);
  const Bytes middle = Bytes{} + static_cast<unsigned char>(word[mid]);
  const Bytes last = Bytes{} + static_cast<unsigned char>(word[n - 1]);
  const std::size_t starts =
      text.size() - n + 1;  // positions a match may start
  std::size_t i = 0;
  for (; i + sizeof(Bytes) <= starts; i += sizeof(Bytes)) {
    Bytes a, b, c;
    std::memcpy(&a, text.data() + i, sizeof a);
    std::memcpy(&b, text.data() + i + mid, sizeof b);
    std::memcpy(&c, text.data() + i + n - 1, sizeof c);
    const auto all = (a == first) & (b == middle) & (c == last);
    uint64_t half[2];
    std::memcpy(half, &all, sizeof half);
    if ((half[0] | half[1]) == 0) continue;
    for (std::size_t h = 0; h < 2; ++h) {
      for (uint64_t bits = half[h]; bits != 0;) {
        const int lane = __builtin_ctzll(bits) / 8;  // each lane is a byte
        const std::size_t at = i + 8 * h + static_cast<std::size_t>(lane);
        if (std::memcmp(text.data() + at, word.data(), n) == 0)
          return text.data() + at;
        bits &= ~(uint64_t{0xff} << (8 * lane));
      }
    }
  }
  const void *hit = memmem(text.data() + i, text.size() - i, word.data(), n);
  return static_cast<const char *>(hit);
}

}  // namespace

namespace qx {

const char *find_occurrence(std::string_view text, std::string_view word) {
  if (word.empty()) return text.data();
  if (word.size() == 1)
    return static_cast<const char *>(
        std::memchr(text.data(), word[0], text.size()));
  return find_word(text, word);
}

}  // namespace qx

namespace {

// The positions of newlines, and of blanks, newlines and NUL bytes (what
// ends a lemma), in a block of text: found 64 bytes at a time as bit masks,
// so that walking from line to line costs a few bit operations a line.
class Stops {
 public:
  enum Kind { kNewline, kStop };
  explicit Stops(std::string_view data) : data_(data) {}

  // The first position at or after from that holds a byte of kind, or the
  // size of the data.
  std::size_t next(std::size_t from, Kind kind) {
    while (from < data_.size()) {
      const std::size_t base = from & ~std::size_t{63};
      if (base != base_) load(base);
      const uint64_t bits =
          (kind == kNewline ? newline_ : stop_) >> (from - base);
      if (bits != 0)
        return std::min(from + static_cast<std::size_t>(__builtin_ctzll(bits)),
                        data_.size());
      from = base + 64;
    }
    return data_.size();
  }

 private:
  void load(std::size_t base) {
    base_ = base;
    newline_ = stop_ = 0;
    const char *p = data_.data() + base;
    const std::size_t n = std::min<std::size_t>(64, data_.size() - base);
#if defined(__SSE2__)
    if (n == 64) {
      const __m128i nl = _mm_set1_epi8('\n'), blank = _mm_set1_epi8(' ');
      const __m128i zero = _mm_setzero_si128();
      for (int k = 0; k < 4; ++k) {
        const __m128i v =
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
        const __m128i is_nl = _mm_cmpeq_epi8(v, nl);
        const uint64_t m_nl = static_cast<uint32_t>(_mm_movemask_epi8(is_nl));
        const uint64_t m_stop = static_cast<uint32_t>(_mm_movemask_epi8(
            _mm_or_si128(is_nl, _mm_or_si128(_mm_cmpeq_epi8(v, blank),
                                             _mm_cmpeq_epi8(v, zero)))));
        newline_ |= m_nl << (16 * k);
        stop_ |= m_stop << (16 * k);
      }
      return;
    }
#endif
    for (std::size_t i = 0; i < n; ++i) {
      const char c = p[i];
      if (c == '\n') newline_ |= uint64_t{1} << i;
      if (c == '\n' || c == ' ' || c == '\0') stop_ |= uint64_t{1} << i;
    }
  }

  std::string_view data_;
  std::size_t base_ = ~std::size_t{0};
  uint64_t newline_ = 0, stop_ = 0;
};

// One compound search: the word, the count of lines with a lemma at least
// as long as the word, and the acceptance rule.
class CompoundScan {
 public:
  explicit CompoundScan(std::string_view word) : word_(word) {}

  // One line without its newline; false when the search must stop.
  bool line(std::string_view text) {
    text = text.substr(0, kPiece);
    text = text.substr(0, text.find('\0'));
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos || blank < word_.size()) return true;
    const std::string_view lemma = text.substr(0, blank);
    if (compound_contains(lemma, word_)) {
      std::string shown(lemma);
      std::replace(shown.begin(), shown.end(), '_', ' ');
      printbuffer(qx::tmp_format("%s\n", shown.c_str()).data());
    }
    if (counted_++ % kEventEvery == 0) {
      interface_doevents();
      if (qx::ctx().abortsearch) return false;
    }
    return !qx::result_overflowed();
  }

  // A block of whole lines; false when the search must stop.
  bool block(std::string_view data) {
    if (qx::ctx().interface_doevents_func != nullptr && !word_.empty())
      return block_counted(data);
    std::size_t at = 0;
    while (at < data.size()) {
      if (may_skip()) {
        const char *hit =
            word_.size() == 1
                ? static_cast<const char *>(
                      std::memchr(data.data() + at, word_[0], data.size() - at))
                : find_word(data.substr(at), word_);
        if (hit == nullptr) return true;
        const std::size_t o = static_cast<std::size_t>(hit - data.data());
        const std::size_t nl = data.substr(at, o - at).rfind('\n');
        if (nl != std::string_view::npos) at += nl + 1;
      }
      std::size_t end = data.find('\n', at);
      if (end == std::string_view::npos) end = data.size();
      if (!line(data.substr(at, end - at))) return false;
      at = end + 1;
    }
    return true;
  }

  // A block of whole lines with a host hook: every line is counted, so that
  // the hook is called at the same lines as line by line, but only the
  // lines from the next occurrence of the word on are looked at whole.
  bool block_counted(std::string_view data) {
    std::size_t at = 0;
    std::size_t hit = next_hit(data, 0);
    Stops stops(data);
    while (at < data.size()) {
      if (hit < data.size() && hit - at < kPiece) {
        // The word may be in this line: looked at whole.
        std::size_t end = data.find('\n', at);
        if (end == std::string_view::npos) end = data.size();
        if (hit < end) {
          if (!line(data.substr(at, end - at))) return false;
          hit = next_hit(data, end + 1);
          at = end + 1;
          continue;
        }
      }
      // Counted by its lemma alone: the bytes up to the first blank,
      // newline or NUL, then the rest of the line skipped.
      const std::size_t stop = stops.next(at, Stops::kStop);
      const char c = stop < data.size() ? data[stop] : '\n';
      if (c == ' ' && stop - at < kPiece && stop - at >= word_.size() &&
          !count_line())
        return false;
      const std::size_t nl =
          c == '\n' ? stop : stops.next(stop, Stops::kNewline);
      if (nl >= data.size()) break;
      at = nl + 1;
      // An occurrence past the first kPiece bytes of a long line is not in
      // its lemma: the search goes on from the next line.
      if (hit < at) hit = next_hit(data, at);
    }
    return true;
  }

  // Where the word next occurs in data from `from` on, or npos.
  std::size_t next_hit(std::string_view data, std::size_t from) const {
    if (from >= data.size()) return std::string_view::npos;
    const char *hit =
        word_.size() == 1
            ? static_cast<const char *>(
                  std::memchr(data.data() + from, word_[0], data.size() - from))
            : find_word(data.substr(from), word_);
    return hit == nullptr ? std::string_view::npos
                          : static_cast<std::size_t>(hit - data.data());
  }

  // line()'s count for a line with a long enough lemma that does not hold
  // the word: the hook is called where line() would call it. Nothing is
  // printed here, so the result buffer can only have overflowed through
  // the hook.
  bool count_line() {
    if (counted_++ % kEventEvery == 0) {
      interface_doevents();
      if (qx::ctx().abortsearch) return false;
      return !qx::result_overflowed();
    }
    return true;
  }

 private:
  // Lines without the word can be passed over once their count no longer
  // matters: no hook to call, and the one look at the flag made.
  bool may_skip() const {
    return qx::ctx().interface_doevents_func == nullptr && counted_ > 0 &&
           !word_.empty();
  }

  std::string_view word_;
  long counted_ = 0;
};

// The line-by-line reading: each line's first kPiece bytes are kept, the
// rest read and dropped, so a long line is never taken for two.
bool read_index_line(FILE *fp, std::string &text) {
  text.clear();
  int c;
  while ((c = std::getc(fp)) != EOF && c != '\n')
    if (text.size() < kPiece) text.push_back(static_cast<char>(c));
  return c != EOF || !text.empty();
}

bool line_by_line() {
  const char *v = std::getenv("QX_NO_MMAP");
  return v != nullptr && v[0] != '\0' && std::string_view(v) != "0";
}

}  // namespace

extern "C" {

void printseealso(Synset *synptr) {
  if (synptr == nullptr) return;
  const char *head = firstline;
  bool written = false;
  for (int i = 0; i < synptr->numptrs; ++i) {
    if (synptr->ptrtyp[i] != ALSOSEEPTR) continue;
    if (synptr->pfrm[i] != 0 && synptr->pfrm[i] != synptr->matchword) continue;
    Synset *target = read_synset(synptr->ppos[i], synptr->ptroff[i], "");
    if (target == nullptr) continue;
    // See-also words always carry their sense numbers.
    int saved = qx::ctx().qxsnsflag;
    qx::ctx().qxsnsflag = 1;
    printsynset(head, target, "", 0, synptr->pto[i], 0, 0);
    qx::ctx().qxsnsflag = saved;
    free_synset(target);
    head = otherlines;
    written = true;
  }
  if (written) printbuffer("\n");
}

void freq_word(IndexEntry *idx) {
  if (idx == nullptr) return;
  int count = idx->polycount;
  int pos = getpos(idx->pos);
  std::string_view line =
      qx::tmp_format("%s used as %s is %s (polysemy count = %d)\n", idx->wd,
                     a_an[pos], freqcats[freq_category(count)], count);
  printbuffer(line.data());
}

void qxgrep(const char *word, int pos) {
  if (word == nullptr || pos < 1 || pos > NUMPARTS) return;
  FILE *fp = qx::ctx().indexfps[pos];
  if (fp == nullptr) {
    qx::report(qx::ctx().msgbuf, sizeof qx::ctx().msgbuf,
               "Quorvex library error: Can't perform compounds search "
               "because %s index file is not open\n",
               partnames[pos]);
    return;
  }
  std::string sought = word;
  std::replace(sought.begin(), sought.end(), ' ', '_');
  CompoundScan scan(sought);
  if (line_by_line()) {
    std::rewind(fp);
    std::string text;
    while (read_index_line(fp, text))
      if (!scan.line(text)) return;
    return;
  }
  if (const std::string_view whole = qx::mapped_contents(fp); !whole.empty()) {
    scan.block(whole);
    return;
  }
  std::rewind(fp);
  BlockReader reader(fp);
  for (std::string_view data = reader.next(); !data.empty();
       data = reader.next())
    if (!scan.block(data)) return;
}

}  // extern "C"
