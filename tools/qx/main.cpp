// qx: every search of the Quorvex library from the console. The program
// lives in run.cpp; see docs/qx.md and `qx --help`.
#include <cstdio>
#include <span>

#include "run.h"

int main(int argc, char **argv) {
  return qxtool::run(std::span<char *const>(argv + 1, argv + argc), stdin,
                     stdout, stderr);
}
