// A filter of a mapped file's keys (key_filter.h): a bit array with two bits
// set per key in one 64-bit word picked by the key's hash, 8 to 16 bits per
// key, so that it stays in the processor's cache. A word with a bit unset is
// no key of the file; words with both set are looked up as before.
#include "key_filter.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>

#include "context.h"
#include "derived_tables.h"
#include "line_keys.h"

namespace {

struct KeyFilter final : qx::MappedTable {
  unsigned long requests = 0;
  bool built = false;
  uint64_t *words = nullptr;  // a power of two of them; null: no filter
  std::size_t word_count = 0;

  ~KeyFilter() override {
    if (words != nullptr) munmap(words, word_count * sizeof(uint64_t));
  }
};

// FNV-1a, then a multiply to spread its bits.
uint64_t hash_of(std::string_view key) {
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ULL;
  return (h ^ (h >> 29)) * 0xbf58476d1ce4e5b9ULL;
}

// The key's two bits, and its word's index in the low bits of the result.
uint64_t bits_of(uint64_t h) {
  return (uint64_t{1} << (h >> 58)) | (uint64_t{1} << ((h >> 52) & 63));
}

// The key of the line at `at`, and where the next line begins.
std::string_view next_key(std::string_view file, std::size_t &at) {
  const std::string_view key = qx::key_of(file, at);
  at = qx::line_end(file, at);
  return key;
}

void build(KeyFilter &f, std::string_view file) {
  f.built = true;
  std::size_t keys = 0;
  for (std::size_t at = 0; at < file.size();) {
    next_key(file, at);
    ++keys;
  }
  std::size_t count = 8;
  while (count * 64 < 8 * keys) count *= 2;
  void *p = mmap(nullptr, count * sizeof(uint64_t), PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return;  // no filter: every lookup is made
  f.words = static_cast<uint64_t *>(p);
  f.word_count = count;
  for (std::size_t at = 0; at < file.size();) {
    const uint64_t h = hash_of(next_key(file, at));
    f.words[h & (count - 1)] |= bits_of(h);
  }
}

}  // namespace

namespace qx {

bool key_surely_absent(FILE *fp, std::string_view key) {
  std::string_view file;
  const KeyFilter *f = table_when_due<KeyFilter>(
      fp, ctx().filter_calls, &DerivedTables::key_filter, build, file);
  if (f == nullptr || f->words == nullptr) return false;
  const uint64_t h = hash_of(key);
  const uint64_t bits = bits_of(h);
  return (f->words[h & (f->word_count - 1)] & bits) != bits;
}

}  // namespace qx
