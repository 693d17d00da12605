/* qx.h: the published interface of the Quorvex lexical database library.
 *
 * Everything a host program may use is declared here; nothing else is
 * interface. The database is a directory of sorted text files (see
 * docs/database-format.md); the library reads it and answers searches.
 *
 * Conventions:
 *  1. Start-up. Call qxinit() before anything else. It returns 0 when every
 *     database file opened, -1 otherwise (each failure is reported through
 *     the display_message hook first).
 *  2. Ownership. Records returned by the library (IndexEntry, Synset webs,
 *     SenseIndex, sense-key strings) belong to the caller, who releases them
 *     with the matching function: free_index, free_synset / free_syns,
 *     FreeSenseIndex, and free() for the strings of QXSnsToStr.
 *  3. Static results. Text results (the result buffer of findtheinfo and
 *     do_trace, base forms of morphword / morphstr, the line of bin_search,
 *     GetQXStr, GetWORD, FmtSynset) live in static buffers of the library and
 *     stay valid only until the next call that writes the same buffer. Copy
 *     what you keep.
 *  4. Threads. The library is single-threaded and not re-entrant; all state
 *     is process-global. The event hook must not start another search.
 *  5. Null arguments. A null word gives "nothing found" (null or 0) unless a
 *     declaration says otherwise; iterators take null to continue.
 *  6. Strings are byte strings in the database's written form: lower case,
 *     words of a collocation joined by underscores, hyphens kept. Functions
 *     documented as lowering their argument do so in place.
 *  7. Limits. Words, paths and keys longer than 255 bytes are treated as not
 *     found; no input ever makes the library write past one of its buffers.
 *  8. Errors. Library errors are formatted as "Quorvex library error: ..."
 *     and passed to display_message, whose default ignores them. Only a
 *     part-of-speech letter outside n, v, a, s, r ends the process (exit -1);
 *     failed allocations and violated preconditions end it with
 *     "Assertion failed at FILE line N: CONDITION".
 */
#ifndef QX_H
#define QX_H

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Parts of speech and synset types ---------------------------------- */

enum {
  NOUN = 1,
  VERB = 2,
  ADJ = 3,
  ADV = 4,
  SATELLITE = 5, /* a synset type; selects the adjective files */
  NUMPARTS = 4
};

/* ---- Search types (pointer types 1-19 and 22) --------------------------- */

enum {
  ANTONYMPTR = 1,
  HYPERNYMPTR = 2,
  HYPOPTR = 3,
  ENTAILMENTPTR = 4,
  SIMILARPTR = 5,
  MEMBERHOLOPTR = 6,
  SUBSTANCEHOLOPTR = 7,
  PARTHOLOPTR = 8,
  MEMBERMEROPTR = 9,
  SUBSTANCEMEROPTR = 10,
  PARTMEROPTR = 11,
  MERONYMPTR = 12,
  HOLONYMPTR = 13,
  CAUSEPTR = 14,
  PARTICIPLEPTR = 15,
  ALSOSEEPTR = 16,
  PERTAINPTR = 17,
  ATTRIBUTEPTR = 18,
  VERBGROUPPTR = 19,
  SYNONYMSEARCH = 20,
  FREQSEARCH = 21,
  FRAMEPTR = 22,
  COORDSEARCH = 23,
  RELATIVESSEARCH = 24,
  HMERONYMSEARCH = 25,
  HHOLONYMSEARCH = 26,
  CONCORDSEARCH = 27,
  GREPSEARCH = 28,
  OVERVIEWSEARCH = 29,
  MAXSEARCH = 29
};

/* ---- Sizes -------------------------------------------------------------- */

enum {
  SENSELIMIT = 75,      /* senses held by duplicate lists and group tables */
  MAXWRDS = 300,        /* distinct words of the twin rule */
  QX_WORDBUF = 256,     /* words, paths, messages */
  QX_LINEBUF = 3072,    /* one formatted synset line */
  QX_SEARCHBUF = 32768, /* the text-search result buffer */
  QX_SORTLINE = 8192,   /* one sorted-file line */
  QX_DATALINE = 15360   /* one data-file line */
};

/* ---- Records ------------------------------------------------------------ */

/* One index-file line. Allocated by index_lookup / getindex; the caller
 * releases it with free_index. */
typedef struct IndexEntry {
  char *wd;         /* the word form as the index lists it */
  char *pos;        /* part-of-speech letter */
  int polycount;    /* polysemy count */
  int numsenses;    /* length of offset */
  int taggedsenses; /* senses from tagged texts; -1 when the release has none */
  long *offset;     /* data-file offsets of senses 1..numsenses */
  int numptruse;    /* length of ptruse */
  int *ptruse;      /* pointer types among the senses; null when none */
} IndexEntry;

