// Helpers shared by the benchmark programs (see common.h).
#include "common.h"

#include "vocabulary.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "qx.h"

namespace qxbench {

// Reads the benchmark lists and index files into memory, takes keys from their lines, and finds
// both directories through environment variables, where an empty value counts as unset. The list
// and index readers filter what read_lines returns, so an unreadable file reaches callers as an
// empty list.
std::vector<std::string> read_lines(const std::string &path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<PosWord> read_pos_words(const std::string &path) {
  std::vector<PosWord> out;
  for (const std::string &line : read_lines(path)) {
    // Malformed lines are skipped silently; the shortest accepted one has a letter, a tab and one
    // character.
    if (line.size() < 3 || line[1] != '\t') continue;
    int pos = qx::pos_of_letter(line[0]);
    if (pos != 0) out.push_back({pos, line.substr(2)});
  }
  return out;
}

std::string lists_dir() {
  const char *dir = std::getenv("QXBENCH_LISTS");
  return dir && *dir ? dir : ".";
}

std::string list_path(std::string_view name) {
  return lists_dir() + "/" + std::string(name);
}

// The result points into the argument's text, which must outlive it: "dog n 1" gives "dog".
std::string_view line_key(std::string_view line) {
  std::size_t blank = line.find(' ');
  return blank == std::string_view::npos ? line : line.substr(0, blank);
}

std::vector<std::string> index_lines(const std::string &path) {
  std::vector<std::string> lines;
  for (std::string &line : read_lines(path)) {
    if (line.empty() || line[0] == ' ') continue;  // notice lines
    // getline dropped the newline.
    line.push_back('\n');
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string database_dir() {
  const char *dir = std::getenv("QXSEARCHDIR");
  return dir && *dir ? dir : "";
}

bool open_database(const char *program) {
  if (database_dir().empty()) {
    std::fprintf(stderr, "%s: QXSEARCHDIR is not set\n", program);
    return false;
  }
  if (qxinit() != 0) {
    std::fprintf(stderr, "%s: %s: cannot open the database\n", program,
                 database_dir().c_str());
    return false;
  }
  return true;
}

}  // namespace qxbench
