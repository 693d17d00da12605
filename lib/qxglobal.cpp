// The shared vocabulary of the library: pointer symbols per search type,
// part-of-speech names and letters, adjective markers, lexicographer file
// names, verb frame texts and the release string of the database.
#include "qx.h"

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

}  // extern "C"
