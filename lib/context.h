// The search context: every piece of state a lookup or search uses, in one
// object. The published global-state interface works on the process's
// default context, whose settings, handles and hooks are the published
// globals themselves; each engine session (engine.cpp) has a context of its
// own, with its own open files and its own copies of those settings. The
// library's modules reach the context of the running call through ctx().
#ifndef QX_CONTEXT_H
#define QX_CONTEXT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "qx.h"

namespace qx {

struct MapCache;  // binsrch_map.cpp
struct MapCacheDeleter {
  void operator()(MapCache *cache) const;
};

// Storage of the published settings for a context that is not the default
// one. A base class, so that it exists before the references bind to it.
struct OwnSettings {
  int fnflag = 0, dflag = 1, saflag = 1, fileinfoflag = 0, frflag = 0;
  int abortsearch = 0, offsetflag = 0, qxsnsflag = 0, OpenDB = 0;
  FILE *datafps[NUMPARTS + 1] = {};
  FILE *indexfps[NUMPARTS + 1] = {};
  FILE *exc_fps[NUMPARTS + 1] = {};
  FILE *sensefp = nullptr, *cousinfp = nullptr, *cousinexcfp = nullptr;
  FILE *vsentfilefp = nullptr, *vidxfilefp = nullptr;
  int (*interface_doevents_func)(void) = nullptr;
  int (*display_message)(char *) = nullptr;
  SearchResults qxresults = {};
  int sense = 0, prflag = 0;
  const char *qxrelease = "1.6";
};

struct Context : private OwnSettings {
  // The default context (bound to the published globals).
  struct Globals {};
  explicit Context(Globals);
  // A context with settings of its own; result texts may grow to
  // result_max bytes.
  explicit Context(std::size_t result_max);
  ~Context();
  Context(const Context &) = delete;
  Context &operator=(const Context &) = delete;

  // ---- The published settings, handles, hooks and counters ----
  int &fnflag, &dflag, &saflag, &fileinfoflag, &frflag;
  int &abortsearch, &offsetflag, &qxsnsflag, &OpenDB;
  FILE *(&datafps)[NUMPARTS + 1];
  FILE *(&indexfps)[NUMPARTS + 1];
  FILE *(&exc_fps)[NUMPARTS + 1];
  FILE *&sensefp, *&cousinfp, *&cousinexcfp, *&vsentfilefp, *&vidxfilefp;
  int (*&interface_doevents_func)(void);
  int (*&display_message)(char *);
  SearchResults &qxresults;
  int &sense, &prflag;
  const char *&qxrelease;

  // An engine session: a fatal condition (a part-of-speech letter no file
  // has, a failed allocation) throws EngineAbort instead of ending the
  // process.
  bool engine = false;

  // Messages of the library are formatted here before display_message.
  char msgbuf[QX_WORDBUF] = {};
  // Messages collected by an engine session's display_message hook.
  std::string messages;

  // ---- Start-up (startup.cpp, morph_init.cpp) ----
  int init_done = 0, init_err = 0;
  int morph_done = 0, morph_err = 0;
  char *release_copy = nullptr;
  // The database directory opened relative to, or -1 (engine sessions).
  int dirfd = -1;
  std::string database_dir;

  // ---- The result buffer and scratch buffer (search_buffer.cpp) ----
  std::size_t result_max;  // longest text the result buffer holds
  std::vector<char> searchbuffer;
  std::size_t searchlen = 0;
  int overflag = 0;
  char tmpbuf[8192] = {};

  // ---- Sorted files (binsrch.cpp, binsrch_map.cpp) ----
  char bin_line[QX_SORTLINE] = {};
  long bin_offset = 0;
  std::unique_ptr<MapCache, MapCacheDeleter> maps;

  // ---- Strings (strings.cpp) ----
  const char *strstr_word = nullptr;
  const char *strstr_stringstart = nullptr;
  const char *strstr_stringcurrent = nullptr;

  // ---- Morphology (morph.cpp, morph_colloc.cpp) ----
  char morph_retval[QX_WORDBUF] = {};
  char morph_copy[QX_WORDBUF] = {};
  char exc_line[QX_WORDBUF] = {};
  std::size_t beglp = 0, endlp = 0;
  bool endlp_set = false, endlp_sep = false;
  char colloc_str[QX_WORDBUF] = {};
  char colloc_searchstr[QX_WORDBUF] = {};
  int svcnt = 0, svprep = 0;
  bool colloc_finished = false;
  char prep_retval[QX_WORDBUF] = {};

  // ---- Tables kept with the maps for long runs (binsrch_order.cpp,
  // key_filter.cpp): calls counted before they are looked at, so that a
  // short run (one word) never pays for them ----
  unsigned long ordered_calls = 0, filter_calls = 0;

  // ---- Records (records.cpp) ----
  char dataline[QX_DATALINE] = {};
  IndexEntry *variant_slots[5] = {};
  int next_slot = 0;

  // ---- Synsets parsed during the running top-level search (synset_memo.cpp)
  // ---- findtheinfo and findtheinfo_ds open a SearchMemoScope (synset_memo.h);
  // while one is open, read_synset keeps each record it parses here by
  // part of speech and offset (bounded) and answers a repeated read with a
  // copy of it. Emptied when the outermost scope opens and when it closes;
  // not used under QX_NO_MEMCACHE=1.
  struct SynsetMemo;
  struct SynsetMemoDeleter {
    void operator()(SynsetMemo *memo) const;
  };
  std::unique_ptr<SynsetMemo, SynsetMemoDeleter> synset_memo;
  int synset_memo_depth = 0;

  // ---- Sense keys (sensekeys.cpp) ----
  char qxstr_strings[5][QX_WORDBUF] = {};
  char sense_word[QX_WORDBUF] = {};
  char fmt_synset[QX_LINEBUF] = {};

  // ---- Structured search (search_struct.cpp) ----
  char senseword[QX_WORDBUF] = {};
  long descents_left = 0;
  long records_left = 0;
  // Whether a trace fills its targets' sense numbers (qx_options.h).
  bool trace_sense_numbers = true;
  int trace_nesting = 0;

  // ---- Text searches (search_trace.cpp, search_format.cpp, dispatch) ----
  std::size_t lastholomero = 0;
  long calls_after_overflow = 0;
  long inherit_calls_left = 0;
  int inherit_nesting = 0;
  int adj_marker = 0;
  int prlexid = 0;
  char retbuf[QX_LINEBUF] = {};
  std::vector<long> searched;

  // ---- Grouped searches (search_group.cpp, search_cousins.cpp) ----
  RelGroup *rellist = nullptr;
  static constexpr int kCousinSlots = 1223;
  static constexpr std::size_t kFilterBuckets = 4096;
  TopNode cousintops[kCousinSlots] = {};
  bool cousins_done = false;
  std::array<uint16_t, kFilterBuckets> key_count = {};
};

// Thrown inside an engine call where the published interface ends the
// process; the engine turns it into an error value.
struct EngineAbort {
  std::string message;
};

// The context of the running call: the current engine session's on a
// thread inside an engine call, else the process default context.
Context &ctx();
Context &default_context();

// Makes context the current one of this thread for the scope's lifetime.
class ContextScope {
 public:
  explicit ContextScope(Context &context);
  ~ContextScope();
  ContextScope(const ContextScope &) = delete;
  ContextScope &operator=(const ContextScope &) = delete;

 private:
  Context *previous_;
};

}  // namespace qx

#endif  // QX_CONTEXT_H