/* One data-file line, plus the links of search results. Allocated by
 * parse_synset; released by free_synset (one record with its targets) or
 * free_syns (a nextsyn chain). A record owns its targets list only. */
typedef struct Synset {
  long fileoff;  /* offset of the line in its data file */
  int adjtype;   /* 0 none, 1 head adjective, 2 satellite, 3 pertainym */
  int lexfile;   /* index into lexfiles */
  char *pos;     /* synset type letter: n v a s r */
  int wordcount; /* number of words */
  char **words;  /* words as stored (case and marker kept) */
  int *lexid;    /* lexicographer id of each word */
  int *qxsns;    /* sense number of each word (filled by searches) */
  int matchword; /* 1-based word equal to the search word, 0 when none */
  int numptrs;   /* number of pointers */
  int *ptrtyp;   /* pointer type of each pointer */
  long *ptroff;  /* target offset */
  int *ppos;     /* target part of speech (s gives ADJ) */
  int *pto;      /* target word number, 0 = whole synset */
  int *pfrm;     /* source word number, 0 = whole synset */
  int numframes; /* verb frames; 0 outside the verb file */
  int *frmid;    /* frame number (index into frametext) */
  int *frmto;    /* word the frame applies to, 0 = all */
  char *defn;    /* "(" gloss ")", or null */
  struct Synset *nextsyn;     /* next record of the same list */
  struct Synset *nextvariant; /* first record of the next variant's list */
  int resulttype;             /* search type that produced the record, or -1 */
  struct Synset *targets;     /* records the searched pointers lead to */
  char *headword;             /* satellites: first word of the head synset */
  short headlexid;            /* satellites: its lexicographer id */
} Synset;

/* One sense-index line. Allocated by GetSenseIndex, released by
 * FreeSenseIndex. */
typedef struct SenseIndex {
  char *sensekey;
  char *word;
  long dataoffset;
  int sensenum;
  int count;
  struct SenseIndex *next; /* always null */
} SenseIndex;

/* A fixed-capacity set of small non-negative integers. The bits follow
 * max_elem in the same allocation; create with set_create, free with
 * set_destroy. */
typedef struct BitSet {
  uint32_t max_elem;
  uint32_t bits[1]; /* really (max_elem + 31) / 32 words */
} BitSet;

/* One group of related senses (grouped searches). */
typedef struct RelGroup {
  int32_t member[SENSELIMIT];
  struct RelGroup *next;
} RelGroup;

/* One slot of the cousin top-node table. */
typedef struct TopNode {
  int32_t topnum;
  BitSet *partners;
  uint32_t topoff;
} TopNode;

/* The top nodes at or above one sense, and their partners. */
typedef struct CousinSets {
  BitSet *tops;
  BitSet *pairedtops;
} CousinSets;

/* Counts and results of the last search. */
typedef struct SearchResults {
  int formsenses[5];    /* numsenses of each spelling variant handled */
  int formprinted[5];   /* sense headers written for each variant */
  int formcount;        /* variants handled */
  int sensesprinted;    /* sense headers written in all */
  char *textresult;     /* the result buffer after a text search, else null */
  Synset *synsetresult; /* the structured result, else null */
} SearchResults;

/* ---- Vocabulary tables (constant) --------------------------------------- */

extern const char *const ptrtyp[30]; /* pointer symbol per search type */
extern const char
    *const partnames[6];       /* "", "noun", "verb", "adj", "adv", null */
extern const char partchars[]; /* " nvara" */
extern const char *const adjclass[4];   /* "", "(p)", "(a)", "(ip)" */
extern const char *const lexfiles[45];  /* lexicographer file names */
extern const char *const frametext[40]; /* verb frame texts, "----" = verb */
extern const char *qxrelease;           /* "1.6", or QXDBVERSION at start-up */

/* ---- Runtime settings, handles and hooks -------------------------------- */

extern int fnflag;       /* sense headers name the lexicographer file */
extern int dflag;        /* show glosses (default 1) */
extern int saflag;       /* add see-also lines (default 1) */
extern int fileinfoflag; /* show lexicographer file names and ids */
extern int frflag;       /* add verb frames to synonym-style searches */
extern int abortsearch;  /* set by the host to stop a text search */
extern int offsetflag;   /* show synset offsets */
extern int qxsnsflag;    /* show sense numbers after words */
extern int OpenDB;       /* 1 while the database files are open */

extern FILE *datafps[NUMPARTS + 1];
extern FILE *indexfps[NUMPARTS + 1];
extern FILE *sensefp;
extern FILE *cousinfp;
extern FILE *cousinexcfp;
extern FILE *vsentfilefp;
extern FILE *vidxfilefp;

