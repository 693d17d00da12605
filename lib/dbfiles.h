// Opening the files of one database directory: the directory is opened
// once and every file relative to it, so a start-up never mixes the files
// of two directories swapped under it; only regular files are accepted, so
// a FIFO, a device or a directory in a file's place counts as missing.
#ifndef QX_DBFILES_H
#define QX_DBFILES_H

#include <cstdio>
#include <string>

namespace qx {

// A read-only descriptor of the directory, or -1 (errno set).
int open_directory(const std::string &dir);
// name opened read-only in the directory as a stream, or null when it is
// missing, unreadable or not a regular file. Never blocks on a FIFO.
FILE *open_in_directory(int dirfd, const char *name);
// Closes a descriptor of open_directory; -1 is ignored.
void close_directory(int dirfd);

// The database files every database must have (noun.idx ... cousin.exc),
// in the order start-up opens them, null-terminated. The verb example
// files and the sense index are not among them.
extern const char *const kRequiredFiles[];

// Opens every file of the database in dirfd into the current context's
// handles, reporting each one that fails with the documented messages
// (the paths shown are dir + "/" + name). 0, or -1 when a file failed.
int open_database_files(int dirfd, const std::string &dir);
// Opens the four exception files the same way; 0 or -1.
int open_exception_files(int dirfd, const std::string &dir);

}  // namespace qx

#endif  // QX_DBFILES_H
