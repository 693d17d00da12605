// The seam between qx and the library's database: opening it (with the
// directory and the first missing file named on failure) and reading the
// words of each part of speech's index. Every other call into the library
// goes through the searches of text_output.cpp and json_output.cpp.
#ifndef QX_TOOL_DATABASE_H
#define QX_TOOL_DATABASE_H

#include <functional>
#include <string>
#include <string_view>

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

}  // namespace qxtool

#endif  // QX_TOOL_DATABASE_H
