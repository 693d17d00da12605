// Fuzz target: a whole database directory written from the fuzzer's bytes,
// searched with findtheinfo and findtheinfo_ds. The input's first line is
// the plan: each of its bytes (at most kPlanMax) names a search type, its
// sign and the sense argument, run for the next of the first words of the
// index files in turn. The rest is the files, in the order of kFiles, each
// section closed by a line "%%". Only crashes, hangs, leaks and sanitizer
// reports count. The files stay open from one input to the next: only a file
// whose section changed is written again (as a new file renamed into place)
// and reopened in its slot, as a long-running reader sees a database whose
// files are replaced; the first input starts the library. This keeps a run
// to the work its input asks for.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "fuzz_common.h"
#include "qx.h"
#include "qxinternal.h"
#include "records.h"

namespace {

constexpr const char *kFiles[] = {
    "noun.idx",  "noun.dat",  "verb.idx",  "verb.dat",   "adj.idx",
    "adj.dat",   "adv.idx",   "adv.dat",   "noun.exc",   "verb.exc",
    "adj.exc",   "adv.exc",   "sense.idx", "cousin.exc", "sentidx.vrb",
    "sents.vrb", "cousin.tps"};
constexpr std::size_t kFileCount = sizeof kFiles / sizeof kFiles[0];
constexpr int kWordsPerPart = 2;
constexpr std::size_t kPlanMax = 4;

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

// One plan byte below kMorphStep: search type 1 to 29, its sign, sense 0 or
// 2, and the text search (findtheinfo) or the structured one
// (findtheinfo_ds). From kMorphStep on: the morphology (is_defined of the
// word and of its base form).
struct Step {
  int type;
  int sense;
  bool structured;
};

Step step_of(unsigned char b) {
  int type = b % MAXSEARCH + 1;
  if ((b / MAXSEARCH) % 2 == 1) type = -type;
  return {type, b >= 4 * MAXSEARCH ? 2 : 0, (b / (2 * MAXSEARCH)) % 2 == 1};
}

constexpr unsigned char kMorphStep = 8 * MAXSEARCH;

void morph(const std::string &word, int pos);

void run_step(const std::string &word, int pos, unsigned char b) {
  if (b >= kMorphStep) return morph(word, pos);
  const Step step = step_of(b);
  std::string w = word;
  if (step.structured)
    qxtest::free_web(findtheinfo_ds(w.data(), pos, step.type, step.sense));
  else
    findtheinfo(w.data(), pos, step.type, step.sense);
}

void morph(const std::string &word, int pos) {
  std::string w = word;
  is_defined(w.data(), pos);
  if (const char *base = morphword(word.c_str(), pos)) {
    std::string b = base;
    is_defined(b.data(), pos);
  }
}

// The library's handle of each file of kFiles.
FILE *&slot_of(std::size_t i) {
  static FILE **const slots[kFileCount] = {
      &indexfps[NOUN], &datafps[NOUN], &indexfps[VERB], &datafps[VERB],
      &indexfps[ADJ],  &datafps[ADJ],  &indexfps[ADV],  &datafps[ADV],
      &exc_fps[NOUN],  &exc_fps[VERB], &exc_fps[ADJ],   &exc_fps[ADV],
      &sensefp,        &cousinexcfp,   &vidxfilefp,     &vsentfilefp,
      &cousinfp};
  return *slots[i];
}

// Replaces a file by a new one of the same name, so that a reader's check
// of the file (device, inode, size, time) sees that it changed.
void replace_file(const std::string &name, std::string_view text) {
  const std::string tmp = qxfuzz::write_scratch(".next", text);
  if (std::rename(tmp.c_str(), (qxfuzz::scratch_dir() + "/" + name).c_str()))
    std::abort();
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
  // The sections of the previous input, as read: unchanged files are left
  // as they are, open in their slots.
  static std::vector<std::string> previous;
  static bool started = false;
  std::vector<bool> changed(kFileCount, !started);
  for (std::size_t i = 0; i < kFileCount; ++i) {
    if (started && parts[i] == previous[i]) continue;
    changed[i] = true;
    std::string text = parts[i];
    if (i < 2 * NUMPARTS) {  // the index and data files of the four parts
      if (ends_with(kFiles[i], ".dat")) qxfuzz::sanitize_data_letters(text);
      if (ends_with(kFiles[i], ".idx")) qxfuzz::sanitize_index_letters(text);
    }
    replace_file(kFiles[i], text);
  }
  if (!started) {
    if (qxtest::open_db(qxfuzz::scratch_dir()) != 0) std::abort();
    started = true;
  } else {
    for (std::size_t i = 0; i < kFileCount; ++i) {
      if (!changed[i]) continue;
      FILE *&fp = slot_of(i);
      if (fp) std::fclose(fp);
      fp = std::fopen((qxfuzz::scratch_dir() + "/" + kFiles[i]).c_str(), "r");
      if (!fp) std::abort();
    }
  }
  previous = parts;
  std::vector<std::pair<std::string, int>> words;
  for (int pos = NOUN; pos <= ADV; ++pos)
    for (const std::string &word : first_keys(parts[2 * (pos - 1)]))
      words.emplace_back(word, pos);
  if (!words.empty()) {
    for (std::size_t i = 0; i < plan.size(); ++i)
      run_step(words[i % words.size()].first, words[i % words.size()].second,
               static_cast<unsigned char>(plan[i]));
  }
  return 0;
}
