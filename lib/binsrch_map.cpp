// The memory-mapped path of the sorted-file search: one read-only map per
// stream, validated against the file, a prefix tree over the upper probe
// levels, and a window over the last ones. It answers exactly as the stdio
// probes of binsrch.cpp do (same key, same rule, same line left in the
// buffer). Line format and ordering rule: see docs/database-format.md.
#include "binsrch_map.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "context.h"
#include "line_keys.h"
#include "map_guard.h"
#include "qx.h"

namespace qx {

// <0, 0, >0 as a probed key sorts before, equal to, after the sought key,
// by unsigned bytes. A key that is not whole was cut by the line limit.
int compare_keys(std::string_view key, bool whole, std::string_view sought) {
  const int c = key.compare(sought.substr(0, key.size()));
  if (c != 0) return c;  // string_view compares as unsigned char
  if (!whole) return 1;  // its unseen rest makes it longer than sought
  return key.size() < sought.size() ? -1 : 0;
}

}  // namespace qx

namespace {

using qx::compare_keys;
using qx::key_length;
using qx::key_prefix;

// ---- Memory maps ----------------------------------------------------------
// A stream is mapped when it reads a regular, non-empty file through a
// descriptor opened read-only; a stream open for writing (a file being
// edited) and one without a descriptor stay on stdio. A map is made when
// bin_search first meets the stream, never at start-up, and its pages are
// read only where the probes touch them.
//
// Checking the file with fstat on every lookup would cost more than the
// lookup, so the map leaves the stream at a marker position of its own
// (past the end of the file; callers never rely on the position after a
// search). While the stream stands there, nobody has read from it, moved it
// or closed it (a stream reopened at the same address starts at 0), and
// nothing in this process has edited a file since: the map is still right.
// Otherwise the stream is checked again: descriptor, access mode, and the
// file's device, inode, size and modification time against the map's.
// A file shortened by another process under a map would end the reader
// with SIGBUS; map_guard.cpp puts zero pages in the place of the lost ones
// and every map is checked again before its next use. A map is also
// checked at least once a second, so a file another process rewrote is
// seen within about a second (docs/robustness.md).
//
// The probes of every search follow one tree: the first probe is always at
// the middle of the file, and each comparison picks one of two next probe
// positions. The map remembers, for the upper levels of that tree, the first
// eight bytes of the key each probe met (big-endian, zero-padded; 0 for not
// known yet, all ones for no line), filled in as searches pass by (from the
// file's 128th search on: a one-word run never pays for it). Where the
// sought key's first eight bytes differ from a remembered prefix, their
// order is the order of the whole keys and the probe needs no look at the
// file; an equal prefix is probed in the file.
//
// The tree is stored in blocks of three levels (seven nodes, one cache
// line), so that a search touches one line per three levels; the eight
// blocks below a block follow each other. It ends about six levels above
// the leaves, where the interval left is a line or two, and has at most
// kTreeLevels levels (five levels of blocks, 293 KiB). Below it, the
// newlines of the interval are found in one scan and the remaining probes
// are answered from them (Window).

constexpr int kBlockLevels = 3;
constexpr std::size_t kBlockNodes = 8;  // seven used; node 0 is spare
constexpr int kTreeLevels = 15;
constexpr int kLeafLevels = 6;
constexpr uint64_t kNoLine = ~uint64_t{0};

// What is kept in memory about one mapped file besides its prefix tree: a
// hash table of its lines by key (built on first request) and a memo of
// small numbers (the sense numbers of getsearchsense). Both go with the
// map: whenever the map is checked again and found changed, they are
// dropped with it, so they are exactly as valid as the map.
struct Extras {
  // The key table: open addressing, a power-of-two number of slots, each
  // the line's start plus one (0 for a free slot) in the low 32 bits, the
  // key's length in the next 16 and 16 bits of its hash in the top ones.
  // `usable` is false when the file is one bin_search would not answer for
  // exactly as a table does (keys not ascending, a line as long as the
  // search keeps): every lookup then goes to bin_search. It is built once
  // the file has been asked about often enough to repay the scan.
  // The slots live in anonymous pages of their own, outside the heap (16
  // bytes per line at most), like the prefix tree.
  unsigned long requests = 0;
  bool built = false, usable = false;
  uint64_t *slots = nullptr;
  std::size_t slot_count = 0;
  // The memo, cleared whenever it reaches kMemoMax entries: enough for the
  // words of one polysemous word's web, and a bounded heap.
  std::unordered_map<std::string, int> memo;
  // A table of another module's (mapped_table).
  std::unique_ptr<qx::MappedTable> derived;

