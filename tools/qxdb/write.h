// Writing a database directory safely: every file goes into a temporary
// directory beside the target, which replaces the target only when all
// files were written.
#ifndef QXDB_WRITE_H
#define QXDB_WRITE_H

#include <map>
#include <string>

namespace qxdb {

// Writes files (name -> contents) as the directory dir. Returns false after
// printing "qxdb: DIR: message" when the file system refuses; dir is then
// left as it was.
bool write_database(const std::string &dir,
                    const std::map<std::string, std::string> &files);

}  // namespace qxdb

#endif  // QXDB_WRITE_H
