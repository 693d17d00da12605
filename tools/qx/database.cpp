// Opening the database for qx and scanning its index files. The files are
// checked before the library's start-up so that a failure names the
// directory and the first file missing; the index is read through a
// read-only memory map of the library's own open index file.
#include "database.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "find_word.h"
#include "interrupt.h"
#include "quorvex/quorvex.hpp"
#include "qx.h"
#include "qxinternal.h"

namespace qxtool {
namespace {

// The files the library's start-up opens, in its order; the verb example
// files only under release 1.6. The sense index is optional.
std::vector<std::string> required_files() {
  std::vector<std::string> files;
  for (int pos = 1; pos <= NUMPARTS; ++pos) {
    files.push_back(std::string(partnames[pos]) + ".dat");
    files.push_back(std::string(partnames[pos]) + ".idx");
  }
  files.push_back("cousin.tps");
  files.push_back("cousin.exc");
  const char *release = std::getenv("QXDBVERSION");
  if (release == nullptr || std::strcmp(release, "1.6") == 0) {
    files.push_back("sents.vrb");
    files.push_back("sentidx.vrb");
  }
  for (int pos = 1; pos <= NUMPARTS; ++pos)
    files.push_back(std::string(partnames[pos]) + ".exc");
  return files;
}

// What keeps dir from being opened, or "" when every file can be read.
std::string check_directory(const std::string &dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "not a directory";
  for (const std::string &name : required_files()) {
    std::string path = dir + "/" + name;
    if (access(path.c_str(), R_OK) != 0)
      return "cannot read " + name + " (" + std::strerror(errno) + ")";
  }
  return "";
}

// The same database through the engine, for text results of any size.
std::optional<quorvex::Database> &engine() {
  static std::optional<quorvex::Database> db;
  return db;
}

}  // namespace

OpenStatus open_database(const std::string &dir) {
  OpenStatus status;
  if (!dir.empty()) setenv("QXSEARCHDIR", dir.c_str(), 1);
  char resolved[4096];
  status.dir = qx::database_dir(resolved, sizeof resolved) ? resolved : dir;
  status.problem = check_directory(status.dir);
  if (!status.problem.empty()) return status;
  // An explicit directory replaces whatever an earlier start-up opened.
  int result = !dir.empty() && OpenDB ? re_qxinit() : qxinit();
  if (result != 0) {
    status.problem = "the library could not open it";
    return status;
  }
  try {
    engine() = quorvex::Database::open(status.dir);
  } catch (const quorvex::DatabaseError &e) {
    status.problem = e.what();
    return status;
  }
  status.ok = true;
  return status;
}

namespace {

// A read-only map of the library's open index file of pos, unmapped when
// it goes; empty when the file cannot be mapped.
class IndexMap {
 public:
  explicit IndexMap(int pos) {
    if (pos < 1 || pos > NUMPARTS || indexfps[pos] == nullptr) return;
    struct stat st;
    if (fstat(fileno(indexfps[pos]), &st) != 0 || st.st_size <= 0) return;
    const auto size = static_cast<std::size_t>(st.st_size);
    void *map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                     fileno(indexfps[pos]), 0);
    if (map != MAP_FAILED) text_ = {static_cast<const char *>(map), size};
  }
  ~IndexMap() {
    if (!text_.empty()) munmap(const_cast<char *>(text_.data()), text_.size());
  }
  IndexMap(const IndexMap &) = delete;
  IndexMap &operator=(const IndexMap &) = delete;
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

// The word of the index line text holds (the header lines, empty or
// starting with a blank, have none: empty).
std::string_view line_word(std::string_view line) {
  if (line.empty() || line[0] == ' ') return {};
  return line.substr(0, line.find(' '));
}

}  // namespace

void for_each_index_word(int pos,
                         const std::function<bool(std::string_view)> &each) {
  const IndexMap map(pos);
  const std::string_view text = map.text();
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = line_word(text.substr(at, end - at));
    at = end + 1;
    if (!word.empty() && !each(word)) break;
  }
}

void for_each_index_word_holding(
    int pos, std::string_view sought,
    const std::function<bool(std::string_view)> &each) {
  if (sought.empty()) return for_each_index_word(pos, each);
  const IndexMap map(pos);
  const std::string_view text = map.text();
  std::size_t at = 0;  // where the next occurrence is looked for
  while (at < text.size()) {
    const char *hit = qx::find_occurrence(text.substr(at), sought);
    if (hit == nullptr) return;
    const auto o = static_cast<std::size_t>(hit - text.data());
    std::size_t end = text.find('\n', o);
    if (end == std::string_view::npos) end = text.size();
    if (o + sought.size() > end) {  // across a line end: in no line
      at = o + 1;
      continue;
    }
    const std::size_t nl =
        o == 0 ? std::string_view::npos : text.rfind('\n', o - 1);
    const std::size_t start = nl == std::string_view::npos ? 0 : nl + 1;
    at = end + 1;
    const std::string_view word = line_word(text.substr(start, end - start));
    if (!word.empty() && !each(word)) return;
  }
}

// Through the engine, so that a result is whole whatever its size; the
// display settings are the library's flags as qx set them, and Ctrl-C
// interrupts the search as it does the library's.
std::string text_search(const std::string &form, int pos, int type, int sense) {
  if (!engine() || pos < NOUN || pos > ADV) {
    std::string word = form;
    const char *text = findtheinfo(word.data(), pos, type, sense);
    return text != nullptr ? text : "";
  }
  quorvex::TextOptions o;
  o.glosses = dflag;
  o.see_also = saflag;
  o.lexfile_names = fnflag;
  o.file_info = fileinfoflag;
  o.frames = frflag;
  o.offsets = offsetflag;
  o.sense_numbers = qxsnsflag;
  o.cancelled = [] { return interrupt_requested(); };
  auto result = engine()->search_text(form, static_cast<quorvex::Pos>(pos),
                                      type, sense, o);
  return result.text;
}

Synset *structured_search(const std::string &form, int pos, int type,
                          int sense) {
  std::string word = form;
  return findtheinfo_ds(word.data(), pos, type, sense);
}

unsigned searches_defined(const std::string &form, int pos) {
  std::string word = form;
  return is_defined(word.data(), pos);
}

std::string sense_text(Synset *synset, int pos, int sense) {
  // do_trace empties the result buffer; tracing a type that no pointer has
  // adds nothing, so the buffer then holds exactly the sense's lines.
  char *text = do_trace(synset, SYNONYMSEARCH, pos, 0);
  printsns(synset, sense);
  return text != nullptr ? text : "";
}

}  // namespace qxtool
