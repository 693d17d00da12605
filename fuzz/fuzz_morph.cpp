// Fuzz target: morphword and morphstr on arbitrary words against the
// bundled database, for every part of speech. The collocation iterator must
// end: a base form list longer than any exception line could hold is a hang.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fixture.h"
#include "fuzz_common.h"
#include "qx.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (qxtest::open_db(QX_FUZZ_DICT_DIR) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  if (size > 600) return 0;
  std::string word(reinterpret_cast<const char *>(data), size);
  word = word.c_str();  // a C string ends at its first NUL
  for (int pos = NOUN; pos <= ADV; ++pos) {
    if (const char *base = morphword(word.c_str(), pos)) {
      std::string copy = base;
      morphword(copy.c_str(), pos);
    }
  }
  for (int pos = NOUN; pos <= SATELLITE; ++pos) {
    int results = 0;
    for (char *b = morphstr(word.c_str(), pos); b; b = morphstr(nullptr, pos))
      if (++results > QX_WORDBUF) __builtin_trap();
  }
  std::string w = word;
  if (IndexEntry *idx = GetValidIndexPointer(w.data(), NOUN)) free_index(idx);
  return 0;
}
