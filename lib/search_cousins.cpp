// The cousin rule of the noun grouping: the top-node table read once per
// process from the cousin tops file, the hypernym tracer that finds the top
// nodes above a sense, and findcousins, which joins senses lying under two
// paired top nodes. Tops file format: see docs/database-format.md.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "qxassert.h"
#include "qxinternal.h"

namespace {

constexpr int kSlots = 1223;
constexpr uint32_t kSetCapacity = 300;  // top-node numbers fit such sets
constexpr int kTraceDepth = 20;         // levels 1 to 19 above a sense
constexpr int kTableFull = -2;
constexpr int kNoRoom = -1;

// Built by the first noun grouping and kept for the life of the process;
// reopening the database neither clears nor rereads it.

// A miss in the table would examine every slot. The number of slots whose
// key falls in each filter bucket answers most misses at once; the table's
// keys change only in add_topnode and clear_topnodes, which keep it exact.
constexpr std::size_t kFilterBuckets = 4096;
using Filter = std::array<uint16_t, kFilterBuckets>;

// Every slot starts with key 0.
constexpr Filter cleared_filter() {
  Filter f{};
  f[0] = kSlots;
  return f;
}

std::size_t filter_bucket(uint32_t offset) { return offset % kFilterBuckets; }

int home_slot(uint32_t offset) { return static_cast<int>(offset % kSlots); }

// The slots in lookup order: from the home slot up to the last, then from
// the first up to the home slot. Stops at the first slot fn accepts.
template <class Fn>
int first_slot(uint32_t offset, Fn accepts) {
  const int home = home_slot(offset);
  for (int k = 0; k < kSlots; ++k) {
    int slot = (home + k) % kSlots;
    if (accepts(qx::ctx().cousintops[slot])) return slot;
  }
  return -1;
}

struct SetDeleter {
  void operator()(BitSet *s) const { set_destroy(s); }
};
using SetPtr = std::unique_ptr<BitSet, SetDeleter>;

// Reads the next decimal number of the tops file, skipping white space.
// False at the end of the file or at anything that is not a number that
// fits a long, which ends the reading.
bool read_number(FILE *fp, long &value) {
  int c = std::getc(fp);
  while (c != EOF && std::isspace(c)) c = std::getc(fp);
  char token[32];
  std::size_t len = 0;
  while (c != EOF && !std::isspace(c)) {
    if (len + 1 >= sizeof token) return false;
    token[len++] = static_cast<char>(c);
    c = std::getc(fp);
  }
  const char *begin = token;
  if (len > 0 && token[0] == '+') ++begin;
  auto [end, err] = std::from_chars(begin, token + len, value);
  return len > 0 && err == std::errc() && end == token + len;
}

// The slot of top node t, making one with the next number when t is new.
// kNoRoom when t would be numbered beyond the partner sets, kTableFull when
// every slot is taken.
int node_slot(uint32_t t, int &next) {
  int slot = find_topnode(t);
  // Free slots have key 0 too: for offset 0 the lookup may find one.
  if (slot >= 0 && qx::ctx().cousintops[slot].partners) return slot;
  if (next >= static_cast<int>(kSetCapacity)) return kNoRoom;
  slot = new_topnode(t);
  if (slot < 0) return kTableFull;
  add_topnode(slot, next++, set_create(kSetCapacity), t);
  return slot;
}

void add_partner(const TopNode &node, const TopNode &partner) {
  if (static_cast<uint32_t>(partner.topnum) < set_maxelem(node.partners))
    set_addobj(node.partners, static_cast<uint32_t>(partner.topnum));
}

// The walk of trace_hyperptrs. `followed` holds the smallest depth from
// which each hypernym has been followed: following it again from there or
// below would reach nothing new within the depth limit.
void trace_from(Synset *synptr, void (*fn)(uint32_t, void *), void *data,
                int depth, std::unordered_map<uint64_t, int> &followed) {
  if (depth >= kTraceDepth || !synptr) return;
  for (int i = 0; i < synptr->numptrs; ++i) {
    if (synptr->ptrtyp[i] != HYPERNYMPTR) continue;
    const long target_off = synptr->ptroff[i];
    fn(static_cast<uint32_t>(target_off), data);
    // The same offset in another data file is another synset.
    const uint64_t key = static_cast<uint64_t>(target_off) << 3 |
                         static_cast<uint64_t>(synptr->ppos[i] & 7);
    auto [seen, fresh] = followed.try_emplace(key, depth);
    if (!fresh) {
      if (seen->second <= depth) continue;
      seen->second = depth;
    }
    Synset *target = read_synset(synptr->ppos[i], target_off, "");
    if (!target) continue;
    trace_from(target, fn, data, depth + 1, followed);
    free_synset(target);
  }
}

}  // namespace

