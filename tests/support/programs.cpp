// Shell command lines run from tests with their output collected (see
// programs.h).
#include "programs.h"

#include <sys/wait.h>

#include <cstdlib>

#include "fixture.h"

namespace qxtest {

namespace {

ProgramRun run_in(const TempDir &work, std::string command) {
  command += " > " + shell_quote(work.file("out")) + " 2> " +
             shell_quote(work.file("err"));
  const int rc = std::system(command.c_str());
  ProgramRun r;
  // A command killed by a signal has no exit code, so it gives -1, which no real exit status (0 to
  // 255) can equal.
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = read_file(work.file("out"));
  r.err = read_file(work.file("err"));
  return r;
}

}  // namespace

std::string shell_quote(std::string_view s) {
  std::string q = "'";
  // A single quote can't be escaped inside single quotes, so each one closes the word, adds an
  // escaped quote and reopens it: a'b becomes 'a'\''b'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

ProgramRun run_shell(const std::string &command) {
  TempDir work;
  return run_in(work, command);
}

ProgramRun run_shell(const std::string &command, std::string_view input) {
  TempDir work;
  write_file(work.path(), "in", input);
  return run_in(work, command + " < " + shell_quote(work.file("in")));
}

}  // namespace qxtest
