/* qx_api.h: the handle-based C interface of the Quorvex library, for
 * foreign-function hosts (Python, Node, ...).
 *
 * Conventions:
 *  1. Handles. qx_open returns a database handle; every call takes it. A
 *     handle may be used from any number of threads at once (each thread
 *     gets its own session; lookups take no lock). qx_close must not race
 *     with calls on the same handle.
 *  2. Status. Calls return a qx_status: QX_OK, QX_NOT_FOUND (the word,
 *     sense or synset does not exist; outputs are then empty or null),
 *     QX_INVALID (a null handle or argument, a part of speech or search
 *     type out of range), QX_DATABASE (the database is damaged or
 *     unreadable), QX_NO_MEMORY. Nothing ends the process or prints.
 *  3. Errors. Where a call takes `char **err`, a failure other than
 *     QX_NOT_FOUND stores a message there (free it with qx_free); pass
 *     null to ignore messages. On success *err is left null.
 *  4. Ownership. Every result is allocated by the library and freed by
 *     the caller with the one function its declaration names; results
 *     never point into the library or into each other's storage.
 *  5. Parts of speech are 1 noun, 2 verb, 3 adjective, 4 adverb; search
 *     types are those of qx.h (1-29; negative for recursive pointer
 *     searches). Words are UTF-8 byte strings, matched case-insensitively
 *     (ASCII); blanks and underscores are the same.
 *  6. This interface is independent of qx.h's global state: its calls
 *     neither read nor change the globals, hooks or buffers declared there.
 */
#ifndef QX_API_H
#define QX_API_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum qx_status {
  QX_OK = 0,
  QX_NOT_FOUND = 1,
  QX_INVALID = 2,
  QX_DATABASE = 3,
  QX_NO_MEMORY = 4
} qx_status;

typedef struct qx_db qx_db;

typedef struct qx_pointer {
  char symbol[4];   /* "@", "~", "!", ... NUL-terminated */
  int type;         /* search type of the symbol */
  int pos;          /* target part of speech */
  long offset;      /* target synset offset */
  int source_word;  /* 1-based word of this synset; 0 = whole synset */
  int target_word;  /* 1-based word of the target; 0 = whole synset */
} qx_pointer;

typedef struct qx_word {
  char *lemma;      /* as stored (case kept, "_" between words) */
  char *marker;     /* adjective position marker, "" when none */
  int lexid;        /* lexicographer id */
  int sense_number; /* this word's sense number for the synset; 0 unknown */
} qx_word;

typedef struct qx_frame {
  int number; /* frame number */
  int word;   /* 1-based word it applies to; 0 = all */
  char *text; /* the frame text, "----" standing for the verb */
} qx_frame;

typedef struct qx_synset {
  int pos;              /* 1-4 */
  long offset;          /* byte offset in the data file */
  char type;            /* n v a s r */
  int lexfile;          /* lexicographer file number */
  char *lexfile_name;   /* "noun.animal", ... */
  size_t nwords;
  qx_word *words;
  size_t npointers;
  qx_pointer *pointers;
  size_t nframes;
  qx_frame *frames;
  char *gloss;          /* definition without the examples */
  size_t nexamples;
  char **examples;
  char *head_word;      /* satellites: first word of the head; else "" */
} qx_synset;

typedef struct qx_synset_list {
  size_t count;
  qx_synset *items;
} qx_synset_list;

typedef struct qx_string_list {
  size_t count;
  char **items;
} qx_string_list;

typedef struct qx_index_entry {
  char *word;
  int pos;
  int polysemy;
  int tagged_senses;   /* -1 when unknown */
  size_t noffsets;
  long *offsets;       /* senses 1..noffsets */
} qx_index_entry;

/* A node of a structured search: its synset and what the relation leads
 * to from it. */
typedef struct qx_node {
  qx_synset synset;
  int type;
  size_t ntargets;
  struct qx_node *targets;
} qx_node;

typedef struct qx_tree {
  size_t count; /* senses searched, over all spelling variants */
  qx_node *senses;
} qx_tree;

/* Display options of the text searches (the flags of qx.h as a value).
 * qx_text_defaults() gives glosses and see-also on, the rest off. */
typedef struct qx_text_options {
  int glosses, see_also, lexfile_names, file_info, frames, offsets,
      sense_numbers;
} qx_text_options;

/* ---- Handles ---------------------------------------------------------- */

/* The library version, "MAJOR.MINOR.PATCH"; static, never freed. */
const char *qx_version(void);
/* Opens the database in dir (null: the bundled database). Null on
 * failure, with a message naming the directory and the first missing
 * file in *err. Thread-safe. */
