// Three text searches that trace no relation level by level: the see-also
// line of a sense, the familiarity rating of a word from its polysemy
// count, and the compound search that scans a whole index file for lemmas
// containing a word.
#include <algorithm>
#include <bit>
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

// The number of bits set, without a branch (the build does not assume a
// processor's own instruction for it).
long bit_count(uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
  return static_cast<long>((x * 0x0101010101010101u) >> 56);
}

// The lines that line() counts, found 64 bytes at a time as bit masks: a
// line is counted when the first blank, newline or NUL byte from its start
// (its first stop) is a blank, at least the word's length and less than a
// piece from the start. Windows are handed in order, from the start of a
// line on; the state carried from one to the next is the line left open.
class LemmaMasks {
 public:
  explicit LemmaMasks(std::size_t word_size) : word_size_(word_size) {}

  // The bits of the blanks that end a counted lemma in the n (1 to 64)
  // bytes at p.
  // (nul_bytes: the bytes may hold a NUL byte.)
  uint64_t next(const char *p, std::size_t n, bool nul_bytes) {
    uint64_t newline = 0, blank = 0, nul = 0;
    if (n == 64 && !nul_bytes)
      load_clean(p, newline, blank);
    else
      load(p, n, newline, blank, nul);
    const uint64_t valid = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
    const uint64_t stop = newline | blank | nul;
    // Line starts: after each newline, and where the previous window ended
    // with one (or at the very start).
    const uint64_t starts = ((newline << 1) | starts_in_) & valid;
    // Adding the line starts to the bytes that are no stop carries each of
    // them through its lemma onto the line's first stop.
    uint64_t sum;
    const bool c1 = __builtin_add_overflow(~stop & valid, starts, &sum);
    const bool c2 = __builtin_add_overflow(sum, carry_in_, &sum);
    const uint64_t first = sum & stop & valid;
    uint64_t counted = first & blank;
    if (word_size_ <= 64) {
      // A lemma shorter than the word has a stop (the newline before it)
      // within word_size_ bytes before its blank; the previous window's
      // stops are looked at too.
      unsigned __int128 near =
          (static_cast<unsigned __int128>(stop & valid) << 64) | prev_stop_;
      for (std::size_t covered = 1; covered < word_size_;) {
        const std::size_t shift = std::min(covered, word_size_ - covered);
        near |= near << shift;
        covered += shift;
      }
      counted &= ~static_cast<uint64_t>((near << 1) >> 64);
      // Only the first stop of the window can close a lemma begun in an
      // earlier window, and so be a piece or more away from its start.
      if (open_run_ + 64 >= kPiece && counted != 0 &&
          (stop & ((counted & -counted) - 1)) == 0 &&
          open_run_ + static_cast<std::size_t>(std::countr_zero(counted)) >=
              kPiece)
        counted &= counted - 1;
    } else {
      // Each candidate's lemma measured from its line start: the last one
      // before the blank, or, where the window has none, open_run_ bytes
      // before the window.
      for (uint64_t cand = counted; cand != 0; cand &= cand - 1) {
        const int at = std::countr_zero(cand);
        const uint64_t before = starts & ((uint64_t{2} << at) - 1);
        const std::size_t length =
            before != 0
                ? static_cast<std::size_t>(at - (63 - std::countl_zero(before)))
                : open_run_ + static_cast<std::size_t>(at);
        if (length < word_size_ || length >= kPiece) counted &= ~(cand & -cand);
      }
    }
    carry_in_ = (c1 || c2) ? 1 : 0;
    starts_in_ = n == 64 && (newline >> 63) != 0 ? 1 : 0;
    prev_stop_ = stop & valid;
    open_run_ =
        (stop & valid) == 0
            ? open_run_ + n
            : n - 1 - static_cast<std::size_t>(63 - std::countl_zero(stop));
    return counted;
  }

 private:
  // The newlines and blanks of 64 bytes that hold no NUL byte.
  static void load_clean(const char *p, uint64_t &newline, uint64_t &blank) {
#if defined(__SSE2__)
    const __m128i nl = _mm_set1_epi8('\n'), bl = _mm_set1_epi8(' ');
    for (int k = 0; k < 4; ++k) {
      const __m128i v =
          _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
      newline |= static_cast<uint64_t>(static_cast<uint32_t>(
                     _mm_movemask_epi8(_mm_cmpeq_epi8(v, nl))))
                 << (16 * k);
      blank |= static_cast<uint64_t>(static_cast<uint32_t>(
                   _mm_movemask_epi8(_mm_cmpeq_epi8(v, bl))))
               << (16 * k);
    }
#else
    uint64_t nul = 0;
    load(p, 64, newline, blank, nul);
#endif
  }

