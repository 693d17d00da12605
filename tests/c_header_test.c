/* Compiles the published header as C11 (-Wall -Werror -pedantic) and calls
 * a few functions through it, so the header stays clean C. */
#include <stdio.h>
#include <string.h>

#include "qx.h"
#include "qx_options.h"

static int failures = 0;

static void check(int ok, const char *what) {
  if (!ok) {
    fprintf(stderr, "c_header_test: failed: %s\n", what);
    ++failures;
  }
}

int main(void) {
  char word[] = "Big(a)";
  BitSet *s = set_create(300);

  check(getpos("n") == NOUN && getpos("s") == ADJ, "getpos");
  check(StrToPos("verb") == VERB && StrToPos("Noun") == -1, "StrToPos");
  check(cntwords("kick_the_bucket", '_') == 3, "cntwords");
  check(strcmp(strtolower(word), "big") == 0, "strtolower");

  check(s != NULL && set_isempty(s), "set_create");
  set_addobj(s, 31);
  set_addobj(s, 299);
  check(set_nelem(s) == 2 && set_haselem(s, 31) != 0, "set_addobj");
  set_destroy(s);

  check(display_message == default_display_message, "display_message");
  check(
      qx_set_trace_sense_numbers(0) == 1 && qx_set_trace_sense_numbers(1) == 0,
      "qx_set_trace_sense_numbers");
  return failures == 0 ? 0 : 1;
}
