// qxdb: compiles lexicon sources into Quorvex databases, checks databases,
// writes synthetic sources, prints statistics, lints sources and measures
// coverage. This file dispatches the command line to the commands (build.cpp,
// check.cpp, synth.cpp, stats.cpp, lint_cmd.cpp, coverage.cpp)
// and reads the arguments of those that take a database directory.
#include <cstdio>
#include <cstring>
#include <new>

#include "commands.h"
#include "qx_version.h"

namespace {

// Turns the first argument into a call of one command and the command's result into the exit
// status of the process. main wraps run_command, so memory running out anywhere below it ends in
// one handler. usage_error and parse_db_args are the shared part: they give the commands the same
// wording and the same status 2 for bad usage.
constexpr const char *kHelp =
    "usage: qxdb COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  build SRC_DIR -o DICT_DIR [--release 1.6|1.5]\n"
    "                compile a lexicon source directory into a database\n"
    "  check DICT_DIR [--release 1.6|1.5] [--source SRC_DIR]\n"
    "                report every inconsistency of a database, and every\n"
    "                inflected form that does not reduce to its lemma\n"
    "  synth -o SRC_DIR [--synsets N] [--seed S] [--cycles]\n"
    "                write a synthetic lexicon source of realistic shape\n"
    "  stats DICT_DIR [--json]\n"
    "                print counts and sizes of a database\n"
    "  lint SRC_DIR [--wordlist FILE] [--common FILE] [--strict]\n"
    "                print what a reviewer of a source would want to see\n"
    "  coverage DICT_DIR (--wordlist FILE | --text FILE)... [--missing]\n"
    "                measure how many words of lists or texts a database\n"
    "                finds through the library's base-form search\n"
    "\n"
    "'qxdb COMMAND --help' describes one command. Exit status: 0 success,\n"
    "1 bad input (every problem is listed as qxdb: FILE:LINE: message),\n"
    "2 bad usage.\n";

}  // namespace

namespace qxdb {

// Returns the status so that a caller can write `return usage_error(...)`. The command goes into
// the hint: "lint" gives "see 'qxdb lint --help'", and an empty command gives "see 'qxdb --help'".
int usage_error(const std::string &command, const std::string &message) {
  std::fprintf(stderr, "qxdb: %s; see 'qxdb %s--help'\n", message.c_str(),
               command.empty() ? "" : (command + " ").c_str());
  return 2;
}

// Returns -1 when the arguments are good and the command should go on. Any other result is an exit
// status to hand back at once: 0 after --help, 2 after a usage error. Options and the directory
// may come in either order, and `out` may be partly filled when the result is not -1.
int parse_db_args(const std::string &command, const Args &args,
                  const char *help, bool with_json, DbArgs &out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(help, stdout);
      return 0;
    }
    // For a command without JSON output, "--json" falls through to the dash branch and is reported
    // as unknown.
    if (with_json && a == "--json") {
      out.json = true;
    } else if (a == "--release") {
      if (i + 1 >= args.size())
        return usage_error(command, "--release needs a value");
      const std::string &v = args[++i];
      if (v != "1.5" && v != "1.6")
        return usage_error(command, "unknown release '" + v + "'");
      // Assigned both ways, so the last of several --release options wins.
      out.release15 = v == "1.5";
    } else if (!a.empty() && a[0] == '-') {
      return usage_error(command, "unknown option '" + a + "'");
    } else if (out.dir.empty()) {
      out.dir = a;
    } else {
      return usage_error(command, "more than one database directory");
    }
  }
  if (out.dir.empty())
    return usage_error(command, "no database directory given");
  return -1;
}

}  // namespace qxdb

static int run_command(int argc, char **argv);

// Memory running out ends the program with a message and status 1, not
// with an abort.
int main(int argc, char **argv) {
  try {
    return run_command(argc, argv);
  } catch (const std::bad_alloc &) {
    // Flushed first, so that a report already begun appears before the message when both streams
    // go to one place.
    std::fflush(stdout);
    std::fputs("qxdb: out of memory\n", stderr);
    return 1;
  }
}

static int run_command(int argc, char **argv) {
  // Must precede the reads below: with no command, argv + 2 would lie beyond argv + argc. With a
  // command alone the range is empty, and so is args.
  if (argc < 2) return qxdb::usage_error("", "no command given");
  std::string command = argv[1];
  qxdb::Args args(argv + 2, argv + argc);
  if (command == "--version") {
    std::printf("qxdb (Quorvex) %s\n", qx_version());
    return 0;
  }
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (command == "build") return qxdb::cmd_build(args);
  if (command == "check") return qxdb::cmd_check(args);
  if (command == "synth") return qxdb::cmd_synth(args);
  if (command == "stats") return qxdb::cmd_stats(args);
  if (command == "lint") return qxdb::cmd_lint(args);
  if (command == "coverage") return qxdb::cmd_coverage(args);
  return qxdb::usage_error("", "unknown command '" + command + "'");
}
