// Helpers shared by the benchmark programs: query lists on disk, the keys
// of sorted-file lines, and opening the database named by QXSEARCHDIR.
#ifndef QX_BENCH_COMMON_H
#define QX_BENCH_COMMON_H

#include <string>
#include <string_view>
#include <vector>

namespace qxbench {

// One entry of a list that names a part of speech: "n\tword" and so on.
struct PosWord {
  int pos;
  std::string word;
};

// Every line of a file without its newline; an empty vector when the file
// cannot be read.
std::vector<std::string> read_lines(const std::string &path);
// Lines "L\tword" with L one of n v a r.
std::vector<PosWord> read_pos_words(const std::string &path);

// The directory of the query lists: $QXBENCH_LISTS, else ".".
std::string lists_dir();
std::string list_path(std::string_view name);

// The text of a sorted-file line before its first blank (the whole line
// when it has none). Lines that begin with a blank have the empty key.
std::string_view line_key(std::string_view line);

// The data lines of an index file (not its notice lines), newline kept.
std::vector<std::string> index_lines(const std::string &path);

// The database directory ($QXSEARCHDIR) and its start-up; false, after a
// message on stderr, when the database cannot be opened.
std::string database_dir();
bool open_database(const char *program);


}  // namespace qxbench

#endif  // QX_BENCH_COMMON_H
