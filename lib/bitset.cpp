// Bit sets: fixed-capacity sets of small non-negative integers, one bit per
// possible element in 32-bit words stored behind the capacity in the same
// allocation. Used by the grouped searches.
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "qx.h"
#include "qxassert.h"

namespace {

constexpr uint32_t words_for(uint32_t max_elem) {
  return static_cast<uint32_t>((static_cast<uint64_t>(max_elem) + 31) / 32);
}

// A record's size: the header plus its words. BitSet declares one word in
// place, so the size is computed from the offset of the bits instead.
constexpr std::size_t bytes_for(uint32_t max_elem) {
  return offsetof(BitSet, bits) + sizeof(uint32_t) * words_for(max_elem);
}

constexpr uint32_t mask_of(uint32_t objnum) { return 1u << (objnum % 32); }

int bitcount(uint32_t w) {
  int n = 0;
  for (int i = 0; i < 32; ++i) n += (w >> i) & 1u;
  return n;
}

}  // namespace

extern "C" {

BitSet *set_create(uint32_t max_elem) {
  // A zero-capacity set still gets a whole record, so max_elem is writable.
  auto *s = static_cast<BitSet *>(std::calloc(
      1, bytes_for(max_elem) < sizeof(BitSet) ? sizeof(BitSet)
                                              : bytes_for(max_elem)));
  QX_ASSERT(s);
  s->max_elem = max_elem;
  return s;
}

BitSet *set_resize(BitSet *s, uint32_t max_elem) {
  QX_ASSERT(s);
  const uint32_t old_words = words_for(s->max_elem);
  const uint32_t new_words = words_for(max_elem);
  if (old_words != new_words) {
    std::size_t bytes = bytes_for(max_elem);
    if (bytes < sizeof(BitSet)) bytes = sizeof(BitSet);
    s = static_cast<BitSet *>(std::realloc(s, bytes));
    QX_ASSERT(s);
    if (new_words > old_words)
      std::memset(s->bits + old_words, 0,
                  sizeof(uint32_t) * (new_words - old_words));
  }
  s->max_elem = max_elem;
  return s;
}

void set_destroy(BitSet *s) {
  QX_ASSERT(s);
  std::free(s);
}

void set_addobj(BitSet *s, uint32_t objnum) {
  QX_ASSERT(s);
  QX_ASSERT(objnum < s->max_elem);
  s->bits[objnum / 32] |= mask_of(objnum);
}

void removeobj(BitSet *s, uint32_t objnum) {
  QX_ASSERT(s);
  QX_ASSERT(objnum < s->max_elem);
  s->bits[objnum / 32] &= ~mask_of(objnum);
}

uint32_t set_haselem(BitSet *s, uint32_t objnum) {
  QX_ASSERT(s);
  QX_ASSERT(objnum < s->max_elem);
  return s->bits[objnum / 32] & mask_of(objnum);
}

// u may be a or b: each word is read before it is written.
void set_union(BitSet *u, BitSet *a, BitSet *b) {
  QX_ASSERT(a);
  QX_ASSERT(b);
  QX_ASSERT(u);
  QX_ASSERT(a->max_elem == b->max_elem);
  QX_ASSERT(u->max_elem >= a->max_elem);
  const uint32_t n = words_for(a->max_elem);
  const uint32_t total = words_for(u->max_elem);
  for (uint32_t i = 0; i < n; ++i) u->bits[i] = a->bits[i] | b->bits[i];
  for (uint32_t i = n; i < total; ++i) u->bits[i] = 0;
}

void set_intersection(BitSet *n, BitSet *a, BitSet *b) {
  QX_ASSERT(a);
  QX_ASSERT(b);
  QX_ASSERT(n);
  QX_ASSERT(a->max_elem == b->max_elem);
  QX_ASSERT(n->max_elem >= a->max_elem);
  const uint32_t words = words_for(a->max_elem);
  const uint32_t total = words_for(n->max_elem);
  for (uint32_t i = 0; i < words; ++i) n->bits[i] = a->bits[i] & b->bits[i];
  for (uint32_t i = words; i < total; ++i) n->bits[i] = 0;
}

int set_nelem(BitSet *s) {
  QX_ASSERT(s);
  int count = 0;
  for (uint32_t i = 0, w = words_for(s->max_elem); i < w; ++i)
    count += bitcount(s->bits[i]);
  return count;
}

int set_isempty(BitSet *s) {
  QX_ASSERT(s);
  for (uint32_t i = 0, w = words_for(s->max_elem); i < w; ++i)
    if (s->bits[i] != 0) return 0;
  return 1;
}

uint32_t set_maxelem(BitSet *s) {
  QX_ASSERT(s);
  return s->max_elem;
}

}  // extern "C"
