// The database checker of `qxdb check`: every inconsistency between the
// files of a database directory (docs/database-format.md), found with the
// tolerant reader of dbread.h and confirmed with the library's own readers.
// check.cpp holds the data and index checks, check_files.cpp the sorted
// files, sense index, verb examples and cousin files, check_cycles.cpp the
// pointer cycles and repeated pointers.
#ifndef QXDB_CHECK_H
#define QXDB_CHECK_H

#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "dbread.h"

namespace qxdb {

class Checker {
 public:
  Checker(const Database &db, Diagnostics &diag) : db_(db), diag_(diag) {}
  void run();

 private:
  // check.cpp
  void line_lengths();
  void pointers();
  void satellites();
  void index_entries();
  void index_coverage();
  void library_synsets();
  void library_index();
  std::string expected_symbols(const DbIndexLine &e, int pos) const;

  // check_files.cpp
  void sorted(const DbFile &f, bool notice, size_t max_line);
  void sorted_files();
  void library_keys(const DbFile &f, bool notice);
  void exceptions();
  void sense_index();
  void examples();
  void cousins();

  // check_sensekeys.cpp
  void sense_key_round_trip();

  // check_cycles.cpp
  void duplicate_pointers();
  void pointer_cycles();

  const DbSynset *synset_at(int pos, long offset) const;
  // True when the library may read the synset at offset: its line follows
  // the grammar, and so do the lines of a satellite's heads.
  bool library_safe(int pos, long offset) const;
  int word_number(const DbSynset &s, const std::string &lemma) const;
  std::string sense_key(int pos, const DbSynset &s, size_t w) const;
  void err(const DbFile &f, int line, const std::string &msg) {
    diag_.error(f.path, line, msg);
  }

  const Database &db_;
  Diagnostics &diag_;
  // lemma -> index line, per part of speech
  std::unordered_map<std::string, const DbIndexLine *> lemmas_[5];
};

// Part of speech of a type letter: n 1, v 2, a and s 3, r 4; 0 otherwise.
int letter_pos(char c);

}  // namespace qxdb

#endif  // QXDB_CHECK_H