  Extras() = default;
  Extras(const Extras &) = delete;
  Extras &operator=(const Extras &) = delete;
  ~Extras() {
    if (slots != nullptr) munmap(slots, slot_count * sizeof(uint64_t));
  }
};
constexpr std::size_t kMemoMax = 512;

struct Mapping {
  FILE *fp = nullptr;  // the stream it serves; null for a free slot
  const char *data = nullptr;
  std::size_t size = 0;
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime = {};
  long marker = -1;          // where the stream stands while the map is valid
  unsigned edits = 0;        // edit_count when the map was last checked
  unsigned used = 0;         // for choosing the slot to reuse
  uint64_t *tree = nullptr;  // key prefixes, block after block
  std::size_t tree_nodes = 0;
  std::size_t tree_wanted = 0;  // the tree's size once it is made
  unsigned searches = 0;        // searches before the tree is made
  unsigned faults = 0;          // map_faults() when the map was last checked
  long checked = 0;             // coarse monotonic second of the last check
  Extras *extras = nullptr;     // made on first request
};

// The database has 17 files read through maps: sorted files, data files
// and exception lists.
constexpr std::size_t kMappings = 24;
// Bumped by every edit of a sorted file in this process, whichever context
// made it: every context's maps are checked again.
std::atomic<unsigned> edit_count{0};

}  // namespace

// The maps of one context.
struct qx::MapCache {
  std::array<Mapping, kMappings> mappings;
  std::size_t last_mapping = 0;
  unsigned use_count = 0;
  long marker_count = 0;
};

