/* The handle-based C interface from C: opening and its errors, lookups,
 * searches and sense keys on the bundled database, statuses of bad
 * arguments, and every result freed by its own function. */
#include <stdio.h>
#include <string.h>

#include "qx_api.h"

/* Counts failed checks. A failure does not end the run; main turns the total into exit status 0 or
   1 at the end. */
static int failures = 0;

/* Evaluates the condition exactly once, so calls with side effects can sit inside it. The do/while
   wrapper makes it one statement, which lets it follow an if without braces. Because execution
   continues after a failure, pointers are tested again before they are used. */
#define CHECK(cond)                                              \
  do {                                                           \
    if (!(cond)) {                                               \
      fprintf(stderr, "%s:%d: CHECK failed: %s\n", __FILE__,     \
              __LINE__, #cond);                                  \
      ++failures;                                                \
    }                                                            \
  } while (0)

int main(void) {
  char *err = NULL;
  qx_db *none = qx_open("/nonexistent/quorvex", &err);
  CHECK(none == NULL);
  /* A failed open must also hand back a message that names the directory; the caller owns that
     message. */
  CHECK(err != NULL && strstr(err, "/nonexistent/quorvex") != NULL);
  qx_free(err);

  qx_db *db = qx_open(QX_DICT, &err);
  /* qx_free received the pointer by value, so err still held the old address. This check passes
     only if a successful open writes NULL to it. */
  CHECK(db != NULL && err == NULL);
  /* Everything below needs the database, so this is the one failure that stops the run. */
  if (db == NULL) return 1;
  CHECK(strcmp(qx_directory(db), QX_DICT) == 0);
  CHECK(strlen(qx_version()) >= 5);

  qx_synset_list *senses = NULL;
  CHECK(qx_senses(db, "dogs", 1, &senses, NULL) == QX_OK);
  CHECK(senses != NULL && senses->count > 0);
  if (senses && senses->count > 0) {
    /* Points into the list, so the list may be freed only after the last use of first. */
    const qx_synset *first = &senses->items[0];
    CHECK(first->pos == 1 && first->type == 'n' && first->nwords > 0);
    CHECK(first->gloss[0] != '\0');
    qx_synset *again = NULL;
    /* Round trip: the offset reported by the search must fetch a synset with the same gloss. The
       second result is separately owned and has its own free. */
    CHECK(qx_synset_get(db, 1, first->offset, &again, NULL) == QX_OK);
    CHECK(again && strcmp(again->gloss, first->gloss) == 0);
    qx_synset_free(again);
  }
  qx_synset_list_free(senses);

  qx_string_list *forms = NULL;
  CHECK(qx_base_forms(db, "ran", 2, &forms, NULL) == QX_OK);
  /* The irregular past "ran" must give "run" as the first base form. */
  CHECK(forms && forms->count >= 1 && strcmp(forms->items[0], "run") == 0);
  qx_string_list_free(forms);

  char *text = NULL;
  CHECK(qx_search_text(db, "dog", 1, -2, 1, NULL, &text, NULL) == QX_OK);
  CHECK(text && strstr(text, "=>") != NULL);
  qx_free(text);

  qx_tree *tree = NULL;
  CHECK(qx_search(db, "dog", 1, 2, 1, 1, &tree, NULL) == QX_OK);
  CHECK(tree && tree->count == 1 && tree->senses[0].ntargets >= 1);
  qx_tree_free(tree);

  char *key = NULL;
  CHECK(qx_sense_key(db, "dog", 1, 1, &key, NULL) == QX_OK);
  /* The starting values differ from those expected below, so the checks also prove that the
     outputs were written. */
  int pos = 0, sense = 0;
  long offset = -1;
  /* Turns the key made for the first noun sense of "dog" back into its parts. A NULL key ends the
     condition before the call. */
  CHECK(key && qx_sense_of_key(db, key, &pos, &offset, &sense, NULL, NULL) ==
                   QX_OK);
  CHECK(pos == 1 && sense == 1 && offset > 0);
  qx_free(key);

  /* Bad arguments are statuses, never crashes. */
  qx_index_entry *entry = NULL;
  /* A well-formed query for an unknown word is QX_NOT_FOUND, distinct from QX_INVALID, and leaves
     entry NULL. */
  CHECK(qx_index_entry_get(db, "qwxzzy", 1, &entry, NULL) == QX_NOT_FOUND);
  CHECK(entry == NULL);
  /* An out-of-range part of speech must give a message as well as a status, and the caller frees
     it. */
  CHECK(qx_index_entry_get(db, "dog", 9, &entry, &err) == QX_INVALID);
  CHECK(err != NULL);
  qx_free(err);
  CHECK(qx_index_entry_get(NULL, "dog", 1, &entry, NULL) == QX_INVALID);
  CHECK(qx_index_entry_get(db, NULL, 1, &entry, NULL) == QX_INVALID);
  CHECK(qx_search_text(db, "dog", 1, 99, 0, NULL, &text, NULL) == QX_INVALID);
  /* The same handle must still answer a good query after the rejected ones. */
  CHECK(qx_index_entry_get(db, "dog", 1, &entry, NULL) == QX_OK);
  CHECK(entry && entry->noffsets > 0 && strcmp(entry->word, "dog") == 0);
  qx_index_entry_free(entry);

  /* Measures and lemmatising. */
  qx_index_entry *dog = NULL, *cat = NULL, *car = NULL;
  CHECK(qx_index_entry_get(db, "dog", 1, &dog, NULL) == QX_OK);
  CHECK(qx_index_entry_get(db, "cat", 1, &cat, NULL) == QX_OK);
  CHECK(qx_index_entry_get(db, "car", 1, &car, NULL) == QX_OK);
  if (dog && cat && car) {
    double dc = 0, dcar = 0;
    CHECK(qx_similarity(db, "wup", 1, dog->offsets[0], 1, cat->offsets[0], 0,
                        &dc, NULL) == QX_OK);
    CHECK(qx_similarity(db, "wup", 1, dog->offsets[0], 1, car->offsets[0], 0,
                        &dcar, NULL) == QX_OK);
    /* Compares the order and not exact scores: dog must be closer to cat than to car. */
    CHECK(dc > dcar);
    CHECK(qx_similarity(db, "bogus", 1, dog->offsets[0], 1, cat->offsets[0],
                        0, &dc, NULL) == QX_INVALID);
    /* Starting at -1 makes the lo > 0 check fail if the call leaves the outputs untouched. */
    int lo = -1, hi = -1;
    CHECK(qx_depth(db, 1, dog->offsets[0], &lo, &hi, NULL) == QX_OK);
    CHECK(lo > 0 && hi >= lo);
    qx_path_list *paths = NULL;
    CHECK(qx_hypernym_paths(db, 1, dog->offsets[0], &paths, NULL) == QX_OK);
    /* Paths run from the root down, so the last offset must be the synset that was asked about. */
    CHECK(paths && paths->count > 0 &&
          paths->items[0].offsets[paths->items[0].count - 1] ==
              dog->offsets[0]);
    qx_path_list_free(paths);
  }
  qx_index_entry_free(dog);
  qx_index_entry_free(cat);
  qx_index_entry_free(car);
  qx_token_list *tokens = NULL;
  const char *sample = "The dogs ran.";
  CHECK(qx_lemmatize(db, sample, strlen(sample), &tokens, NULL) == QX_OK);
  /* "The dogs ran." splits into The, dogs, ran and the full stop, which is why item 1 must have
     the lemma "dog". */
  CHECK(tokens && tokens->count == 4);
  if (tokens && tokens->count == 4)
    CHECK(tokens->items[1].nlemmas >= 1 &&
          strcmp(tokens->items[1].lemmas[0].lemma, "dog") == 0);
  qx_token_list_free(tokens);

  qx_close(db);
  /* Closing NULL must be accepted. There is no status to check, so reaching the return is the
     test. */
  qx_close(NULL);
  return failures == 0 ? 0 : 1;
}
