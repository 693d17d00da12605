// bin_search from a table of the lines of a mapped sorted file in key order:
// the first eight bytes of each key (an integer that orders like the key)
// and where each line begins. The probes of the bisection are computed, not
// made: on such a file the probe at a position reads a line sorting before
// the key exactly when a line sorting before it begins at or after that
// position. Line format and ordering rule: see docs/database-format.md.
#include "binsrch_order.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "binsrch_map.h"
#include "qx.h"

namespace {

// One line of the file: the first eight bytes of its key (big-endian,
// zero-padded: an integer that orders like the key), where it begins, and
// the lengths of its key and of the line with its newline.
struct Entry {
  uint64_t prefix;
  uint32_t start;
  uint16_t key_size;
  uint16_t line_size;
};
static_assert(sizeof(Entry) == 16 && QX_SORTLINE - 1 <= UINT16_MAX);

// Above the lines, levels of every kStride-th prefix of the level below
// (the lines' prefixes, then the first level's, ...) up to one of at most
// kStride prefixes: a search counts the prefixes below the key in one
// stride of each level, top down. The upper levels stay in the processor's
// cache.
constexpr std::size_t kStride = 16;
constexpr int kMaxLevels = 8;  // 16^8 lines: more than a 4 GiB file holds

// The table, kept with the file's map (mapped_table) and dropped with it.
// `usable` is false for a file on which a table would not answer as the
// probes do: keys not ascending (lines with the empty key may come first),
// or a line as long as a probe keeps. Its arrays live in anonymous pages,
// outside the heap: 16.5 bytes per line.
struct LineOrder final : qx::MappedTable {
  unsigned long requests = 0;
  bool built = false, usable = false;
  std::size_t lines = 0;
  Entry *entries = nullptr;  // ascending
  int levels = 0;
  uint64_t *level[kMaxLevels] = {};  // level[0] over the lines
  std::size_t level_size[kMaxLevels] = {};
  void *pages = nullptr;
  std::size_t page_bytes = 0;

