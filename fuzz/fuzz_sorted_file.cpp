// Fuzz target: bin_search and bin_search_key on an arbitrary file, the key
// being the input's first line. When the file is well formed (every line
// ended by a newline, no NUL, keys unique and ascending, lines shorter than
// the line buffer) the answers are checked against a scan of the lines, and
// insert_line / replace_line against the bytes they must produce.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fixture.h"
#include "fuzz_common.h"
#include "qx.h"

namespace {

struct Line {
  std::string key;
  long begin, end;
};

std::string_view key_of(std::string_view line) {
  std::size_t blank = line.find(' ');
  if (blank != std::string_view::npos) return line.substr(0, blank);
  return line.substr(0, line.size() - 1);  // without the newline
}

// The lines of a well-formed sorted file, or false.
bool well_formed(const std::string &text, std::vector<Line> &lines) {
  if (text.find('\0') != std::string::npos) return false;
  if (!text.empty() && text.back() != '\n') return false;
  long at = 0;
  while (at < static_cast<long>(text.size())) {
    long end = static_cast<long>(text.find('\n', at)) + 1;
    std::string_view line(text.data() + at, end - at);
    if (line.size() >= QX_SORTLINE) return false;
    std::string key(key_of(line));
    if (!lines.empty() && !(lines.back().key < key)) return false;
    lines.push_back({key, at, end});
    at = end;
  }
  return true;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char *>(data), size);
  std::size_t nl = in.find('\n');
  if (nl == std::string_view::npos) return 0;
  std::string key(in.substr(0, nl));
  key = key.substr(0, key.find('\0'));
  const std::string text(in.substr(nl + 1));
  const std::string path = qxfuzz::write_scratch("sorted", text);

  FILE *fp = std::fopen(path.c_str(), "r+");
  if (!fp) return 0;
  const char *found = bin_search(key.c_str(), fp);
  const int present = bin_search_key(key.c_str(), fp);

  std::vector<Line> lines;
  if (!key.empty() && well_formed(text, lines)) {
    const Line *match = nullptr;
    long insert_at = static_cast<long>(text.size());
    for (const Line &l : lines) {
      if (l.key == key) match = &l;
      if (l.key >= key) {
        insert_at = l.begin;
        break;
      }
    }
    check((found != nullptr) == (match != nullptr));
    if (found)
      check(std::string_view(found) ==
            text.substr(match->begin, match->end - match->begin));
    check(present == (match != nullptr));

    const std::string new_line = key + " fuzz%s\n";
    std::string expect;
    char *edited;
    if (match) {
      expect =
          text.substr(0, match->begin) + new_line + text.substr(match->end);
      edited = replace_line(new_line.c_str(), key.c_str(), fp);
    } else {
      expect = text.substr(0, insert_at) + new_line + text.substr(insert_at);
      edited = insert_line(new_line.c_str(), key.c_str(), fp);
    }
    check(edited != nullptr);
    std::fflush(fp);
    check(qxtest::read_file(path) == expect);
  } else {
    // Any file: the edits end, and an edit that fails leaves the bytes.
    const std::string new_line = key + " x\n";
    char *edited = present ? replace_line(new_line.c_str(), key.c_str(), fp)
                           : insert_line(new_line.c_str(), key.c_str(), fp);
    std::fflush(fp);
    if (!edited) check(qxtest::read_file(path) == text);
  }
  std::fclose(fp);
  return 0;
}