namespace {

qx::MapCache &cache() {
  qx::Context &c = qx::ctx();
  if (!c.maps) c.maps.reset(new qx::MapCache);
  return *c.maps;
}

// Markers are block-aligned, so that setting one is a single seek.
constexpr long kMarkerStep = 1L << 16;

// The prefix tree's size for a file, in nodes; none for small files.
std::size_t tree_nodes_for(std::size_t size) {
  int levels = 0;
  while (levels < 62 && (std::size_t{1} << levels) < size) ++levels;
  levels = std::min(levels - kLeafLevels, kTreeLevels);
  std::size_t blocks = 0;
  std::size_t row = 1;
  for (int l = 0; l + kBlockLevels <= levels; l += kBlockLevels) {
    blocks += row;
    row *= kBlockNodes;
  }
  return blocks < 1 + kBlockNodes ? 0 : blocks * kBlockNodes;
}

// The tree lives in pages of its own: aligned, so that each block is one
// cache line, and zero until touched.
uint64_t *new_tree(std::size_t nodes) {
  void *p = mmap(nullptr, nodes * sizeof(uint64_t), PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<uint64_t *>(p);
}

void unmap(Mapping &m) {
  if (m.data != nullptr) {
    qx::unguard_map(m.data);
    munmap(const_cast<char *>(m.data), m.size);
  }
  if (m.tree != nullptr) munmap(m.tree, m.tree_nodes * sizeof(uint64_t));
  delete m.extras;
  m = Mapping{};
}

bool same_file(const Mapping &m, const struct stat &st) {
  return m.data != nullptr && m.dev == st.st_dev && m.ino == st.st_ino &&
         m.size == static_cast<std::size_t>(st.st_size) &&
         m.mtime.tv_sec == st.st_mtim.tv_sec &&
         m.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

bool mapping_disabled() {
  const char *v = std::getenv("QX_NO_MMAP");
  return v != nullptr && v[0] != '\0' && std::string_view(v) != "0";
}

bool map_file(Mapping &m, int fd, const struct stat &st) {
  void *data = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ,
                    MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) return false;
  if (!qx::guard_map(data, static_cast<std::size_t>(st.st_size))) {
    munmap(data, static_cast<std::size_t>(st.st_size));
    return false;  // no room to guard it: the stream stays on stdio
  }
  m.data = static_cast<const char *>(data);
  m.size = static_cast<std::size_t>(st.st_size);
  m.dev = st.st_dev;
  m.ino = st.st_ino;
  m.mtime = st.st_mtim;
  m.tree_wanted = tree_nodes_for(m.size);  // made by make_tree_when_due
  return true;
}

// A short run (one word) would only pay for the tree: its pages, zeroed
// on first touch, cost more than the probes they save. The tree is made
// once the file has been searched kTreeAfter times.
constexpr unsigned kTreeAfter = 128;
void make_tree_when_due(Mapping &m) {
  if (m.tree != nullptr || m.tree_wanted == 0 || ++m.searches < kTreeAfter)
    return;
  m.tree = new_tree(m.tree_wanted);
  m.tree_nodes = m.tree != nullptr ? m.tree_wanted : 0;
  m.tree_wanted = 0;  // searches work without it
}

// A monotonic clock in whole seconds, cheap enough to read on every lookup.
long coarse_seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<long>(ts.tv_sec);
}

// Checks the stream and its file, maps the file when the slot holds no map
// of it yet, and sets the marker. False when the stream must use stdio (the
// slot is then freed).
bool validate(Mapping &m, FILE *fp) {
  const int fd = fileno(fp);
  struct stat st;
  const bool mappable = !mapping_disabled() && fd >= 0 &&
                        (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY &&
                        fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                        st.st_size > 0;
  if (!mappable) {
    unmap(m);
    return false;
  }
  if (!same_file(m, st)) {
    unmap(m);
    if (!map_file(m, fd, st)) return false;
  } else if (m.edits != edit_count) {
    // An edit may have changed the bytes under the map without changing
    // the file's size or time stamp as far as fstat can tell.
    if (m.tree != nullptr) std::fill_n(m.tree, m.tree_nodes, uint64_t{0});
    delete m.extras;
    m.extras = nullptr;
  } else if (m.extras != nullptr && m.faults != qx::map_faults()) {
    delete m.extras;  // some map lost pages: this one may have been cut
    m.extras = nullptr;
  }
  m.fp = fp;
  m.edits = edit_count;
  m.faults = qx::map_faults();
  m.checked = coarse_seconds();
  const long end = static_cast<long>(m.size);
  m.marker =
      (end / kMarkerStep + 1 + (++cache().marker_count % 1024)) * kMarkerStep;
  if (std::fseek(fp, m.marker, SEEK_SET) != 0 || std::ftell(fp) != m.marker) {
    unmap(m);
    return false;
  }
  return true;
}

// A free slot, else the one least recently used.
Mapping &slot_to_reuse() {
  auto &mappings = cache().mappings;
  return *std::min_element(mappings.begin(), mappings.end(),
                           [](const Mapping &a, const Mapping &b) {
                             if ((a.fp == nullptr) != (b.fp == nullptr))
                               return a.fp == nullptr;
                             return a.used < b.used;
                           });
}

// The map of the stream's file, or null when the stream uses stdio.
Mapping *mapping_for(FILE *fp) {
  qx::MapCache &maps = cache();
  auto &mappings = maps.mappings;
  Mapping *slot = &mappings[maps.last_mapping];
  if (slot->fp != fp) {
    slot = nullptr;
    for (Mapping &m : mappings)
      if (m.fp == fp) slot = &m;
  }
  // A map is checked against its file again after an edit in this
  // process, after a fault in any map (a file was shortened), when the
  // stream was moved, and at least once a second: a file rewritten by
  // another process is seen within about a second.
  const bool valid = slot != nullptr && slot->edits == edit_count &&
                     slot->faults == qx::map_faults() &&
                     coarse_seconds() - slot->checked < 1 &&
                     std::ftell(fp) == slot->marker;
  if (!valid) {
    if (slot == nullptr) slot = &slot_to_reuse();
    if (!validate(*slot, fp)) return nullptr;
  }
  slot->used = ++maps.use_count;
  maps.last_mapping = static_cast<std::size_t>(slot - mappings.data());
  return slot;
}

// A line of the mapped file as a probe sees it: where it begins (the file's
// size when there is none), and its key.
struct MapLine {
  bool found = false;
  std::size_t begin = 0;
  std::string_view key;
  bool key_whole = true;
};

// The key of the line at `at`: the text before its first blank or newline
// within the kept QX_SORTLINE - 1 bytes, cut (not whole) when the line goes
// on past them without ending.
MapLine line_at(std::string_view file, std::size_t at) {
  MapLine l;
  l.begin = at;
  if (at >= file.size()) return l;
  l.found = true;
  const char *text = file.data() + at;
  const std::size_t kept =
      std::min(file.size() - at, std::size_t{QX_SORTLINE - 1});
  const std::size_t n = key_length(text, kept);
  l.key = std::string_view(text, n);
  if (n == QX_SORTLINE - 1) {
    const std::size_t next = at + n;
    l.key_whole = next >= file.size() || file[next] == '\n';
  }
  return l;
}

// The line the stdio probe at mid reads (probe_at): the first line that
// begins at or after mid, and at mid 1 the first line of the file.
MapLine probe_mapped(std::string_view file, long mid) {
  if (mid < 1 || static_cast<std::size_t>(mid - 1) >= file.size())
    return MapLine{};
  if (mid == 1)  // as probe_at: an empty first line gives way to the next
    return line_at(file, file.size() > 1 && file[0] == '\n' ? 1 : 0);
  const std::size_t from = static_cast<std::size_t>(mid - 1);
  const void *nl = std::memchr(file.data() + from, '\n', file.size() - from);
  if (nl == nullptr) return MapLine{};
  return line_at(file, static_cast<std::size_t>(static_cast<const char *>(nl) -
                                                file.data()) +
                           1);
}

int compare_line(const MapLine &l, std::string_view sought) {
  return l.found ? compare_keys(l.key, l.key_whole, sought) : 1;
}

// The last few probes of a search, answered from one scan of the interval
// left: every newline from bot - 1 up to the first one at or after top - 1.
// A probe at mid (bot < mid < top, mid > 1) reads the line after the first
// of them at or after mid - 1; each line is compared once.
class Window {
 public:
  static constexpr long kSpan = 512;

  bool active() const { return count_ != 0; }

  // False (and inactive) when the interval holds too many lines; a search
  // scans at most once.
  bool scan(std::string_view file, long bot, long top) {
    if (scanned_) return false;
    scanned_ = true;
    std::size_t at = static_cast<std::size_t>(bot > 0 ? bot - 1 : 0);
    const std::size_t last = static_cast<std::size_t>(top - 1);
    for (;;) {
      const void *nl = std::memchr(file.data() + at, '\n', file.size() - at);
      const std::size_t pos =
          nl == nullptr ? file.size()
                        : static_cast<std::size_t>(
                              static_cast<const char *>(nl) - file.data());
      if (count_ == kLines) {
        count_ = 0;
        return false;
      }
      begin_[count_] = pos + 1;  // past the end of the file: no line
      cmp_[count_++] = kUnknown;
      if (pos >= last) return true;
      at = pos + 1;
    }
  }

  // The comparison for the probe at mid; `begin` is where its line starts.
  int compare(std::string_view file, long mid, std::string_view sought,
              std::size_t &begin) {
    std::size_t i = 0;  // counted, not searched: no branch to mispredict
    for (std::size_t j = 0; j < count_; ++j)
      i += begin_[j] < static_cast<std::size_t>(mid);
    begin = begin_[i];
    if (cmp_[i] == kUnknown)
      cmp_[i] = compare_line(line_at(file, begin), sought);
    return cmp_[i];
  }

 private:
  static constexpr std::size_t kLines = 24;
  static constexpr int kUnknown = 2;
  bool scanned_ = false;
  std::size_t count_ = 0;
  std::size_t begin_[kLines];  // line starts, ascending
  int cmp_[kLines];
};

// Leaves in `line` what the stdio probe would have read: the line that
// begins at `begin`, or nothing when that is the end of the file.
void copy_probed_line(std::string_view file, std::size_t begin, char *line) {
  if (begin >= file.size()) {
    line[0] = '\0';
    return;
  }
  std::string_view rest = file.substr(begin, QX_SORTLINE - 1);
  const std::size_t nl = rest.find('\n');
  if (nl != std::string_view::npos) rest = rest.substr(0, nl + 1);
  // Most lines are short: one fixed-size copy (bytes past the line are
  // overwritten by the terminator or lie beyond it) instead of a copy whose
  // size the processor has to guess.
  constexpr std::size_t kShort = 64;
  if (rest.size() < kShort && file.size() - begin >= kShort)
    std::memcpy(line, rest.data(), kShort);
  else
    std::memcpy(line, rest.data(), rest.size());
  line[rest.size()] = '\0';
}

// The bounds and the probe position of bin_search over a map.
struct Bisection {
  long bot = 0;
  long top;
  long diff = 666;
  long mid;
  long probed = -1;  // where the last comparison was made

  explicit Bisection(long size) : top(size), mid(size / 2) {}
  // After a comparison at mid that did not match: the lower bound moves to
  // mid when the key there sorts below the sought one, else the upper
  // bound does, and mid moves to the next probe. Computed with masks, not
  // branches: no predictor can guess a comparison's outcome.
  void narrow(bool below) {
    probed = mid;
    const long take = -static_cast<long>(below);  // all ones when below
    bot = (mid & take) | (bot & ~take);
    top = (top & take) | (mid & ~take);
    diff = static_cast<long>(static_cast<unsigned long>(top - bot) /
                             2);  // top >= bot
    mid = bot + diff;
  }
  bool closed() const { return diff == 0; }
};

// Where the line of the last probe that looked at the file begins (the
// file's size for none), and the position of that probe.
struct LastProbe {
  std::size_t begin;
  long at = -1;
};

int probe_and_compare(std::string_view file, long mid, std::string_view sought,
                      LastProbe &last, uint64_t *remember) {
  const MapLine l = probe_mapped(file, mid);
  last = {l.found ? l.begin : file.size(), mid};
  if (remember != nullptr) *remember = l.found ? key_prefix(l.key) : kNoLine;
  return compare_line(l, sought);
}

// The outcome of a search so far: going on, ended without the key, or
// ended on the key (at b.mid).
enum class Search { kGoing, kMissed, kFound };

// One comparison's effect on the bisection.
Search advance(Bisection &b, int cmp) {
  if (cmp == 0) {
    b.probed = b.mid;
    return Search::kFound;
  }
  b.narrow(cmp < 0);
  return b.closed() ? Search::kMissed : Search::kGoing;
}

// Once the first node of a block has been passed, the search can go on to
// four blocks below it, which follow each other: asking for them now hides
// most of the wait for the one it takes. From the last row of blocks it
// goes on to the file, so the bytes of the interval left are asked for
// instead, ahead of the window (unless that interval is unusually wide).
// Inlined: as a call it costs about as much as it saves.
[[gnu::always_inline]] inline void prefetch_below(const Mapping &m,
                                                  std::size_t block,
                                                  std::size_t node,
                                                  const Bisection &b) {
  const std::size_t first = block * kBlockNodes + 1 + (4 * node - kBlockNodes);
  if (first * kBlockNodes < m.tree_nodes) {
    for (std::size_t k = 0; k < 4; ++k)
      __builtin_prefetch(m.tree + (first + k) * kBlockNodes);
    return;
  }
  constexpr std::size_t kLine = 64;
  const std::size_t from = static_cast<std::size_t>(b.bot > 0 ? b.bot - 1 : 0);
  const std::size_t to =
      std::min(static_cast<std::size_t>(b.top) + kLine, m.size);
  if (to - from > 16 * kLine) return;
  for (std::size_t at = from; at < to; at += kLine)
    __builtin_prefetch(m.data + at);
}

// The upper levels of the search, block by block through the prefix tree:
// a remembered prefix that differs from the sought key's decides a level,
// anything else is probed in the file.
Search walk_tree(const Mapping &m, std::string_view sought, Bisection &b,
                 LastProbe &last) {
  const std::string_view file(m.data, m.size);
  const uint64_t want = key_prefix(sought);
  std::size_t block = 0;
  while (block * kBlockNodes < m.tree_nodes) {
    uint64_t *nodes = m.tree + block * kBlockNodes;
    std::size_t j = 1;
    for (int level = 0; level < kBlockLevels; ++level) {
      const uint64_t known = nodes[j];
      Search state;
      bool below;
      if (known != 0 && known != want) {
        below = known < want;
        b.narrow(below);
        state = b.closed() ? Search::kMissed : Search::kGoing;
      } else {
        const int cmp = probe_and_compare(file, b.mid, sought, last, &nodes[j]);
        below = cmp < 0;
        state = advance(b, cmp);
      }
      if (state != Search::kGoing) return state;
      j = 2 * j + static_cast<std::size_t>(below);
      if (level == 0) prefetch_below(m, block, j, b);
    }
    block = block * kBlockNodes + 1 + (j - kBlockNodes);
  }
  return Search::kGoing;
}

// bin_search over a mapped file: the probes and bounds of the stdio path;
// true when the key was found.
// The prefix tree answers the upper levels, the window the last ones, and
// the file whatever neither can.
bool search_map(const Mapping &m, std::string_view sought, char *line) {
  const std::string_view file(m.data, m.size);
  Bisection b(static_cast<long>(file.size()));
  LastProbe last{file.size()};
  Search state = walk_tree(m, sought, b, last);
  Window window;
  while (state == Search::kGoing) {
    int cmp;
    if (b.mid > 1 && (window.active() || (b.top - b.bot <= Window::kSpan &&
                                          window.scan(file, b.bot, b.top)))) {
      cmp = window.compare(file, b.mid, sought, last.begin);
      last.at = b.mid;
    } else {
      cmp = probe_and_compare(file, b.mid, sought, last, nullptr);
    }
    state = advance(b, cmp);
  }
  // The buffer holds the line of the last probe, as the stdio path leaves it.
  if (last.at != b.probed) {
    const MapLine l = probe_mapped(file, b.probed);
    last.begin = l.found ? l.begin : file.size();
  }
  copy_probed_line(file, last.begin, line);
  return state == Search::kFound;
}

// ---- The key table and the memo --------------------------------------------

std::size_t hash_key(std::string_view key) {
  return std::hash<std::string_view>{}(key);
}

uint64_t slot_of(std::size_t at, std::size_t key_size, std::size_t hash) {
  return (uint64_t{at} + 1) | (uint64_t{key_size} << 32) |
         (static_cast<uint64_t>(hash >> 48) << 48);
}

// Fills the key table of m, or leaves it unusable. bin_search finds every
// key of a file whose keys ascend strictly and whose lines are all shorter
// than what it keeps, and nothing else; lines with the empty key (notice
// lines, which begin with a blank) may come first, and only the empty key
// itself, never asked of the table, would find them.
void build_table(const Mapping &m, Extras &x) {
  x.built = true;
  const std::string_view file(m.data, m.size);
  if (file.size() >= UINT32_MAX) return;
  // One pass to check the file and count its keys, one to fill the table.
  std::size_t keys = 0;
  for (int pass = 0; pass < 2; ++pass) {
    std::string_view previous;
    for (std::size_t at = 0; at < file.size();) {
      const std::size_t end = qx::line_end(file, at);
      const std::string_view key = qx::key_of(file, at);
      if (pass == 0) {
        if (end - at >= QX_SORTLINE - 1) return;
        if (key.empty() ? !previous.empty()  // an empty key after a word
                        : !previous.empty() && !(previous < key))
          return;
        if (!key.empty()) ++keys;
      } else if (!key.empty()) {
        const std::size_t h = hash_key(key);
        std::size_t i = h & (x.slot_count - 1);
        while (x.slots[i] != 0) i = (i + 1) & (x.slot_count - 1);
        x.slots[i] = slot_of(at, key.size(), h);
      }
      if (!key.empty()) previous = key;
      at = end;
    }
    if (pass == 0) {
      std::size_t size = 16;
      while (size < 2 * keys) size *= 2;
      void *p = mmap(nullptr, size * sizeof(uint64_t), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) return;  // lookups go to bin_search
      x.slots = static_cast<uint64_t *>(p);
      x.slot_count = size;
    }
  }
  x.usable = true;
}

Extras &extras_of(Mapping &m) {
  if (m.extras == nullptr) m.extras = new Extras;
  return *m.extras;
}

}  // namespace

namespace qx {

bool memcache_disabled() {
  static const bool disabled = [] {
    const char *v = std::getenv("QX_NO_MEMCACHE");
    return v != nullptr && v[0] != '\0' && std::string_view(v) != "0";
  }();
  return disabled;
}

int mapped_line_by_key(FILE *fp, std::string_view key, std::string_view &line) {
  if (memcache_disabled() || key.empty()) return -1;
  Mapping *m = mapping_for(fp);
  if (m == nullptr) return -1;
  Extras &x = extras_of(*m);
  if (!x.built) {
    // Building scans the file once: worth it after about one request per
    // 64 bytes of file (a few thousand for an exception list, tens of
    // thousands for a noun index), never for a single lookup.
    if (++x.requests < m->size / 64) return -1;
    build_table(*m, x);
  }
  if (!x.usable) return -1;
  const std::size_t h = hash_key(key);
  const uint64_t want = slot_of(0, key.size(), h) & ~uint64_t{0xffffffffu};
  const std::size_t mask = x.slot_count - 1;
  for (std::size_t i = h & mask; x.slots[i] != 0; i = (i + 1) & mask) {
    const uint64_t slot = x.slots[i];
    if ((slot & ~uint64_t{0xffffffffu}) != want) continue;
    const std::size_t at = (slot & 0xffffffffu) - 1;
    if (std::memcmp(m->data + at, key.data(), key.size()) != 0) continue;
    const void *nl = std::memchr(m->data + at, '\n', m->size - at);
    const std::size_t end = nl == nullptr
                                ? m->size
                                : static_cast<std::size_t>(
                                      static_cast<const char *>(nl) - m->data) +
                                      1;
    line = std::string_view(m->data + at, end - at);
    return 1;
  }
  return 0;
}

bool memo_get(FILE *fp, const std::string &key, int &value) {
  if (memcache_disabled()) return false;
  Mapping *m = mapping_for(fp);
  if (m == nullptr || m->extras == nullptr) return false;
  const auto it = m->extras->memo.find(key);
  if (it == m->extras->memo.end()) return false;
  value = it->second;
  return true;
}

void memo_put(FILE *fp, const std::string &key, int value) {
  if (memcache_disabled()) return;
  Mapping *m = mapping_for(fp);
  if (m == nullptr) return;
  auto &memo = extras_of(*m).memo;
  if (memo.size() >= kMemoMax) memo.clear();
  memo.emplace(key, value);
}

std::unique_ptr<MappedTable> *mapped_table(FILE *fp, std::string_view &file) {
  if (memcache_disabled()) return nullptr;
  Mapping *m = mapping_for(fp);
  if (m == nullptr) return nullptr;
  file = std::string_view(m->data, m->size);
  return &extras_of(*m).derived;
}

bool search_mapped(FILE *fp, std::string_view key, char *line, bool &found) {
  Mapping *m = mapping_for(fp);
  if (m == nullptr) return false;
  make_tree_when_due(*m);
  found = search_map(*m, key, line);
  return true;
}

std::string_view mapped_contents(FILE *fp) {
  const Mapping *m = mapping_for(fp);
  return m == nullptr ? std::string_view{} : std::string_view(m->data, m->size);
}

void sorted_file_edited() { ++edit_count; }

void MapCacheDeleter::operator()(MapCache *maps) const {
  for (Mapping &m : maps->mappings) unmap(m);
  delete maps;
}

}  // namespace qx
