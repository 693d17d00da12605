// Running the built programs from tests: a shell command line run with its
// standard output and error collected (and, when given, its standard input
// read from a string), and the quoting of its words.
#ifndef QX_TEST_PROGRAMS_H
#define QX_TEST_PROGRAMS_H

#include <string>
#include <string_view>

namespace qxtest {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when the program did not exit
  std::string out, err;
};

// s as one shell word: in single quotes, each quote written as '\''.
std::string shell_quote(std::string_view s);

// Runs the shell command line `command` (which may redirect its own
// standard input) with stdout and stderr written to files and read back.
ProgramRun run_shell(const std::string &command);

// The same with standard input read from the text `input`.
ProgramRun run_shell(const std::string &command, std::string_view input);

}  // namespace qxtest

#endif  // QX_TEST_PROGRAMS_H
