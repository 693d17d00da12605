// The existence check of the morphology without the spelling-variant
// iterator's allocations: the same index lookups, in the same order, as
// getindex makes for is_defined, with the variants built on the stack and
// each found entry counted and freed at once (defined.h).
#include <cstring>
#include <type_traits>

#include "binsrch_map.h"
#include "defined.h"
#include "key_filter.h"
#include "qxinternal.h"

namespace {

// The variants getindex builds (records.cpp): as typed, underscores to
// hyphens, hyphens to underscores, both removed, periods removed.
constexpr int kVariants = 5;
static_assert(std::extent_v<decltype(qx::Context::variant_slots)> == kVariants);

// The slots of qxresults' per-variant arrays.
constexpr int kMaxForms = std::extent_v<decltype(SearchResults::formsenses)>;

constexpr std::size_t kUnbuilt = ~std::size_t{0};  // same as the first

struct Variants {
  char text[kVariants][QX_WORDBUF];
  std::size_t size[kVariants];
};

// Builds the variants of word; a word without underscores, hyphens and
// periods has only itself (the others are then left unbuilt, size 0 but for
// the first).
void build_variants(const char *word, std::size_t len, Variants &v) {
  if (std::strpbrk(word, "_-.") == nullptr) {
    std::memcpy(v.text[0], word, len + 1);
    v.size[0] = len;
    for (int k = 1; k < kVariants; ++k) v.size[k] = kUnbuilt;
    return;
  }
  std::size_t n3 = 0, n4 = 0;
  for (std::size_t i = 0; i < len; ++i) {
    const char c = word[i];
    v.text[0][i] = c;
    v.text[1][i] = c == '_' ? '-' : c;
    v.text[2][i] = c == '-' ? '_' : c;
    if (c != '_' && c != '-') v.text[3][n3++] = c;
    if (c != '.') v.text[4][n4++] = c;
  }
  v.size[0] = v.size[1] = v.size[2] = len;
  v.size[3] = n3;
  v.size[4] = n4;
  for (int k = 0; k < kVariants; ++k) v.text[k][v.size[k]] = '\0';
}

bool same_as_typed(const Variants &v, int k) {
  return v.size[k] == kUnbuilt ||
         (v.size[k] == v.size[0] &&
          std::memcmp(v.text[k], v.text[0], v.size[0]) == 0);
}

}  // namespace

namespace qx {

bool lemma_is_defined(char *word, int pos) {
  if (memcache_disabled()) return word_is_defined(word, pos);
  Context &c = ctx();
  c.qxresults.sensesprinted = 0;
  c.qxresults.formcount = 0;
  c.qxresults.textresult = nullptr;
  c.qxresults.synsetresult = nullptr;
  if (!word) return false;
  // What getindex(word, pos) does before its first entry: a host's
  // iteration in progress ends, and the word is lowered in place.
  c.next_slot = 0;
  for (IndexEntry *&slot : c.variant_slots) {
    if (slot) free_index(slot);
    slot = nullptr;
  }
  strtolower(word);
  const std::size_t len = std::strlen(word);
  if (len < QX_WORDBUF) {
    Variants v;
    build_variants(word, len, v);
    // A variant the index surely lacks is not looked up: index_lookup
    // would find nothing and report nothing (the file is open).
    FILE *fp = pos >= 1 && pos <= NUMPARTS ? c.indexfps[pos] : nullptr;
    for (int k = 0; k < kVariants; ++k) {
      if (k != 0 && same_as_typed(v, k)) continue;
      if (fp != nullptr &&
          key_surely_absent(fp, std::string_view(v.text[k], v.size[k])))
        continue;
      IndexEntry *idx = index_lookup(v.text[k], pos);
      if (!idx) continue;
      if (c.qxresults.formcount < kMaxForms)
        c.qxresults.formsenses[c.qxresults.formcount] = idx->numsenses;
      free_index(idx);
      ++c.qxresults.formcount;
    }
  }
  c.next_slot = kVariants;  // the iteration is over, as after its last entry
  return c.qxresults.formcount > 0;
}

}  // namespace qx