extern "C" {

int find_topnode(uint32_t offset) {
  if (qx::ctx().key_count[filter_bucket(offset)] == 0) return -1;
  return first_slot(offset,
                    [offset](const TopNode &n) { return n.topoff == offset; });
}

int new_topnode(uint32_t offset) {
  return first_slot(offset,
                    [](const TopNode &n) { return n.partners == nullptr; });
}

void add_topnode(int index, int32_t topnum, BitSet *partners, uint32_t offset) {
  if (index < 0 || index >= kSlots) return;
  TopNode &node = qx::ctx().cousintops[index];
  --qx::ctx().key_count[filter_bucket(node.topoff)];
  ++qx::ctx().key_count[filter_bucket(offset)];
  node.topnum = topnum;
  node.partners = partners;
  node.topoff = offset;
}

// Clears the keys only: the slots keep their numbers and partner sets and
// stay taken for new_topnode.
void clear_topnodes(void) {
  for (TopNode &node : qx::ctx().cousintops) node.topoff = 0;
  qx::ctx().key_count = cleared_filter();
}

// Builds the table from the tops file, once per process. Pairs are read
// until the end of the file or the first token that is not a number; a pair
// naming a node beyond the partner sets' capacity is left out. -1 when the
// file is not open or the table is full (the latter reported); the reading
// is then tried again by the next noun grouping.
int read_cousintops(void) {
  if (qx::ctx().cousins_done) return 0;
  if (!qx::ctx().cousinfp) return -1;
  std::rewind(qx::ctx().cousinfp);
  clear_topnodes();
  int next = 0;
  long t1 = 0;
  long t2 = 0;
  while (read_number(qx::ctx().cousinfp, t1) &&
         read_number(qx::ctx().cousinfp, t2)) {
    int s1 = node_slot(static_cast<uint32_t>(t1), next);
    int s2 = s1 == kTableFull ? kTableFull
                              : node_slot(static_cast<uint32_t>(t2), next);
    if (s1 == kTableFull || s2 == kTableFull) {
      qx::report(qx::ctx().msgbuf, sizeof qx::ctx().msgbuf,
                 "Quorvex library error: cannot create topnode table for "
                 "grouped sarches\n");
      return -1;
    }
    if (s1 < 0 || s2 < 0) continue;
    add_partner(qx::ctx().cousintops[s1], qx::ctx().cousintops[s2]);
    add_partner(qx::ctx().cousintops[s2], qx::ctx().cousintops[s1]);
  }
  qx::ctx().cousins_done = true;
  return 0;
}

// Notes a top node at or above a sense: its number, and its partners.
void record_topnode(uint32_t offset, void *sets) {
  QX_ASSERT(sets);
  auto *cs = static_cast<CousinSets *>(sets);
  int slot = find_topnode(offset);
  if (slot < 0) return;
  const TopNode &node = qx::ctx().cousintops[slot];
  // A cleared or free slot, or one filled by hand with a set of another
  // size, has nothing that fits the sense's sets.
  if (!node.partners ||
      set_maxelem(node.partners) != set_maxelem(cs->pairedtops))
    return;
  if (static_cast<uint32_t>(node.topnum) < set_maxelem(cs->tops))
    set_addobj(cs->tops, static_cast<uint32_t>(node.topnum));
  set_union(cs->pairedtops, cs->pairedtops, node.partners);
}

// Calls fn for each hypernym reached from synptr down to depth 19. A
// hypernym met again along another path is reported again but not followed
// again unless it is now met higher up (at a smaller depth), so every
// hypernym within reach is reported while cycles and shared ancestors cost
// no more than one walk per depth; without this a synset pointing at itself
// three times would take 3^19 reads.
void trace_hyperptrs(Synset *synptr, void (*fn)(uint32_t, void *), void *data,
                     int depth) {
  if (!fn) return;
  std::unordered_map<uint64_t, int> followed;
  trace_from(synptr, fn, data, depth, followed);
}

// Cousins: senses i < j where a top node at or above i is paired with one
// at or above j. Returns the code of read_cousintops.
int findcousins(IndexEntry *idx) {
  QX_ASSERT(idx);
  int code = read_cousintops();
  if (code != 0) return code;
  const int count = std::clamp(idx->numsenses, 0, static_cast<int>(SENSELIMIT));
  std::array<SetPtr, SENSELIMIT> tops;
  std::array<SetPtr, SENSELIMIT> paired;
  for (int i = 0; i < count; ++i) {
    tops[i].reset(set_create(kSetCapacity));
    paired[i].reset(set_create(kSetCapacity));
    CousinSets sets{tops[i].get(), paired[i].get()};
    // The sense may itself be a top node.
    record_topnode(static_cast<uint32_t>(idx->offset[i]), &sets);
    if (Synset *synset = read_synset(NOUN, idx->offset[i], "")) {
      trace_hyperptrs(synset, record_topnode, &sets, 1);
      free_synset(synset);
    }
  }
  SetPtr n(set_create(kSetCapacity));
  QX_ASSERT(n);
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      set_intersection(n.get(), tops[i].get(), paired[j].get());
      if (!set_isempty(n.get())) add_relatives(NOUN, idx, i, j);
    }
  }
  return 0;
}

}  // extern "C"