  static void load(const char *p, std::size_t n, uint64_t &newline,
                   uint64_t &blank, uint64_t &nul) {
#if defined(__SSE2__)
    if (n == 64) {
      const __m128i nl = _mm_set1_epi8('\n'), bl = _mm_set1_epi8(' ');
      const __m128i zero = _mm_setzero_si128();
      for (int k = 0; k < 4; ++k) {
        const __m128i v =
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
        const auto bits = [&](__m128i m) {
          return static_cast<uint64_t>(
                     static_cast<uint32_t>(_mm_movemask_epi8(m)))
                 << (16 * k);
        };
        newline |= bits(_mm_cmpeq_epi8(v, nl));
        blank |= bits(_mm_cmpeq_epi8(v, bl));
        nul |= bits(_mm_cmpeq_epi8(v, zero));
      }
      return;
    }
#endif
    for (std::size_t i = 0; i < n; ++i) {
      if (p[i] == '\n') newline |= uint64_t{1} << i;
      if (p[i] == ' ') blank |= uint64_t{1} << i;
      if (p[i] == '\0') nul |= uint64_t{1} << i;
    }
  }

  std::size_t word_size_;
  uint64_t starts_in_ = 1;  // the first window starts a line
  uint64_t carry_in_ = 0;   // a lemma runs on from the previous window
  // The previous window's stops; before the first, the line start's
  // newline just before it.
  uint64_t prev_stop_ = uint64_t{1} << 63;
  std::size_t open_run_ = 0;  // bytes since the last stop, at the window's end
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
  // the hook is called at the same lines as line by line. The lines from
  // one occurrence of the word to the next are counted 64 bytes at a time
  // (count_span); only a line that holds an occurrence in its piece is
  // looked at whole.
  bool block_counted(std::string_view data) {
    std::size_t at = 0;
    while (at < data.size()) {
      const std::size_t hit = next_hit(data, at);
      std::size_t to = data.size();  // the start of the hit's line
      if (hit != std::string_view::npos) {
        const std::size_t nl = data.substr(at, hit - at).rfind('\n');
        to = nl == std::string_view::npos ? at : at + nl + 1;
      }
      if (!count_span(data, at, to)) return false;
      if (hit == std::string_view::npos) return true;
      std::size_t end = data.find('\n', to);
      if (end == std::string_view::npos) end = data.size();
      // An occurrence past the line's piece is not in its lemma.
      const bool whole = hit < end && hit - to < kPiece;
      if (!(whole ? line(data.substr(to, end - to))
                  : count_span(data, to, end)))
        return false;
      at = end + 1;
    }
    return true;
  }

  // Counts the lines of data[from, to) (whole lines, none of which is looked
  // at whole) as line() would, calling the hook at the same lines.
  bool count_span(std::string_view data, std::size_t from, std::size_t to) {
    LemmaMasks masks(word_.size());
    // A NUL byte ends a lemma too, but an index holds none: the windows
    // before the first one are read for newlines and blanks alone.
    const void *nul = std::memchr(data.data() + from, '\0', to - from);
    const std::size_t clean_to =
        nul == nullptr ? to
                       : static_cast<std::size_t>(
                             static_cast<const char *>(nul) - data.data());
    // Lines that can be counted before the hook's next call, which comes
    // at a multiple of kEventEvery: only a window that reaches it is
    // walked line by line.
    long due = (kEventEvery - counted_ % kEventEvery) % kEventEvery;
    for (std::size_t at = from; at < to; at += 64) {
      const std::size_t n = std::min<std::size_t>(64, to - at);
      uint64_t counted = masks.next(data.data() + at, n, at + n > clean_to);
      const long k = bit_count(counted);
      if (k <= due) {
        counted_ += k;
        due -= k;
        continue;
      }
      for (; counted != 0; counted &= counted - 1)
        if (!count_line()) return false;
      due = (kEventEvery - counted_ % kEventEvery) % kEventEvery;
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