/* Called at fixed points of long searches; may set abortsearch. */
extern int (*interface_doevents_func)(void);
/* Receives every library error message; the default ignores it. */
extern int (*display_message)(char *);
int default_display_message(char *msg); /* returns -1, writes nothing */

extern SearchResults qxresults;

/* Search state shared with hosts that call do_trace: the 0-based sense
 * being searched, and whether its header has been written. */
extern int sense;
extern int prflag;

/* ---- Start-up ----------------------------------------------------------- */

/* Opens the database once per process: QXSEARCHDIR, else QXHOME + "/dict",
 * else the bundled database. 0 on success, -1 when a file failed. Later
 * calls return the first successful result without reopening. */
int qxinit(void);
/* Closes every database file and opens them again; 0 or -1. */
int re_qxinit(void);
/* Closes the database files (not the exception files). */
void closefps(void);
/* Opens the four exception files; needs OpenDB. 0 or -1. */
int morphinit(void);
/* Closes and reopens the exception files; 0 or -1. */
int re_morphinit(void);

/* ---- Vocabulary conversions --------------------------------------------- */

/* Search type of a pointer symbol; 0 for a symbol that is no pointer's. */
int getptrtype(const char *symbol);
/* Part of speech of a letter string (first character): n 1, v 2, a/s 3,
 * r 4. Any other letter ends the process after a message. */
int getpos(const char *s);
/* Synset type: n 1, v 2, a 3, r 4, s 5; any other letter ends the process. */
int getsstype(const char *s);
/* "noun" 1, "verb" 2, "adj" 3, "adv" 4, else -1. */
int StrToPos(const char *s);

/* ---- Sorted files ------------------------------------------------------- */

/* The line whose key (text before the first blank) equals key, newline
 * included, in a static buffer; null when absent. */
char *bin_search(const char *key, FILE *fp);
/* 1 when key is present, else 0; sets the edit offset either way. */
int bin_search_key(const char *key, FILE *fp);
/* Replaces the line with key by new_line (written literally). Returns the
 * old line (static) or null when nothing changed. fp is open for update. */
char *replace_line(const char *new_line, const char *key, FILE *fp);
/* Inserts new_line where key belongs. Returns new_line, or null when
 * nothing changed (key present, or an I/O error: the file is restored). */
char *insert_line(const char *new_line, const char *key, FILE *fp);
/* Copies fromfp from its position to its end onto tofp. */
void copyfile(FILE *fromfp, FILE *tofp);

/* ---- Word strings ------------------------------------------------------- */

int cntwords(const char *s, char separator);
char *strtolower(char *s);  /* lowers ASCII, cuts at the first '(' */
char *ToLowerCase(char *s); /* lowers ASCII only */
char *strsubst(char *s, int from, int to);
/* Overlapping-occurrence iterator; both strings stay owned by the caller. */
void strstr_init(const char *string, const char *word);
int strstr_getnext(void);

/* ---- Index entries and synsets ------------------------------------------ */

/* Exact lookup in the index of pos; new entry or null. */
IndexEntry *index_lookup(const char *word, int pos);
/* Variant iterator: pass the word first (lowered in place), then null. */
IndexEntry *getindex(char *word, int pos);
/* REQUIRES: idx is not null. */
void free_index(IndexEntry *idx);
/* Reads the synset at offset in the data file of pos; new record or null. */
Synset *read_synset(int pos, long offset, const char *word);
/* Parses the line at fp's position; word may be null. New record or null. */
Synset *parse_synset(FILE *fp, int pos, const char *word);
void free_synset(Synset *synptr);
void free_syns(Synset *synptr); /* follows nextsyn, not nextvariant */

/* ---- Structured search and availability --------------------------------- */

/* Records of the word's senses with their targets (recursive for a
 * negative type). The caller frees each variant's list with free_syns. */
Synset *findtheinfo_ds(char *word, int pos, int ptrtyp, int whichsense);
Synset *traceptrs_ds(Synset *synptr, int ptrtyp, int pos, int depth);
int depthcheck(int depth, Synset *synptr); /* depth, or -1 at the limit */
int getsearchsense(Synset *synptr, int whichword);
/* Bit t set when search type t applies to the word; 0 when not indexed. */
unsigned int is_defined(char *word, int pos);
int HasHoloMero(IndexEntry *idx, int searchtype);
int HasPtr(Synset *synptr, int ptrtyp);

/* ---- Morphology --------------------------------------------------------- */

