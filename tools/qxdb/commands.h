// The commands of qxdb, each taking the arguments after its name and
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
int cmd_lint(const Args &args);
int cmd_coverage(const Args &args);

// Prints "qxdb: message; see 'qxdb COMMAND --help'" and returns 2.
int usage_error(const std::string &command, const std::string &message);

// The arguments of a command that reads one database directory:
// DICT_DIR [--release 1.6|1.5], and --json where the command has it.
struct DbArgs {
  std::string dir;
  bool release15 = false;
  bool json = false;
};

// Reads the arguments of `command` into out, accepting --json only when
// with_json is set. Returns -1 when the command should go on, otherwise its
// exit status: 0 after printing help (--help, -h), 2 after a usage error.
int parse_db_args(const std::string &command, const Args &args,
                  const char *help, bool with_json, DbArgs &out);

}  // namespace qxdb

#endif  // QXDB_COMMANDS_H