qx_db *qx_open(const char *dir, char **err);
/* Closes a handle; null is ignored. No call may be running on it. */
void qx_close(qx_db *db);
/* The directory a handle was opened from; valid until qx_close. */
const char *qx_directory(const qx_db *db);
/* Frees a string returned by the library; null is ignored. */
void qx_free(void *p);

/* ---- Words ------------------------------------------------------------ */

/* The index entry of word exactly as given. Free with
 * qx_index_entry_free. */
qx_status qx_index_entry_get(qx_db *db, const char *word, int pos,
                             qx_index_entry **out, char **err);
void qx_index_entry_free(qx_index_entry *entry);
/* Base forms of word in pos (qx_string_list_free). */
qx_status qx_base_forms(qx_db *db, const char *word, int pos,
                        qx_string_list **out, char **err);
/* Indexed lemmas of word in pos: the word itself, then its base forms. */
qx_status qx_lemmas(qx_db *db, const char *word, int pos,
                    qx_string_list **out, char **err);
void qx_string_list_free(qx_string_list *list);

/* ---- Synsets ---------------------------------------------------------- */

/* The synset at offset of pos's data file (qx_synset_free). */
qx_status qx_synset_get(qx_db *db, int pos, long offset, qx_synset **out,
                        char **err);
void qx_synset_free(qx_synset *synset);
/* The senses of word in pos, base forms applied (qx_synset_list_free). */
qx_status qx_senses(qx_db *db, const char *word, int pos,
                    qx_synset_list **out, char **err);
void qx_synset_list_free(qx_synset_list *list);

/* ---- Searches --------------------------------------------------------- */

/* The structured search of type (1-19) from sense (0: all) of word,
 * recursive when recursive is non-zero (qx_tree_free). */
qx_status qx_search(qx_db *db, const char *word, int pos, int type,
                    int sense, int recursive, qx_tree **out, char **err);
void qx_tree_free(qx_tree *tree);
qx_text_options qx_text_defaults(void);
/* The formatted text search, whole (qx_free). options may be null for the
 * defaults. QX_NOT_FOUND when the text is empty. */
qx_status qx_search_text(qx_db *db, const char *word, int pos, int type,
                         int sense, const qx_text_options *options,
                         char **out, char **err);

/* ---- Sense keys ------------------------------------------------------- */

/* The sense key of word's sense (1-based) in pos (qx_free). */
qx_status qx_sense_key(qx_db *db, const char *word, int pos, int sense,
                       char **out, char **err);
/* The synset, sense number and tag count of a sense key; any output may
 * be null. */
qx_status qx_sense_of_key(qx_db *db, const char *key, int *pos, long *offset,
                          int *sense_number, int *tag_count, char **err);

/* ---- Hierarchy measures (docs/similarity.md) --------------------------- */

/* The similarity of two synsets by measure ("path", "wup", "lch", "res",
 * "lin", "jcn"); virtual_root non-zero adds one root per part of speech.
 * QX_NOT_FOUND when they have no path (or an information content is
 * undefined); QX_INVALID for an unknown measure. */
qx_status qx_similarity(qx_db *db, const char *measure, int pos1,
                        long offset1, int pos2, long offset2,
                        int virtual_root, double *out, char **err);
/* Shortest and longest links from the synset to a root; QX_NOT_FOUND when
 * no root is reachable. Either output may be null. */
qx_status qx_depth(qx_db *db, int pos, long offset, int *min_depth,
                   int *max_depth, char **err);

/* A hypernym path: synsets from a root to the synset. */
typedef struct qx_path {
  size_t count;
  long *offsets; /* all of the synset's part of speech */
} qx_path;
typedef struct qx_path_list {
  size_t count;
  qx_path *items;
} qx_path_list;
/* Every hypernym path of a synset (qx_path_list_free). */
qx_status qx_hypernym_paths(qx_db *db, int pos, long offset,
                            qx_path_list **out, char **err);
void qx_path_list_free(qx_path_list *list);

/* ---- Lemmatising ------------------------------------------------------ */

typedef struct qx_lemma {
  char *lemma; /* written form: lower case, "_" between words */
  int pos;
} qx_lemma;
typedef struct qx_token {
  char *text;     /* as written */
  size_t offset;  /* of its first byte in the text */
  size_t length;  /* bytes it covers */
  size_t nlemmas;
  qx_lemma *lemmas;
} qx_token;
typedef struct qx_token_list {
  size_t count;
  qx_token *items;
} qx_token_list;
/* The tokens of text (length bytes) with their lemmas, longest collocation
 * first (qx_token_list_free). */
qx_status qx_lemmatize(qx_db *db, const char *text, size_t length,
                       qx_token_list **out, char **err);
void qx_token_list_free(qx_token_list *list);

#ifdef __cplusplus
}
#endif

#endif /* QX_API_H */
