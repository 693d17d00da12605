// bin_search from a table of a mapped sorted file's lines in key order (key
// prefixes, line starts, where the probes end), built once the file is asked
// about often. Line format and ordering rule: see docs/database-format.md.
//
// On such a file the probe at a position reads a line sorting before the
// key exactly when a line sorting before it begins at or after that
// position, so the probes of a key depend only on how many lines sort
// before it: they are worked out once per place when the table is built.
#include "binsrch_order.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "context.h"
#include "derived_tables.h"
#include "line_keys.h"
#include "qx.h"

namespace {

// A line of the file: the first eight bytes of its key (big-endian,
// zero-padded: an integer that orders like the key), where it begins, the
// lengths of its key and of the line with its newline (below 2^13), and in
// the top bits where the probes end for a key that would be inserted before
// this line (kEnd*), and whether they reach this line's own key (kReached).
struct Entry {
  uint64_t prefix;
  uint32_t start;
  uint16_t key_size;
  uint16_t line;
  uint16_t line_size() const { return line & kSizeMask; }
  static constexpr uint16_t kSizeMask = 0x1fff;
  static constexpr uint16_t kEndBefore = 0x2000;   // on the line before
  static constexpr uint16_t kEndNowhere = 0x4000;  // on no line
  static constexpr uint16_t kReached = 0x8000;
};
static_assert(QX_SORTLINE - 1 <= Entry::kSizeMask + 1 && sizeof(Entry) == 16);

// Above the lines, levels of every kStride-th prefix of the level below (the
// lines', then the first level's, ...), up to one of at most kStride: a
// search counts the prefixes below the key in one stride of each level, top
// down, the lines' last, whose stride holds the entries it needs next. The
// lines and every level are padded to whole strides with prefixes no key
// is below; the upper levels stay in the processor's cache.
constexpr std::size_t kStride = 16;
constexpr int kMaxLevels = 8;  // 16^8 lines: more than a 4 GiB file holds
constexpr uint64_t kPad = UINT64_MAX;

std::size_t whole_strides(std::size_t n) {
  return (n + kStride - 1) / kStride * kStride;
}

// The table, kept with the file's map (derived_tables) and dropped with it.
// `usable` is false for a file on which a table would not answer as the
// probes do: keys not ascending (lines with the empty key may come first),
// or a line as long as a probe keeps. Its arrays live in anonymous pages,
// outside the heap: about 17 bytes per line.
struct LineOrder final : qx::MappedTable {
  unsigned long requests = 0;
  bool built = false, usable = false;
  std::size_t lines = 0;
  Entry *entries = nullptr;     // whole strides
  uint16_t end_after_last = 0;  // kEnd* for a key after every line
  int levels = 0;               // level[0] holds every kStride-th line's prefix
  uint64_t *level[kMaxLevels] = {};
  std::size_t level_size[kMaxLevels] = {};  // whole strides
  // Where line kStride * j begins, for every j, and the file's size after
  // the last: the bytes of a stride's lines are asked for while its entries
  // are read.
  uint32_t *stride_start = nullptr;
  void *pages = nullptr;
  std::size_t page_bytes = 0;

