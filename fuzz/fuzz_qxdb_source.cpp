// Fuzz target: qxdb's source parser on a source directory written from the
// fuzzer's bytes (see qxdb_harness.h). Whatever the bytes, the parser ends
// with its messages; each message names a file of the directory, and a
// source without errors has synsets that hold words and a gloss.
#include <cstdint>
#include <string>

#include "qxdb_harness.h"
#include "source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string dir = qxfuzz::write_source(data, size);
  qxdb::Diagnostics diag;
  qxdb::Lexicon lex = qxdb::parse_source(dir, diag);
  for (const std::string &m : diag.messages())
    if (m.compare(0, 6 + dir.size(), "qxdb: " + dir) != 0) __builtin_trap();
  if (!diag.failed())
    for (const qxdb::SrcSynset &s : lex.synsets)
      if (s.words.empty() || s.gloss.empty()) __builtin_trap();
  return 0;
}
