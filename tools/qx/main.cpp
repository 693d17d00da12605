// qx: every search of the Quorvex library from the console. The program
// lives in run.cpp; see docs/qx.md and `qx --help`.
#include <cstdio>
#include <new>
#include <span>

#include "run.h"

int main(int argc, char **argv) {
  // Memory running out (a search of a huge or damaged database under a
  // memory limit) ends the program with a message and status 1, not with
  // an abort.
  try {
    return qxtool::run(std::span<char *const>(argv + 1, argv + argc), stdin,
                       stdout, stderr);
  } catch (const std::bad_alloc &) {
    std::fflush(stdout);
    std::fputs("qx: out of memory\n", stderr);
    return 1;
  }
}
