// Fuzz target: a whole database directory written from the fuzzer's bytes,
// searched with findtheinfo and findtheinfo_ds. The input's first line is
// the plan: each of its bytes (at most kPlanMax) names a search type, its
// sign and the sense argument, run for the first words of each index file.
// The rest is the files, in the order of kFiles, each section closed by a
// line "%%". Only crashes, hangs, leaks and sanitizer reports count.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "fuzz_common.h"
#include "qx.h"
#include "records.h"

namespace {

constexpr const char *kFiles[] = {
    "noun.idx",  "noun.dat",  "verb.idx",  "verb.dat",   "adj.idx",
    "adj.dat",   "adv.idx",   "adv.dat",   "noun.exc",   "verb.exc",
    "adj.exc",   "adv.exc",   "sense.idx", "cousin.exc", "sentidx.vrb",
    "sents.vrb", "cousin.tps"};
constexpr std::size_t kFileCount = sizeof kFiles / sizeof kFiles[0];
constexpr int kWordsPerPart = 2;
constexpr std::size_t kPlanMax = 8;

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The keys of the first lines of an index file: the words to search.
std::vector<std::string> first_keys(const std::string &index) {
  std::vector<std::string> keys;
  std::size_t at = 0;
  while (at < index.size() && keys.size() < kWordsPerPart) {
    std::size_t end = index.find('\n', at);
    if (end == std::string::npos) end = index.size();
    std::string line = index.substr(at, end - at);
    std::string key = line.substr(0, line.find(' '));
    if (!key.empty() && key.size() < 64) keys.push_back(key);
    at = end + 1;
  }
  return keys;
}

// One plan byte: search type 1 to 29, its sign, and sense 0 or 2.
struct Step {
  int type;
  int sense;
};

Step step_of(unsigned char b) {
  int type = b % MAXSEARCH + 1;
  if ((b / MAXSEARCH) % 2 == 1) type = -type;
  return {type, b >= 4 * MAXSEARCH ? 2 : 0};
}

void search_word(const std::string &word, int pos, const std::string &plan) {
  for (unsigned char b : plan) {
    const Step step = step_of(b);
    std::string w = word;
    findtheinfo(w.data(), pos, step.type, step.sense);
    w = word;
    qxtest::free_web(findtheinfo_ds(w.data(), pos, step.type, step.sense));
  }
  std::string w = word;
  is_defined(w.data(), pos);
  if (const char *base = morphword(word.c_str(), pos)) {
    std::string b = base;
    is_defined(b.data(), pos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  qxfuzz::scratch_dir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  std::string_view in(reinterpret_cast<const char *>(data), size);
  const std::size_t nl = in.find('\n');
  if (nl == std::string_view::npos) return 0;
  const std::string plan(in.substr(0, std::min(nl, kPlanMax)));
  std::vector<std::string> parts =
      qxfuzz::split_sections(data + nl + 1, size - nl - 1, kFileCount);
  parts.resize(kFileCount);
  for (std::size_t i = 0; i < kFileCount; ++i) {
    if (i < 2 * NUMPARTS) {  // the index and data files of the four parts
      if (ends_with(kFiles[i], ".dat")) qxfuzz::sanitize_data_letters(parts[i]);
      if (ends_with(kFiles[i], ".idx"))
        qxfuzz::sanitize_index_letters(parts[i]);
    }
    qxfuzz::write_scratch(kFiles[i], parts[i]);
  }
  if (qxtest::open_db(qxfuzz::scratch_dir()) != 0) std::abort();
  for (int pos = NOUN; pos <= ADV; ++pos)
    for (const std::string &word : first_keys(parts[2 * (pos - 1)]))
      search_word(word, pos, plan);
  return 0;
}
