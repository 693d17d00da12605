// qxbench-verify: checks that the memory-mapped sorted-file search gives
// exactly the answers of the stdio search, before any figure is taken. It
// compares both on every sorted file of a database (every key, variations
// of every key, the query list) and on generated files of random shape
// (long lines, lines without blanks or final newline, NUL bytes, unsorted
// text), and after line edits through another stream; and the compound
// search over a map and in blocks against its line-by-line reading, with
// and without an event hook. Exit 1 on the first difference, with the file and
// key.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common.h"
#include "qx.h"

namespace {

constexpr const char *kUsage =
    "usage: qxbench-verify DICT_DIR [--random N]\n"
    "Compares bin_search over a memory map with bin_search over stdio on\n"
    "the sorted files of DICT_DIR and on N generated files (default 300),\n"
    "and the compound search's block scan with its line-by-line reading on\n"
    "N generated index files. QXSEARCHDIR must name a database (any).\n";

constexpr std::size_t kLinesPerFile = 2000;  // keys asked of each file
constexpr std::size_t kQueries = 5000;       // query-list words per file

long failures = 0;
long compared = 0;

std::optional<std::string> answer(const char *r) {
  return r ? std::optional<std::string>(r) : std::nullopt;
}

std::string read_whole(const std::string &path) {
  std::string text;
  FILE *fp = std::fopen(path.c_str(), "rb");
  char buf[65536];
  std::size_t n;
  while (fp != nullptr && (n = std::fread(buf, 1, sizeof buf, fp)) > 0)
    text.append(buf, n);
  if (fp != nullptr) std::fclose(fp);
  return text;
}

// One stream of the file that the search maps, and one over a copy of its
// bytes in memory, which has no descriptor and so always takes the stdio
// path. reload() refreshes the copy after an edit.
struct StreamPair {
  std::string path;
  std::string copy;
  FILE *mapped = nullptr;
  FILE *plain = nullptr;

  explicit StreamPair(const std::string &p) : path(p) {
    mapped = std::fopen(path.c_str(), "r");
    reload();
  }
  ~StreamPair() {
    if (mapped) std::fclose(mapped);
    if (plain) std::fclose(plain);
  }
  void reload() {
    if (plain) std::fclose(plain);
    copy = read_whole(path);
    // fmemopen cannot open an empty buffer for reading on every libc.
    plain = copy.empty() ? std::fopen("/dev/null", "r")
                         : fmemopen(copy.data(), copy.size(), "r");
  }
  bool ok() const { return mapped != nullptr && plain != nullptr; }

  // False on a difference (reported). A map leaves its stream past the end
  // of a non-empty file; stdio never does.
  bool same(const std::string &key, const std::string &where) {
    ++compared;
    std::optional<std::string> a = answer(bin_search(key.c_str(), mapped));
    const long size = static_cast<long>(copy.size());
    const bool was_mapped = size == 0 || std::ftell(mapped) > size;
    std::optional<std::string> b = answer(bin_search(key.c_str(), plain));
    if (a == b && was_mapped) return true;
    ++failures;
    std::fprintf(stderr, "qxbench-verify: %s: key '%s': %s\n", where.c_str(),
                 key.c_str(),
                 !was_mapped
                     ? "the mapped stream was not searched through its map"
                     : "answers differ");
    return false;
  }
};

// The keys worth asking of a file: the keys of up to `limit` lines spread
// over it, and near misses of each.
std::vector<std::string> keys_of(const std::string &text, std::mt19937 &rng,
                                 std::size_t limit) {
  std::vector<std::string> keys = {"", " ",
                                   "\xff\xff\xff\xff\xff\xff\xff\xff\xff"};
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  const std::size_t every = lines / limit + 1;
  std::size_t at = 0;
  for (std::size_t n = 0; at < text.size(); ++n) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (n % every != 0) {
      at = end + 1;
      continue;
    }
    std::string line = text.substr(at, end - at);
    std::string key = line.substr(0, line.find(' '));
    key = key.substr(0, std::strlen(key.c_str()));  // C strings stop at NUL
    keys.push_back(key);
    if (!key.empty()) {
      keys.push_back(key.substr(0, key.size() - 1));
      keys.push_back(key + static_cast<char>('a' + rng() % 26));
      std::string bumped = key;
      bumped.back() = static_cast<char>(bumped.back() + 1);
      if (bumped.back() != '\0') keys.push_back(bumped);
    }
    at = end + 1;
  }
  return keys;
}