  ~LineOrder() override {
    if (pages != nullptr) munmap(pages, page_bytes);
  }
  std::string_view key(std::string_view file, std::size_t i) const {
    return file.substr(entries[i].start, entries[i].key_size);
  }
};

// The first eight bytes of a key, big-endian, zero-padded.
uint64_t key_prefix(std::string_view key) {
  unsigned char bytes[8] = {};
  std::memcpy(bytes, key.data(), key.size() < 8 ? key.size() : 8);
  uint64_t v;
  std::memcpy(&v, bytes, sizeof v);
  if constexpr (std::endian::native == std::endian::little)
    v = __builtin_bswap64(v);
  return v;
}

// The end of the line at `at` (after its newline, or the file's end).
std::size_t line_end(std::string_view file, std::size_t at) {
  const void *nl = std::memchr(file.data() + at, '\n', file.size() - at);
  return nl == nullptr ? file.size()
                       : static_cast<std::size_t>(
                             static_cast<const char *>(nl) - file.data()) +
                             1;
}

// The key of the line [at, end): the text before its first blank or
// newline.
std::string_view key_in(std::string_view file, std::size_t at,
                        std::size_t end) {
  std::string_view line = file.substr(at, end - at);
  const std::size_t n = line.find_first_of(" \n");
  return n == std::string_view::npos ? line : line.substr(0, n);
}

// Two passes: one checks the file and counts its lines, one fills the table.
void build(LineOrder &t, std::string_view file) {
  t.built = true;
  if (file.size() >= UINT32_MAX) return;
  for (int pass = 0; pass < 2; ++pass) {
    std::size_t n = 0;
    std::string_view previous;
    for (std::size_t at = 0; at < file.size(); ++n) {
      const std::size_t end = line_end(file, at);
      const std::string_view key = key_in(file, at, end);
      if (pass == 0) {
        if (end - at >= QX_SORTLINE - 1) return;
        if (key.empty() ? !previous.empty()
                        : !previous.empty() && !(previous < key))
          return;
      } else {
        t.entries[n] = {key_prefix(key), static_cast<uint32_t>(at),
                        static_cast<uint16_t>(key.size()),
                        static_cast<uint16_t>(end - at)};
      }
      if (!key.empty()) previous = key;
      at = end;
    }
    if (pass == 0) {
      if (n == 0) return;
      std::size_t prefixes = 0;
      for (std::size_t m = n; m > kStride; t.levels++) {
        m = (m + kStride - 1) / kStride;
        t.level_size[t.levels] = m;
        prefixes += m;
      }
      t.page_bytes = n * sizeof(Entry) + prefixes * sizeof(uint64_t);
      void *p = mmap(nullptr, t.page_bytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) return;
      t.pages = p;
      t.entries = static_cast<Entry *>(p);
      uint64_t *next = reinterpret_cast<uint64_t *>(t.entries + n);
      for (int l = 0; l < t.levels; ++l) {
        t.level[l] = next;
        next += t.level_size[l];
      }
      t.lines = n;
    }
  }
  for (int l = 0; l < t.levels; ++l)
    for (std::size_t j = 0; j < t.level_size[l]; ++j)
      t.level[l][j] =
          l == 0 ? t.entries[j * kStride].prefix : t.level[l - 1][j * kStride];
  t.usable = true;
}

// The first line whose prefix is at least `want`. Where a level says the
// first prefix at least `want` is its i-th, the level below has it in the
// stride before its (kStride * i)-th (or at 0 when i is 0).
std::size_t first_with_prefix(const LineOrder &t, uint64_t want) {
  std::size_t i = 0;
  for (int l = t.levels; l >= 0; --l) {
    if (l < t.levels && i == 0) return 0;
    const std::size_t from = l < t.levels ? (i - 1) * kStride : 0;
    const std::size_t size = l > 0 ? t.level_size[l - 1] : t.lines;
    const std::size_t to = std::min(from + kStride, size);
    i = from;
    if (l > 0) {
      const uint64_t *v = t.level[l - 1];
      for (std::size_t j = from; j < to; ++j) i += v[j] < want;
    } else {
      for (std::size_t j = from; j < to; ++j) i += t.entries[j].prefix < want;
    }
  }
  return i;
}

// The number of lines whose key sorts before sought.
std::size_t lines_before(const LineOrder &t, std::string_view file,
                         std::string_view sought, uint64_t want) {
  std::size_t lo = first_with_prefix(t, want);
  // Keys sharing the prefix: ordered by the whole key.
  std::size_t hi = lo;
  while (hi < t.lines && t.entries[hi].prefix == want && hi - lo < 32) ++hi;
  if (hi - lo == 32)
    hi = want == UINT64_MAX ? t.lines : first_with_prefix(t, want + 1);
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (t.key(file, mid) < sought)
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
  std::unique_ptr<MappedTable> *slot = mapped_table(fp, file);
  if (slot == nullptr) return false;
  if (!*slot) slot->reset(new LineOrder);
  auto &t = static_cast<LineOrder &>(**slot);
  if (!t.built) {
    // As for the key table: worth a scan after about one request per 64
    // bytes of file, never for a single lookup.
    if (++t.requests < file.size() / 64) return false;
    build(t, file);
  }
  if (!t.usable) return false;

  // Lines 0 .. p-1 sort before the key; line p is the key's when it is
  // there. The probe at position mid (mid > 1) reads the first line
  // beginning at or after mid; at 1, the first line (or the second, when
  // the first is empty); past the end, none, which counts as greater.
  const uint64_t want = key_prefix(key);
  const std::size_t p = lines_before(t, file, key, want);
  // The line left in the buffer is one of the two beside p: fetched now,
  // while the probes are worked out.
  if (p > 0) __builtin_prefetch(file.data() + t.entries[p - 1].start);
  if (p < t.lines) __builtin_prefetch(file.data() + t.entries[p].start);
  const bool present =
      p < t.lines && t.entries[p].prefix == want && t.key(file, p) == key;
  const long size = static_cast<long>(file.size());
  const long before = p > 0 ? static_cast<long>(t.entries[p - 1].start) : -1;
  const long own = p < t.lines ? static_cast<long>(t.entries[p].start) : size;
  const std::size_t first = size > 1 && file[0] == '\n' ? 1 : 0;
  long bot = 0, top = size, mid = size / 2;
  bool below = false, hit = false;
  for (;;) {
    if (mid <= 1 || mid > size) {  // the edges: rare, so predicted
      const bool none = mid < 1 || mid > size;
      below = !none && first < p;
      hit = !none && first == p && present;
    } else {
      below = mid <= before;
      hit = !below & (mid <= own) & present;
    }
    if (hit) break;
    // Masks, not branches: no predictor can guess a comparison.
    const long take = -static_cast<long>(below);
    bot = (mid & take) | (bot & ~take);
    top = (top & take) | (mid & ~take);
    const long diff = (top - bot) / 2;
    if (diff == 0) break;
    mid = bot + diff;
  }

  // The line of the last probe: the key's, or a neighbour of where it
  // would be (the last line before it after a lower probe, the first after
  // it after a higher one), checked against the probe's rule.
  std::size_t i = t.lines;  // none
  if (mid >= 1 && mid - 1 < size) {
    i = mid == 1 ? first : below ? p - 1 : p;
    if (i < t.lines) {
      const long begin = t.entries[i].start;
      const bool reached =
          mid == 1 ||
          (begin >= mid &&
           (i == 0 || static_cast<long>(t.entries[i - 1].start) < mid));
      if (!reached) return false;  // not a file the table can answer for
    } else if (mid > 1 && mid <= before) {
      return false;
    }
  }
  if (i < t.lines) {
    const Entry &e = t.entries[i];
    std::memcpy(line, file.data() + e.start, e.line_size);
    line[e.line_size] = '\0';
  } else {
    line[0] = '\0';
  }
  found = hit;
  return true;
}

}  // namespace qx
