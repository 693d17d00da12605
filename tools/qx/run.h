// The whole qx program behind main(): parses the arguments, opens the
// database, runs every query and returns the exit status. Streams are
// parameters so that tests can run it in-process.
#ifndef QX_TOOL_RUN_H
#define QX_TOOL_RUN_H

#include <cstdio>
#include <span>

namespace qxtool {

enum ExitStatus {
  kFound = 0,
  kNothingFound = 1,
  kBadUsage = 2,
  kNoDatabase = 3,
  kInterrupted = 130,
};

// args excludes the program name. Words are read from in when no word and
// no sense key is given.
int run(std::span<char *const> args, FILE *in, FILE *out, FILE *err);

}  // namespace qxtool

#endif  // QX_TOOL_RUN_H