bool check_file(const std::string &path, const std::vector<std::string> &extra,
                std::mt19937 &rng) {
  StreamPair s(path);
  if (!s.ok()) {
    std::fprintf(stderr, "qxbench-verify: %s: cannot open\n", path.c_str());
    ++failures;
    return false;
  }
  const std::string &text = s.copy;
  std::vector<std::string> keys = keys_of(text, rng, kLinesPerFile);
  keys.insert(keys.end(), extra.begin(), extra.end());
  // Twice: the second pass runs on the prefixes the first one left behind.
  for (int pass = 0; pass < 2; ++pass)
    for (const std::string &k : keys)
      if (!s.same(k, path)) return false;
  return true;
}

// A file of random shape: sorted or not, short and long lines, lines
// without blank or newline, NUL bytes, header lines.
std::string random_file(std::mt19937 &rng) {
  const int kind = static_cast<int>(rng() % 4);
  const std::size_t lines = rng() % (kind == 0 ? 20 : 8000);
  std::vector<std::string> v;
  for (std::size_t i = 0; i < lines; ++i) {
    std::string key;
    std::size_t len = 1 + rng() % (rng() % 8 == 0 ? 40 : 10);
    for (std::size_t j = 0; j < len; ++j)
      key.push_back(
          static_cast<char>(kind == 3 ? rng() % 256 : 'a' + rng() % 4));
    std::string line = key;
    const int shape = static_cast<int>(rng() % 400);
    if (shape == 0)
      line.append(9000 + rng() % 200, 'x');  // too long
    else if (shape == 1)
      line += " " + std::string(8200, 'y');
    else if (shape == 2)
      line.clear();  // empty line
    else if (shape == 3)
      line += "";  // no blank
    else if (shape < 12)
      line = "  header " + line;
    else if (shape < 20)
      line = line.substr(0, 1);  // short lines: crowded windows
    else
      line += " " + std::to_string(rng() % 100000);
    v.push_back(line);
  }
  if (kind != 2) {
    std::sort(v.begin(), v.end(),
              [](const std::string &a, const std::string &b) {
                return a.substr(0, a.find(' ')) < b.substr(0, b.find(' '));
              });
  }
  std::string text;
  for (const std::string &l : v) text += l + "\n";
  if (!text.empty() && rng() % 3 == 0) text.pop_back();  // no final newline
  return text;
}

bool check_random(int files, std::mt19937 &rng) {
  char dir[] = "/tmp/qxbench-verify-XXXXXX";
  if (mkdtemp(dir) == nullptr) return false;
  const std::string path = std::string(dir) + "/sorted";
  bool ok = true;
  for (int i = 0; i < files && ok; ++i) {
    const std::string text = random_file(rng);
    FILE *fp = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), fp);
    std::fclose(fp);
    ok = check_file(path, {}, rng);
  }
  // Edits through a second stream: the mapped stream must see them.
  if (ok) {
    FILE *fp = std::fopen(path.c_str(), "wb");
    std::fputs("apple 1\nbanana 2\ncherry 3\n", fp);
    std::fclose(fp);
    StreamPair s(path);
    FILE *rw = std::fopen(path.c_str(), "r+");
    auto edited = [&](bool done) {
      s.reload();
      return done;
    };
    ok = s.ok() && rw != nullptr && s.same("banana", "before edits") &&
         edited(insert_line("blueberry 4\n", "blueberry", rw) != nullptr) &&
         s.same("blueberry", "after insert_line") &&
         s.same("cherry", "after insert_line") &&
         edited(replace_line("apple 12345678\n", "apple", rw) != nullptr) &&
         s.same("apple", "after replace_line") &&
         s.same("cherry", "after replace_line") &&
         edited(replace_line("cherry 3\n", "cherry", rw) != nullptr) &&
         s.same("cherry", "after a shorter line") &&
         s.same("dates", "after a shorter line");
    if (rw) std::fclose(rw);
  }
  std::remove(path.c_str());
  rmdir(dir);
  return ok;
}

// ---- The compound search: block scan against line-by-line reading --------

int hook_calls = 0;
int abort_at = 0;  // the hook sets abortsearch on this call (0: never)

int count_hook() {
  if (++hook_calls == abort_at) abortsearch = 1;
  return 0;
}

// The result of findtheinfo(word, NOUN, GREPSEARCH) and the number of hook
// calls, with the block scan or the line-by-line reading.
std::pair<std::string, int> compound(const std::string &word, bool by_line) {
  if (by_line)
    setenv("QX_NO_MMAP", "1", 1);
  else
    unsetenv("QX_NO_MMAP");
  hook_calls = 0;
  std::string w = word;
  std::string text = findtheinfo(w.data(), NOUN, GREPSEARCH, 0);
  unsetenv("QX_NO_MMAP");
  return {text, hook_calls};
}

