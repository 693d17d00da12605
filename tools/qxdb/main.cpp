// qxdb: compiles lexicon sources into Quorvex databases, checks databases,
// writes synthetic sources and prints statistics. This file dispatches the
// command line to the commands (build.cpp, check.cpp, synth.cpp, stats.cpp).
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

constexpr const char *kHelp =
    "usage: qxdb COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  build SRC_DIR -o DICT_DIR [--release 1.6|1.5]\n"
    "                compile a lexicon source directory into a database\n"
    "  check DICT_DIR [--release 1.6|1.5]\n"
    "                report every inconsistency of a database\n"
    "  synth -o SRC_DIR [--synsets N] [--seed S] [--cycles]\n"
    "                write a synthetic lexicon source of realistic shape\n"
    "  stats DICT_DIR [--json]\n"
    "                print counts and sizes of a database\n"
    "\n"
    "'qxdb COMMAND --help' describes one command. Exit status: 0 success,\n"
    "1 bad input (every problem is listed as qxdb: FILE:LINE: message),\n"
    "2 bad usage.\n";

}  // namespace

namespace qxdb {

int usage_error(const std::string &command, const std::string &message) {
  std::fprintf(stderr, "qxdb: %s; see 'qxdb %s--help'\n", message.c_str(),
               command.empty() ? "" : (command + " ").c_str());
  return 2;
}

}  // namespace qxdb

int main(int argc, char **argv) {
  if (argc < 2) return qxdb::usage_error("", "no command given");
  std::string command = argv[1];
  qxdb::Args args(argv + 2, argv + argc);
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (command == "build") return qxdb::cmd_build(args);
  if (command == "check") return qxdb::cmd_check(args);
  if (command == "synth") return qxdb::cmd_synth(args);
  if (command == "stats") return qxdb::cmd_stats(args);
  return qxdb::usage_error("", "unknown command '" + command + "'");
}
