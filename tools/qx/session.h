// State of one run of qx shared by the text and the JSON output: the
// options, the output stream, what has been found, and the helpers both
// outputs use (the signed search type, sense keys, index entries).
#ifndef QX_TOOL_SESSION_H
#define QX_TOOL_SESSION_H

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "forms.h"
#include "options.h"
#include "owned.h"
#include "qx.h"

namespace qxtool {

struct Session {
  const Options &opts;
  FILE *out;
  FILE *err = stderr;        // messages about the input (bad sense numbers)
  bool color = false;        // bold headings
  bool found = false;        // some search of the run found something
  bool interrupted = false;  // Ctrl-C ended a search; nothing more is run
  bool wrote = false;        // something is on the output already
  bool bad_input = false;    // a query was refused with a message on err
  std::string refusal = "";  // the last such message, without "qx: WORD: "

  // The searches of a word: those named, or the overview when none is.
  std::vector<int> word_searches() const;
  // The type findtheinfo and findtheinfo_ds get: negative for --tree.
  int signed_type(int type) const;
  // Notes an interrupt that arrived during the last search.
  bool check_interrupt();
};

using IndexPtr = qx::IndexPtr;
using SynsetPtr = qx::SynsetPtr;

// The forms of a typed word in each part of speech (slot 0 unused).
using FormsByPos = std::array<std::vector<Form>, NUMPARTS + 1>;

// True when no part of speech holds any form of the word.
bool no_forms(const FormsByPos &forms);

// With --sense N: drops the forms that have fewer than N senses. When that
// leaves none (of some), writes "qx: WORD: no sense N (...)" to s.err,
// keeps the text after "WORD: " in s.refusal, notes bad input and returns
// false.
bool senses_in_range(Session &s, const std::string &word, FormsByPos &forms);

// Every index entry (spelling variant) of form in pos, in getindex order.
std::vector<IndexPtr> index_entries(const std::string &form, int pos);

// The selected sense numbers (1-based) of an entry: all, or only `sense`.
std::vector<int> selected_senses(const IndexEntry &e, int sense);

// The sense key of sense n of e, or "" when the library builds none.
std::string sense_key_of(IndexEntry &e, int n);

// A sense key resolved through the sense index.
struct KeySense {
  std::string lemma;
  int pos = 0;
  int sense = 0;  // the word's sense number
  SynsetPtr synset;
};
// False when the key is malformed or not in the sense index. Letters are
// matched whatever their case, as words are.
bool resolve_sense_key(const std::string &key, KeySense &out);

// The name of part of speech 1 to 4 ("noun", ...).
const char *pos_name(int pos);

}  // namespace qxtool

#endif  // QX_TOOL_SESSION_H
