// The four commands of qxdb, each taking the arguments after its name and
// returning the exit status: 0 success, 1 bad input, 2 bad usage.
#ifndef QXDB_COMMANDS_H
#define QXDB_COMMANDS_H

#include <string>
#include <vector>

namespace qxdb {

using Args = std::vector<std::string>;

int cmd_build(const Args &args);
int cmd_check(const Args &args);
int cmd_synth(const Args &args);
int cmd_stats(const Args &args);

// Prints "qxdb: message; see 'qxdb COMMAND --help'" and returns 2.
int usage_error(const std::string &command, const std::string &message);

}  // namespace qxdb

#endif  // QXDB_COMMANDS_H