  ~LineOrder() override {
    if (pages != nullptr) munmap(pages, page_bytes);
  }
  std::string_view key(std::string_view file, std::size_t i) const {
    return file.substr(entries[i].start, entries[i].key_size);
  }
};

// Where the probes of bin_search (binsrch.cpp) end for a key with p lines
// before it, which is line p's key when `own` holds: true when they reach
// line p's key, else with `last` the line of the last probe (t.lines for
// none). False also when the probes do not behave as this table assumes.
// The probe at position mid > 1 reads the first line beginning at or after
// mid; at 1, the first line (the second when the first is empty); before 1
// or past the end, none, which counts as greater.
bool probe_end(const LineOrder &t, std::string_view file, std::size_t p,
               bool own, bool &reached, std::size_t &last) {
  const long size = static_cast<long>(file.size());
  const long before = p > 0 ? static_cast<long>(t.entries[p - 1].start) : -1;
  const long at = p < t.lines ? static_cast<long>(t.entries[p].start) : size;
  const std::size_t first = size > 1 && file[0] == '\n' ? 1 : 0;
  long bot = 0, top = size, mid = size / 2;
  bool below = false;
  reached = false;
  for (;;) {
    if (mid < 1 || mid > size) {
      below = false;
    } else if (mid == 1) {
      below = first < p;
      reached = own && first == p;
    } else {
      below = mid <= before;
      reached = own && !below && mid <= at;
    }
    if (reached) return true;
    (below ? bot : top) = mid;
    if ((top - bot) / 2 == 0) break;
    mid = bot + (top - bot) / 2;
  }
  if (own) return false;  // a key of the file the probes miss
  last = t.lines;
  if (mid < 1 || mid > size) return true;
  last = mid == 1 ? first : below ? p - 1 : p;
  if (last >= t.lines) return mid == 1 || mid > before;
  // The line must be the one the probe reads.
  const long begin = t.entries[last].start;
  return mid == 1 ||
         (begin >= mid &&
          (last == 0 || static_cast<long>(t.entries[last - 1].start) < mid));
}

uint16_t end_bits(const LineOrder &t, std::size_t p, std::size_t last) {
  return last == t.lines ? Entry::kEndNowhere
         : last + 1 == p ? Entry::kEndBefore
                         : 0;
}

// Fills in where the probes end for every place a key may have; false when
// the probes of some key do not end where the table would say.
bool work_out_probes(LineOrder &t, std::string_view file) {
  // Lines with the empty key sort before every key sought (never empty).
  std::size_t p = 0;
  while (p < t.lines && t.entries[p].key_size == 0) ++p;
  for (; p <= t.lines; ++p) {
    bool reached;
    std::size_t last;
    if (!probe_end(t, file, p, false, reached, last)) return false;
    if (last != t.lines && last != p && last + 1 != p) return false;
    const uint16_t bits = end_bits(t, p, last);
    if (p == t.lines) {
      t.end_after_last = bits;
      break;
    }
    t.entries[p].line |= bits;
    if (probe_end(t, file, p, true, reached, last) && reached)
      t.entries[p].line |= Entry::kReached;
  }
  return true;
}

bool allocate(LineOrder &t, std::size_t n) {
  std::size_t prefixes = 0;
  for (std::size_t m = n; m > kStride;) {
    m = (m + kStride - 1) / kStride;
    if (t.levels == kMaxLevels) return false;
    t.level_size[t.levels++] = whole_strides(m);
    prefixes += whole_strides(m);
  }
  const std::size_t strides = (n + kStride - 1) / kStride;
  t.page_bytes = whole_strides(n) * sizeof(Entry) +
                 prefixes * sizeof(uint64_t) + (strides + 1) * sizeof(uint32_t);
  void *p = mmap(nullptr, t.page_bytes, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  t.pages = p;
  t.entries = static_cast<Entry *>(p);
  std::fill_n(t.entries, whole_strides(n), Entry{kPad, 0, 0, 0});
  uint64_t *next = reinterpret_cast<uint64_t *>(t.entries + whole_strides(n));
  for (int l = 0; l < t.levels; ++l) {
    t.level[l] = next;
    std::fill_n(next, t.level_size[l], kPad);
    next += t.level_size[l];
  }
  t.stride_start = reinterpret_cast<uint32_t *>(next);
  t.lines = n;
  return true;
}

// Two passes: one checks the file and counts its lines, one fills the table.
void build(LineOrder &t, std::string_view file) {
  t.built = true;
  if (file.size() >= UINT32_MAX) return;
  for (int pass = 0; pass < 2; ++pass) {
    std::size_t n = 0;
    std::string_view previous;
    for (std::size_t at = 0; at < file.size(); ++n) {
      const std::size_t end = qx::line_end(file, at);
      const std::string_view key = qx::key_of(file, at);
      if (pass == 0) {
        if (end - at >= QX_SORTLINE - 1) return;
        if (key.empty() ? !previous.empty()
                        : !previous.empty() && !(previous < key))
          return;
      } else {
        t.entries[n] = {qx::key_prefix(key), static_cast<uint32_t>(at),
                        static_cast<uint16_t>(key.size()),
                        static_cast<uint16_t>(end - at)};
      }
      if (!key.empty()) previous = key;
      at = end;
    }
    if (pass == 0 && (n == 0 || !allocate(t, n))) return;
  }
  for (int l = 0; l < t.levels; ++l)
    for (std::size_t j = 0;
         j * kStride < (l == 0 ? t.lines : t.level_size[l - 1]); ++j)
      t.level[l][j] =
          l == 0 ? t.entries[j * kStride].prefix : t.level[l - 1][j * kStride];
  std::size_t j = 0;
  for (; j * kStride < t.lines; ++j)
    t.stride_start[j] = t.entries[j * kStride].start;
  t.stride_start[j] = static_cast<uint32_t>(file.size());
  t.usable = work_out_probes(t, file);
}

// How many of one stride's prefixes are below want.
std::size_t count_below(const uint64_t *stride, uint64_t want) {
  std::size_t n = 0;
  for (std::size_t j = 0; j < kStride; ++j) n += stride[j] < want;
  return n;
}

// The first line whose prefix is at least `want`. Where a level says the
// first prefix at least `want` is its i-th, the level below has it in the
// stride before its (kStride * i)-th, or at 0 when i is 0.
std::size_t first_with_prefix(const LineOrder &t, std::string_view file,
                              uint64_t want) {
  std::size_t i = 0;
  if (t.levels > 0) {
    i = count_below(t.level[t.levels - 1], want);
    for (int l = t.levels - 2; l >= 0; --l) {
      if (i == 0) return 0;
      const std::size_t from = (i - 1) * kStride;
      i = from + count_below(t.level[l] + from, want);
    }
    if (i == 0) return 0;
    // The line to copy is in this stride or is the next one's first.
    const std::size_t from = t.stride_start[i - 1];
    const std::size_t to =
        std::min<std::size_t>(t.stride_start[i] + 64, from + 1024);
    for (std::size_t b = from; b < std::min(to, file.size()); b += 64)
      __builtin_prefetch(file.data() + b);
    i = (i - 1) * kStride;
  }
  const Entry *stride = t.entries + i;
  for (std::size_t j = 0; j < kStride; ++j) i += stride[j].prefix < want;
  return i;
}

// <0, 0, >0 as line i's key sorts before, equal to, after sought, for a
// line whose prefix is sought's. A sought key of at most eight bytes (it
// holds no NUL, as a C string) is then the line's key exactly when both have
// its length, and sorts before it otherwise: no need to read the file.
int compare_tied(const LineOrder &t, std::string_view file, std::size_t i,
                 std::string_view sought) {
  if (sought.size() <= 8) return t.entries[i].key_size == sought.size() ? 0 : 1;
  return t.key(file, i).compare(sought);
}

// The number of lines whose key sorts before sought.
std::size_t lines_before(const LineOrder &t, std::string_view file,
                         std::string_view sought, uint64_t want) {
  std::size_t lo = first_with_prefix(t, file, want);
  // Keys sharing the prefix: ordered by the whole key.
  std::size_t hi = lo;
  while (hi < t.lines && t.entries[hi].prefix == want && hi - lo < 32) ++hi;
  if (hi - lo == 32)
    hi = want == UINT64_MAX ? t.lines : first_with_prefix(t, file, want + 1);
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (compare_tied(t, file, mid, sought) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

}  // namespace

namespace qx {

bool search_ordered(FILE *fp, std::string_view key, char *line, bool &found) {
  if (key.empty()) return false;
  std::string_view file;
  const LineOrder *table = table_when_due<LineOrder>(
      fp, ctx().ordered_calls, &DerivedTables::line_order, build, file);
  if (table == nullptr || !table->usable) return false;
  const LineOrder &t = *table;

  const uint64_t want = key_prefix(key);
  const std::size_t p = lines_before(t, file, key, want);
  std::size_t last = p;
  found = p < t.lines && t.entries[p].prefix == want &&
          compare_tied(t, file, p, key) == 0;
  if (found) {
    if ((t.entries[p].line & Entry::kReached) == 0) return false;
  } else {
    const uint16_t end = p < t.lines ? t.entries[p].line : t.end_after_last;
    if (end & Entry::kEndNowhere)
      last = t.lines;
    else if (end & Entry::kEndBefore)
      last = p - 1;
  }
  if (last == t.lines) {
    line[0] = '\0';
    return true;
  }
  const Entry &e = t.entries[last];
  std::memcpy(line, file.data() + e.start, e.line_size());
  line[e.line_size()] = '\0';
  return true;
}

}  // namespace qx
