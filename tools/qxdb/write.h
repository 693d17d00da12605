// Writing a database directory safely: every file goes into a temporary
// directory beside the target, which replaces the target only when all
// files were written, and only when the target is a database that qxdb
// wrote (or is empty, or the caller forces it).
#ifndef QXDB_WRITE_H
#define QXDB_WRITE_H

#include <map>
#include <string>

namespace qxdb {

// Why an output directory may not be written; kFine when it may.
enum class OutputVerdict {
  kFine,      // absent, empty, or a database written by qxdb build
  kOverlaps,  // equal to, inside or containing the source directory
  kNotADir,   // exists and is not a directory
  kForeign,   // a directory holding something else (--force replaces it)
};

// Decides whether dir may receive the database compiled from src. A
// database written by qxdb build is a directory of regular files only, all
// named as database files (names, plus the standard ones), at least one of
// which opens with the compiler's notice. The overlap test compares the
// directories with symbolic links and "..", "." resolved.
OutputVerdict judge_output(const std::string &src, const std::string &dir,
                           const std::map<std::string, std::string> &files);

// Writes files (name -> contents) as the directory dir. Returns false after
// printing "qxdb: DIR: message" when the file system refuses; dir is then
// left as it was. The caller has judged dir with judge_output.
bool write_database(const std::string &dir,
                    const std::map<std::string, std::string> &files);

}  // namespace qxdb

#endif  // QXDB_WRITE_H
