// qxbench-grep: one compound search (search type 28) as a whole process,
// for the side-by-side run with grep. Prints the number of lemmas found, or
// -1 when the result did not fit the result buffer. With --hook, an event
// hook is installed first, as an interactive host would.
#include <cstdio>
#include <cstring>
#include <string>

#include "qx.h"

namespace {
long events = 0;
int count_event() { return static_cast<int>(++events & 0); }
}  // namespace

int main(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::puts(
        "usage: qxbench-grep [--hook] WORD\n"
        "Runs the compound search for WORD over the noun index of\n"
        "$QXSEARCHDIR and prints the number of lemmas found; --hook\n"
        "installs an event hook first.");
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--hook") == 0) {
    interface_doevents_func = count_event;
    --argc;
    ++argv;
  }
  if (argc != 2) {
    std::fputs("qxbench-grep: usage: qxbench-grep WORD\n", stderr);
    return 2;
  }
  if (qxinit() != 0) {
    std::fputs("qxbench-grep: cannot open the database\n", stderr);
    return 1;
  }
  std::string word = argv[1];
  const char *text = findtheinfo(word.data(), NOUN, GREPSEARCH, 0);
  if (std::strncmp(text, "Search too large", 16) == 0) {
    std::puts("-1");
    return 0;
  }
  long lines = 0;
  for (const char *p = text; *p != '\0'; ++p) lines += *p == '\n';
  std::printf("%ld\n", lines);
  return 0;
}
