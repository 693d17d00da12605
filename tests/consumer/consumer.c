/* A C consumer of the installed library: checks that the header and the
 * library agree on the version, opens the installed database (found next
 * to the library or the program, with no environment) and looks a word up.
 * Exit 0 when "dog" is a noun of the database. */
#include <stdio.h>
#include <string.h>

#include "qx.h"
#include "qx_version.h"

int main(void) {
  if (strcmp(qx_version(), QX_VERSION_STRING) != 0) {
    fprintf(stderr, "consumer: header %s, library %s\n", QX_VERSION_STRING,
            qx_version());
    return 1;
  }
  if (qxinit() != 0) {
    fprintf(stderr, "consumer: the database cannot be opened\n");
    return 1;
  }
  IndexEntry *e = index_lookup("dog", NOUN);
  if (e == NULL) {
    fprintf(stderr, "consumer: no noun dog\n");
    return 1;
  }
  printf("dog: %d noun senses (library %s)\n", e->numsenses, qx_version());
  free_index(e);
  return 0;
}
