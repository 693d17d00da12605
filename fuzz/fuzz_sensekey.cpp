// Fuzz target: GetSenseIndex and the other sense-key functions on arbitrary
// keys against the bundled database, with the variant finder GetQXStr and,
// for a key that names an index entry, QXSnsToStr of each of its senses.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fixture.h"
#include "fuzz_common.h"
#include "qx.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  if (qxtest::open_db(QX_FUZZ_DICT_DIR) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  if (size > 1024) return 0;
  std::string key(reinterpret_cast<const char *>(data), size);
  key = key.c_str();
  FreeSenseIndex(GetSenseIndex(key.c_str()));
  GetDataOffset(key.c_str());
  free_synset(GetSynsetForSense(key.c_str()));
  GetPolyCount(key.c_str());
  GetWORD(key.c_str());
  GetPOS(key.c_str());
  const std::size_t pct = key.find('%');
  std::string lemma = key.substr(0, pct);
  std::string rest = pct == std::string::npos ? "" : key.substr(pct + 1);
  GetQXSense(lemma.c_str(), rest.c_str());
  for (int pos = NOUN; pos <= ADV; ++pos) {
    std::string w = lemma;
    GetQXStr(w.data(), pos);
    w = lemma;
    if (IndexEntry *idx = getindex(w.data(), pos)) {
      for (int s = 0; s <= idx->numsenses + 1; ++s)
        std::free(QXSnsToStr(idx, s));
      free_index(idx);
    }
  }
  return 0;
}