/* A base form of word in pos (static), or null. */
char *morphword(const char *word, int pos);
/* Exception iterator: word first, then null; base forms one per call. */
char *exc_lookup(const char *word, int pos);
char *wordbase(const char *word, int ender);
int strend(const char *word, const char *ending);
/* Collocation iterator: string first, then null; base forms one per call. */
char *morphstr(const char *origstr, int pos);
int hasprep(const char *s, int wdcnt);
char *morphprep(const char *s);

/* ---- Sense keys and the sense index ------------------------------------- */

char *GetQXStr(char *word, int pos);
IndexEntry *GetValidIndexPointer(char *word, int pos);
char *QXSnsToStr(IndexEntry *idx, int sense); /* caller frees */
SenseIndex *GetSenseIndex(const char *sensekey);
void FreeSenseIndex(SenseIndex *idx);
int GetQXSense(const char *lemma, const char *lex_sense);
long GetDataOffset(const char *sensekey);
Synset *GetSynsetForSense(const char *sensekey);
int GetPolyCount(const char *sensekey);
char *GetWORD(const char *sensekey);
int GetPOS(const char *sensekey);
char *FmtSynset(Synset *synptr, int defn);

/* ---- Text searches ------------------------------------------------------ */

/* The formatted result of a search, in the static result buffer. */
char *findtheinfo(char *searchstr, int pos, int ptr_type, int whichsense);
/* One pointer trace into the emptied result buffer. */
char *do_trace(Synset *synptr, int ptrtyp, int pos, int depth);
/* Bit p set (value 1 << p) when the index of pos holds word; pos 0 = all. */
unsigned int in_qx(const char *word, int pos);

void printbuffer(const char *string);
void interface_doevents(void);

char *deadjify(char *word);
/* REQUIRES: buf holds at least QX_LINEBUF bytes. */
void catword(char *buf, Synset *synptr, int wdnum, int adjmarker, int antflag);
char *printant(int pos, Synset *synptr, int wdnum, const char *template_,
               const char *tail);
void printsynset(const char *head, Synset *synptr, const char *tail,
                 int definition, int wdnum, int antflag, int markerflag);
void printantsynset(Synset *synptr, const char *tail, int anttype,
                    int definition);
void printsense(Synset *synptr, int sense);
void printsns(Synset *synptr, int sense);
void printspaces(int trace, int depth);

void traceptrs(Synset *synptr, int ptrtyp, int pos, int depth);
void tracecoords(Synset *synptr, int ptrtyp, int pos, int depth);
void traceinherit(Synset *synptr, int ptrbase, int pos, int depth);
void partsall(Synset *synptr, int ptrtyp);
void traceadjant(Synset *synptr);

void printframe(Synset *synptr, int prsynset);
int findExample(Synset *synptr);
void getexample(const char *offset, const char *word);

void printseealso(Synset *synptr);
void freq_word(IndexEntry *idx);
void qxgrep(const char *word, int pos);
void QXOverview(char *word, int pos);

/* ---- Grouped searches --------------------------------------------------- */

void relatives(IndexEntry *idx, int pos);
void printrelatives(IndexEntry *idx, int pos);
void findsisters(IndexEntry *idx);
void findtwins(IndexEntry *idx);
void findverbgroups(IndexEntry *idx);
void add_relatives(int pos, IndexEntry *idx, int rel1, int rel2);
RelGroup *mkrellist(void);
void free_rellist(void);
int groupexc(unsigned long off1, unsigned long off2);
int word_idx(const char *word, char **wordtable, int nwords);
int add_word(const char *word, char **wordtable, int position);

int findcousins(IndexEntry *idx);
int read_cousintops(void);
int find_topnode(uint32_t offset);
int new_topnode(uint32_t offset);
void add_topnode(int index, int32_t topnum, BitSet *partners, uint32_t offset);
void clear_topnodes(void);
void record_topnode(uint32_t offset, void *sets);
void trace_hyperptrs(Synset *synptr, void (*fn)(uint32_t, void *), void *data,
                     int depth);

/* ---- Bit sets ----------------------------------------------------------- */

BitSet *set_create(uint32_t max_elem);
BitSet *set_resize(BitSet *s, uint32_t max_elem);
void set_destroy(BitSet *s);
void set_addobj(BitSet *s, uint32_t objnum);
void removeobj(BitSet *s, uint32_t objnum);
uint32_t set_haselem(BitSet *s, uint32_t objnum); /* non-zero when present */
void set_union(BitSet *u, BitSet *a, BitSet *b);
void set_intersection(BitSet *n, BitSet *a, BitSet *b);
int set_nelem(BitSet *s);
int set_isempty(BitSet *s);
uint32_t set_maxelem(BitSet *s);

#ifdef __cplusplus
}
#endif

#endif /* QX_H */