// An index-like file: lemmas of joined syllables, some lines past the
// 1023-byte piece or past a whole read block, NUL bytes, lines without a
// blank, and sometimes no final newline.
std::string random_index(std::mt19937 &rng) {
  static const char *const parts[] = {"ba", "dog", "do", "g", "og",
                                      "-",  "_",   ".",  "ma"};
  std::string text = "  1 a header line\n";
  const std::size_t lines = rng() % 6000;
  for (std::size_t i = 0; i < lines; ++i) {
    std::string lemma;
    for (std::size_t k = 1 + rng() % 5; k > 0; --k) lemma += parts[rng() % 9];
    const int shape = static_cast<int>(rng() % 300);
    if (shape == 0) lemma.append(1100, 'x');  // lemma past the piece
    if (shape == 1) lemma.insert(rng() % lemma.size(), 1, '\0');
    if (shape == 2) {
      text += lemma + "\n";  // no blank: no lemma
      continue;
    }
    text += lemma + " n 1 0 1 0 00000000";
    if (shape == 3) text.append(200000, 'y');  // longer than a read block
    text += "\n";
  }
  if (rng() % 3 == 0 && !text.empty()) text.pop_back();
  return text;
}

bool check_compound(int files, std::mt19937 &rng) {
  char dir[] = "/tmp/qxbench-verify-XXXXXX";
  if (mkdtemp(dir) == nullptr) return false;
  const std::string path = std::string(dir) + "/noun.idx";
  FILE *saved = indexfps[NOUN];
  bool ok = true;
  static const char *const words[] = {"dog",    "do", "g", "ba",    "dog-ba",
                                      "ma_dog", "",   "x", "og og", "dogdog"};
  for (int i = 0; i < files && ok; ++i) {
    const std::string text = random_index(rng);
    FILE *out = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    // A file stream is scanned through its map; a stream over a copy in
    // memory has no descriptor and is read in blocks.
    FILE *mapped = std::fopen(path.c_str(), "r");
    std::string copy = text.empty() ? std::string("\n") : text;
    FILE *in_memory = fmemopen(copy.data(), copy.size(), "r");
    for (const char *word : words) {
      for (int hooked = 0; hooked < 3 && ok; ++hooked) {
        interface_doevents_func = hooked ? count_hook : nullptr;
        const int stop = hooked == 2 ? 1 + static_cast<int>(rng() % 3) : 0;
        auto run = [&](FILE *fp, bool by_line) {
          indexfps[NOUN] = fp;
          abort_at = stop;
          abortsearch = 0;
          return compound(word, by_line);
        };
        const auto lines = run(mapped, true);
        const auto map = run(mapped, false);
        const auto blocks = text.empty() ? lines : run(in_memory, false);
        ++compared;
        if (map != lines || blocks != lines) {
          ++failures;
          ok = false;
          std::fprintf(stderr,
                       "qxbench-verify: compound search for '%s' (hook %d): "
                       "%s and line reading differ\n",
                       word, hooked, map != lines ? "map scan" : "block scan");
        }
      }
    }
    interface_doevents_func = nullptr;
    abortsearch = 0;
    indexfps[NOUN] = saved;
    std::fclose(mapped);
    std::fclose(in_memory);
  }
  std::remove(path.c_str());
  rmdir(dir);
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--random") == 0)) {
    std::fprintf(stderr, "qxbench-verify: bad usage\n%s", kUsage);
    return 2;
  }
  const std::string dict = argv[1];
  const int files = argc == 4 ? std::atoi(argv[3]) : 300;
  std::mt19937 rng(12345);
  std::vector<std::string> queries =
      qxbench::read_lines(qxbench::list_path("queries.txt"));
  if (queries.size() > kQueries) queries.resize(kQueries);
  const char *sorted[] = {"noun.idx",  "verb.idx",    "adj.idx",   "adv.idx",
                          "noun.exc",  "verb.exc",    "adj.exc",   "adv.exc",
                          "sense.idx", "sentidx.vrb", "cousin.exc"};
  for (const char *name : sorted)
    if (!check_file(dict + "/" + name, queries, rng)) return 1;
  if (!check_random(files, rng)) return 1;
  const long lookups = compared;
  compared = 0;
  if (qxinit() != 0 || !check_compound(std::max(files / 4, 5), rng)) return 1;
  std::printf(
      "qxbench-verify: %ld lookups, map and stdio agree; %ld compound "
      "searches, map, block and line reading agree\n",
      lookups, compared);
  return failures == 0 ? 0 : 1;
}
