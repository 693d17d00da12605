// Bit sets: word layout and boundaries, union and intersection (also in
// place and into larger sets), resizing, and the precondition checks that
// end the program with the assertion report.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "owned.h"
#include "qx.h"

namespace {

using Set = qx::SetPtr;

// The returned handle owns the set. Each element must be below max_elem, or set_addobj ends the
// program.
Set make(uint32_t max_elem, std::initializer_list<uint32_t> elems = {}) {
  Set s(set_create(max_elem));
  for (uint32_t e : elems) set_addobj(s.get(), e);
  return s;
}

TEST(BitSet, WordBoundaries) {
  Set s = make(300);
  EXPECT_TRUE(set_isempty(s.get()));
  EXPECT_EQ(set_maxelem(s.get()), 300u);
  for (uint32_t e : {0u, 31u, 32u, 63u, 64u, 299u}) {
    set_addobj(s.get(), e);
    EXPECT_EQ(set_nelem(s.get()), 1) << e;
    EXPECT_FALSE(set_isempty(s.get())) << e;
    // Element e lives in word e / 32 at bit e % 32, so 63 is the top bit of word 1 and 64 the
    // lowest bit of word 2.
    EXPECT_EQ(s->bits[e / 32], 1u << (e % 32)) << e;
    EXPECT_EQ(set_haselem(s.get(), e), 1u << (e % 32)) << e;
    removeobj(s.get(), e);
    EXPECT_TRUE(set_isempty(s.get())) << e;
    EXPECT_EQ(set_haselem(s.get(), e), 0u) << e;
  }
  set_addobj(s.get(), 31);
  // The result is the masked word, not 0 or 1. For element 31 it is negative once read as signed,
  // so membership must be tested against zero, not with "greater than 0".
  EXPECT_LT(static_cast<int32_t>(set_haselem(s.get(), 31)), 0);  // top bit
  EXPECT_EQ(s->bits[9], 0u);
  set_addobj(s.get(), 299);
  // 299 = 9 * 32 + 11, which lands in the last of the ten words that 300 elements need.
  EXPECT_EQ(s->bits[9], 1u << 11);
}

TEST(BitSet, ZeroCapacityHasNoWords) {
  Set s = make(0);
  EXPECT_TRUE(set_isempty(s.get()));
  EXPECT_EQ(set_nelem(s.get()), 0);
  EXPECT_EQ(set_maxelem(s.get()), 0u);
}

TEST(BitSet, UnionAndIntersection) {
  Set a = make(64, {1, 31, 40});
  Set b = make(64, {31, 63});
  Set u = make(64);
  set_union(u.get(), a.get(), b.get());
  EXPECT_EQ(set_nelem(u.get()), 4);
  // u still holds the four elements of the union, so a count of 1 also shows that the old contents
  // are replaced.
  set_intersection(u.get(), a.get(), b.get());
  EXPECT_EQ(set_nelem(u.get()), 1);
  EXPECT_NE(set_haselem(u.get(), 31), 0u);
  // In place: the result may be an operand.
  set_union(a.get(), a.get(), b.get());
  EXPECT_EQ(set_nelem(a.get()), 4);
  // a is now {1, 31, 40, 63} after the union above, so both elements of b survive.
  set_intersection(b.get(), a.get(), b.get());
  EXPECT_EQ(set_nelem(b.get()), 2);
  // Disjoint sets intersect to the empty set.
  Set c = make(64, {0}), d = make(64, {1});
  set_intersection(c.get(), c.get(), d.get());
  EXPECT_TRUE(set_isempty(c.get()));
}

// A larger result loses what it held beyond the operands' words.
TEST(BitSet, LargerResultIsCleared) {
  // 5 lies in the word the operands share and is overwritten; 40 and 63 lie in word 1, which the
  // 32-element operands don't have.
  Set u = make(64, {5, 40, 63});
  Set a = make(32, {1}), b = make(32, {2});
  set_union(u.get(), a.get(), b.get());
  EXPECT_EQ(set_nelem(u.get()), 2);
  EXPECT_EQ(u->bits[1], 0u);
  Set n = make(64, {40});
  set_intersection(n.get(), a.get(), b.get());
  EXPECT_TRUE(set_isempty(n.get()));
}

TEST(BitSet, Resize) {
  // A raw pointer is used because each set_resize returns the pointer to use from then on;
  // set_destroy releases the last one.
  BitSet *s = set_create(32);
  set_addobj(s, 31);
  s = set_resize(s, 33);  // a second word, zero
  EXPECT_EQ(set_maxelem(s), 33u);
  EXPECT_EQ(s->bits[1], 0u);
  set_addobj(s, 32);
  s = set_resize(s, 64);
  set_addobj(s, 50);
  // Capacities 40 and 64 both take two words, so element 50 stays set and counted although it is
  // now past the maximum.
  s = set_resize(s, 40);  // same two words: bits 40-63 stay
  EXPECT_EQ(set_nelem(s), 3);
  EXPECT_NE(s->bits[1] & (1u << 18), 0u);
  s = set_resize(s, 1000);
  EXPECT_EQ(set_nelem(s), 3);
  // 1000 elements round up to 32 words, so words 2 to 31 are the added ones and must be zero.
  for (uint32_t w = 2; w < (1000 + 31) / 32; ++w) EXPECT_EQ(s->bits[w], 0u);
  s = set_resize(s, 0);
  EXPECT_TRUE(set_isempty(s));
  set_destroy(s);
}

TEST(BitSetDeathTest, PreconditionsEndTheProgram) {
  const char *const report = "Assertion failed at .* line [0-9]+: ";
  Set s = make(300);
  // Word 9 has room for bits up to 319, but the limit is max_elem itself, so 300 is already
  // refused.
  EXPECT_DEATH(set_addobj(s.get(), 300),
               std::string(report) + "objnum < s->max_elem");
  EXPECT_DEATH(set_haselem(s.get(), 1000),
               std::string(report) + "objnum < s->max_elem");
  Set empty = make(0);
  EXPECT_DEATH(removeobj(empty.get(), 0),
               std::string(report) + "objnum < s->max_elem");
  EXPECT_DEATH(set_nelem(nullptr), std::string(report) + "s\n");
  Set small = make(32), large = make(64);
  EXPECT_DEATH(set_union(small.get(), large.get(), large.get()),
               std::string(report) + "u->max_elem >= a->max_elem");
  // The result is large enough here; the operands' sizes, 32 and 64, are what differ, and
  // intersection needs them equal.
  EXPECT_DEATH(set_intersection(large.get(), small.get(), large.get()),
               std::string(report) + "a->max_elem == b->max_elem");
  EXPECT_DEATH(set_intersection(large.get(), nullptr, large.get()),
               std::string(report) + "a\n");
  EXPECT_DEATH(set_union(nullptr, large.get(), large.get()),
               std::string(report) + "u\n");
}

}  // namespace
