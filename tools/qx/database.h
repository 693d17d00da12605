// The seam between qx and the library: opening the database (with the
// directory and the first missing file named on failure), reading the words
// of each part of speech's index, and the searches qx runs. The outputs
// call the library only through these and the record helpers of
// session.h, so that moving qx onto another engine changes these files.
#ifndef QX_TOOL_DATABASE_H
#define QX_TOOL_DATABASE_H

#include <functional>
#include <string>
#include <string_view>

#include "qx.h"

namespace qxtool {

struct OpenStatus {
  bool ok = false;
  std::string dir;      // the directory opened or tried
  std::string problem;  // on failure: what is wrong, naming the file
};

// Opens the database in dir, or, for an empty dir, by the library's rule
// (QXSEARCHDIR, else QXHOME/dict, else the bundled database).
OpenStatus open_database(const std::string &dir);

// Calls each with every word of the index of pos (1 to 4) in index order,
// in the database's written form, until each returns false. The words are
// views into a read-only map of the index, valid during the call only.
void for_each_index_word(int pos,
                         const std::function<bool(std::string_view)> &each);

// Calls each with the word of every index line of pos (as
// for_each_index_word gives it) in which text occurs from the line's start
// on, in index order, until each returns false: the other lines are passed
// over without being looked at one by one. An empty text selects every
// line.
void for_each_index_word_holding(
    int pos, std::string_view text,
    const std::function<bool(std::string_view)> &each);

// The text of a search (findtheinfo) on form, copied out of the library's
// buffer; type is negative for the recursive form, sense 0 for all.
std::string text_search(const std::string &form, int pos, int type, int sense);

// The structured search (findtheinfo_ds): a web of records that the caller
// frees (each variant's list with free_syns), or null.
Synset *structured_search(const std::string &form, int pos, int type,
                          int sense);

// Bit t set when search type t applies to form in pos; 0 when not indexed.
unsigned searches_defined(const std::string &form, int pos);

// The lines of one sense of a synset as the text searches show it (sense
// header and synset line), copied.
std::string sense_text(Synset *synset, int pos, int sense);

}  // namespace qxtool

#endif  // QX_TOOL_DATABASE_H
