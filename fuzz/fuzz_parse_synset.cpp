// Fuzz target: parse_synset on arbitrary bytes, read as a data line of each
// part of speech from position 0 and from every later line start, with no
// search word, an empty one and the input's first word. Part-of-speech
// letters that would end the process are rewritten first (fuzz_common.h).
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_common.h"
#include "qx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  std::string text(reinterpret_cast<const char *>(data), size);
  qxfuzz::sanitize_data_letters(text);
  std::string word = text.substr(0, std::min<std::size_t>(40, text.size()));
  word = word.substr(0, word.find_first_of(" \n"));
  word = word.c_str();  // up to a NUL byte

  FILE *fp = fmemopen(text.data(), text.size(), "r");
  if (!fp) return 0;
  const char *words[] = {nullptr, "", word.c_str()};
  for (long at = 0; at >= 0 && at < static_cast<long>(text.size());) {
    for (int pos = NOUN; pos <= SATELLITE; ++pos) {
      for (const char *w : words) {
        std::fseek(fp, at, SEEK_SET);
        Synset *s = parse_synset(fp, pos, w);
        if (s) {
          char line[QX_LINEBUF];
          line[0] = '\0';
          for (int i = 0; i < s->wordcount && i < 4; ++i)
            catword(line, s, i, 1, 0);
          FmtSynset(s, 1);
        }
        free_synset(s);
      }
    }
    std::size_t nl = text.find('\n', static_cast<std::size_t>(at));
    at = nl == std::string::npos ? -1 : static_cast<long>(nl) + 1;
  }
  std::fclose(fp);
  return 0;
}
