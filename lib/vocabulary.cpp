// The shared vocabulary of the library: pointer symbols per search type,
// part-of-speech names and letters, adjective markers, lexicographer file
// names, verb frame texts and the release string of the database; and the
// conversions between part-of-speech letters, names and pointer symbols.
#include "vocabulary.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "qxinternal.h"

namespace {

[[noreturn]] void die_with(const char *fmt, const char *s) {
  qx::report(qx::ctx().msgbuf, sizeof qx::ctx().msgbuf, fmt, s ? s : "");
  if (qx::ctx().engine) throw qx::EngineAbort{qx::ctx().msgbuf};
  std::exit(-1);
}

}  // namespace

extern "C" {

// Indexed by search type. Slot 29 is null and ends the table, so
// getptrtype can stop there without knowing its length.
const char *const ptrtyp[30] = {
    "",                                     // 0: unused
    "!",     "@",  "~",  "*",  "&",         // 1-5
    "#m",    "#s", "#p", "%m", "%s", "%p",  // 6-11
    "%",     "#",  ">",  "<",  "^",  "\\",  // 12-17
    "=",     "$",                           // 18-19
    "",      "",                            // 20-21: no pointer symbol
    "+",                                    // 22: verb frames
    "",      "",   "",   "",   "",   "",    // 23-28: no pointer symbol
    nullptr,                                // 29: end of table
};

const char *const partnames[6] = {"", "noun", "verb", "adj", "adv", nullptr};

const char partchars[] = " nvara";

const char *const adjclass[4] = {"", "(p)", "(a)", "(ip)"};

const char *const lexfiles[45] = {
    "adj.all",          "adj.pert",           "adv.all",
    "noun.Tops",        "noun.act",           "noun.animal",
    "noun.artifact",    "noun.attribute",     "noun.body",
    "noun.cognition",   "noun.communication", "noun.event",
    "noun.feeling",     "noun.food",          "noun.group",
    "noun.location",    "noun.motive",        "noun.object",
    "noun.person",      "noun.phenomenon",    "noun.plant",
    "noun.possession",  "noun.process",       "noun.quantity",
    "noun.relation",    "noun.shape",         "noun.state",
    "noun.substance",   "noun.time",          "verb.body",
    "verb.change",      "verb.cognition",     "verb.communication",
    "verb.competition", "verb.consumption",   "verb.contact",
    "verb.creation",    "verb.emotion",       "verb.motion",
    "verb.perception",  "verb.possession",    "verb.social",
    "verb.stative",     "verb.weather",       "adj.ppl",
};

// "----" stands for the verb. Slot 36 is empty, 37-39 are null.
const char *const frametext[40] = {
    "",
    "Something ----s",
    "Somebody ----s",
    "It is ----ing",
    "Something is ----ing PP",
    "Something ----s something Adjective/Noun",
    "Something ----s Adjective/Noun",
    "Somebody ----s Adjective",
    "Somebody ----s something",
    "Somebody ----s somebody",
    "Something ----s somebody",
    "Something ----s something",
    "Something ----s to somebody",
    "Somebody ----s on something",
    "Somebody ----s somebody something",
    "Somebody ----s something to somebody",
    "Somebody ----s something from somebody",
    "Somebody ----s somebody with something",
    "Somebody ----s somebody of something",
    "Somebody ----s something on somebody",
    "Somebody ----s somebody PP",
    "Somebody ----s something PP",
    "Somebody ----s PP",
    "Somebody's (body part) ----s",
    "Somebody ----s somebody to INFINITIVE",
    "Somebody ----s somebody INFINITIVE",
    "Somebody ----s that CLAUSE",
    "Somebody ----s to somebody",
    "Somebody ----s to INFINITIVE",
    "Somebody ----s whether INFINITIVE",
    "Somebody ----s somebody into V-ing something",
    "Somebody ----s something with something",
    "Somebody ----s INFINITIVE",
    "Somebody ----s VERB-ing",
    "It ----s that CLAUSE",
    "Something ----s INFINITIVE",
    "",
    nullptr,
    nullptr,
    nullptr,
};

// Start-up may point this at a copy of QXDBVERSION.
const char *qxrelease = "1.6";

int getptrtype(const char *symbol) {
  if (symbol == nullptr) return 0;
  for (int i = 1; ptrtyp[i] != nullptr; ++i)
    if (std::strcmp(symbol, ptrtyp[i]) == 0) return i;
  return 0;
}

int getpos(const char *s) {
  const int pos = qx::pos_of_letter(s ? s[0] : '\0');
  if (pos == 0)
    die_with("Quorvex library error: unknown part of speech %s\n", s);
  return pos;
}

int getsstype(const char *s) {
  const int type = qx::synset_type_of_letter(s ? s[0] : '\0');
  if (type == 0) die_with("Quorvex library error: Unknown synset type %s\n", s);
  return type;
}

int StrToPos(const char *s) {
  if (s == nullptr) return -1;
  const std::string_view str(s);
  if (str == "noun") return NOUN;
  if (str == "verb") return VERB;
  if (str == "adj") return ADJ;
  if (str == "adv") return ADV;
  return -1;
}

}  // extern "C"
