// qxbench-grep: one compound search (search type 28) as a whole process,
// for the side-by-side run with grep. Prints the number of lemmas found, or
// -1 when the result did not fit the result buffer.
#include <cstdio>
#include <cstring>
#include <string>

#include "qx.h"

int main(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::puts(
        "usage: qxbench-grep WORD\n"
        "Runs the compound search for WORD over the noun index of\n"
        "$QXSEARCHDIR and prints the number of lemmas found.");
    return 0;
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
