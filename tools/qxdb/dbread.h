// A tolerant reader of database directories for `qxdb check` and
// `qxdb stats`: splits every line of the data and index files into fields
// and reports lines that do not follow docs/database-format.md, without
// ever trusting a count or an offset it has not verified.
#ifndef QXDB_DBREAD_H
#define QXDB_DBREAD_H

#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "source.h"

namespace qxdb {

struct DbPtr {
  std::string sym;
  long target = 0;
  char tpos = 0;
  int src = 0, tgt = 0;
};

struct DbSynset {
  long offset = 0;  // position of the line in its file
  int line = 0;     // line number, for messages
  int lexfile = 0;
  char type = 0;
  std::vector<std::string> words;
  std::vector<int> lexids;
  std::vector<DbPtr> ptrs;
  std::vector<std::pair<int, int>> frames;
  std::string gloss;
};

struct DbIndexLine {
  int line = 0;
  std::string lemma;
  char pos = 0;
  int polycount = 0;
  std::vector<std::string> syms;
  int tagged = -1;
  std::vector<long> offsets;
};

struct DbFile {
  std::string path;
  std::string text;
  bool present = false;
};

struct Database {
  std::string dir;
  bool release15 = false;
  std::array<DbFile, 5> dat, idx, exc;
  DbFile sense, tops, cexc, sents, sentidx;
  std::array<std::vector<DbSynset>, 5> synsets;
  std::array<std::unordered_map<long, int>, 5> at;  // offset -> synsets slot
  // Starts of the data lines that break the grammar: the library's readers
  // must not be led there (a bad letter makes them end the process).
  std::array<std::unordered_set<long>, 5> broken;
  std::array<std::vector<DbIndexLine>, 5> index;
};

// Loads every file of dir and splits the data and index lines. Missing
// files and malformed lines are reported to diag.
Database read_database(const std::string &dir, bool release15,
                       Diagnostics &diag);

// Splits text into lines with their start offsets; the last line may lack
// its newline (has_newline tells).
struct TextLine {
  long start;
  std::string_view text;  // without the newline
  bool has_newline;
};
std::vector<TextLine> split_lines(const std::string &text);

// The key of a sorted-file line: the text before its first blank.
std::string_view line_key(std::string_view line);

}  // namespace qxdb

#endif  // QXDB_DBREAD_H
