// qx similarity, qx paths and qx common: the hierarchy measures of the
// engine over the senses of words, as text or JSON (docs/qx.md).
#include <getopt.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "json_writer.h"
#include "quorvex/quorvex.hpp"
#include "run.h"

namespace qxtool {
namespace {

using quorvex::Database;
using quorvex::Pos;
using quorvex::SynsetId;

// Answers how the senses of words relate in the hypernym hierarchy: how similar two words are,
// which paths lead down to a word, and where two words meet. Each command runs start_command,
// which parses the options into this struct and opens the database, then senses_of for each word.
// The two-word commands go on through check_words and score_pairs and pick the best-scoring pair;
// the one-word command walks the paths of the chosen senses. Results go to out as text or as one
// JSON document, messages to err.
struct MeasureArgs {
  std::vector<std::string> words;
  // Empty selects Database::open() without a directory.
  std::string db;
  // Without a value, senses of all four parts of speech take part.
  std::optional<Pos> pos;
  quorvex::Measure measure = quorvex::Measure::path;
  // 0 stands for every sense. Since --sense accepts numbers from 1 only, the user cannot enter it.
  int sense = 0;
  bool all = false, json = false, virtual_root = false, help = false;
};

// Parses the options of the three commands; false after a message.
bool parse(const char *command, std::span<char *const> args, bool with_measure,
           MeasureArgs &a, FILE *err) {
  // One table serves the three commands, so an option that a command has no use for is still
  // accepted; --measure is the exception, checked through with_measure.
  static const option longs[] = {{"db", required_argument, nullptr, 'd'},
                                 {"pos", required_argument, nullptr, 'p'},
                                 {"measure", required_argument, nullptr, 'm'},
                                 {"sense", required_argument, nullptr, 's'},
                                 {"all", no_argument, nullptr, 'a'},
                                 {"json", no_argument, nullptr, 'j'},
                                 {"virtual-root", no_argument, nullptr, 'v'},
                                 {"help", no_argument, nullptr, 'h'},
                                 {nullptr, 0, nullptr, 0}};
  // getopt_long skips argv[0], so the command name fills that place. The vector is also a private
  // copy of the pointers: getopt_long may reorder them without touching the caller's args.
  std::vector<char *> argv{const_cast<char *>(command)};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(nullptr);
  // getopt_long keeps its position in globals. Setting optind to 0 makes it start afresh, so an
  // earlier parse in the same process leaves nothing behind; opterr = 0 silences its own messages
  // in favour of those below.
  optind = 0;
  opterr = 0;
  int c;
  while ((c = getopt_long(static_cast<int>(argv.size() - 1), argv.data(), "h",
                          longs, nullptr)) != -1) {
    switch (c) {
      case 'd':
        a.db = optarg;
        break;
      case 'p':
        a.pos = quorvex::parse_pos(optarg);
        if (!a.pos) {
          std::fprintf(err, "qx %s: unknown part of speech '%s'\n", command,
                       optarg);
          return false;
        }
        break;
      case 'm': {
        auto m = quorvex::parse_measure(optarg);
        // A command that takes no measure refuses --measure here whatever its value, even a valid
        // name.
        if (!m || !with_measure) {
          std::fprintf(err,
                       "qx %s: unknown measure '%s' (path, wup, lch, res, lin, "
                       "jcn)\n",
                       command, optarg);
          return false;
        }
        a.measure = *m;
        break;
      }
      case 's': {
        char *end = nullptr;
        long n = std::strtol(optarg, &end, 10);
        // The whole text must be a number: "3x" leaves end at the x and fails. The upper bound
        // also catches values that strtol clamped on overflow and keeps the cast to int exact.
        if (*optarg == '\0' || *end != '\0' || n < 1 || n > 1000000) {
          std::fprintf(err, "qx %s: --sense needs a number from 1\n", command);
          return false;
        }
        a.sense = static_cast<int>(n);
        break;
      }
      case 'a':
        a.all = true;
        break;
      case 'j':
        a.json = true;
        break;
      case 'v':
        a.virtual_root = true;
        break;
      case 'h':
        a.help = true;
        break;
      default:
        std::fprintf(err, "qx %s: unknown option '%s'; see 'qx %s --help'\n",
                     command, argv[optind - 1], command);
        return false;
    }
  }
  // getopt_long has moved the words behind the options by now, so "dog --json cat" leaves dog and
  // cat from optind on, in their typed order.
  for (int i = optind; i < static_cast<int>(argv.size() - 1); ++i)
    a.words.emplace_back(argv[i]);
  return true;
}

// Turns the exception into an empty result after printing its message, so that callers need only
// test the optional.
std::optional<Database> open_db(const MeasureArgs &a, const char *command,
                                FILE *err) {
  try {
    return a.db.empty() ? Database::open() : Database::open(a.db);
  } catch (const quorvex::DatabaseError &e) {
    std::fprintf(err, "qx %s: %s\n", command, e.what());
    return std::nullopt;
  }
}

std::string first_word(const quorvex::Synset &s) {
  // A synset without words gives an empty string. Lemmas join their parts with underscores, so
  // "ice_cream" is shown as "ice cream".
  std::string w = s.words.empty() ? "" : s.words[0].lemma;
  std::replace(w.begin(), w.end(), '_', ' ');
  return w;
}

// word is the text the user asked for, not a lemma of the synset. Together with pos and number it
// names the sense in the output.
struct Sense {
  std::string word;
  Pos pos;
  int number;  // 1-based among the word's senses
  quorvex::Synset synset;
};

// The senses of word in pos (or every part of speech), numbered per part.
std::vector<Sense> senses_of(const Database &db, const std::string &word,
                             std::optional<Pos> pos, int only) {
  std::vector<Sense> out;
  // Relies on the four parts of speech having the values 1 to 4 in Pos. The result is therefore
  // grouped by part, in that order.
  for (int p = 1; p <= 4; ++p) {
    const Pos ps = static_cast<Pos>(p);
    if (pos && *pos != ps) continue;
    int n = 0;
    for (auto &s : db.senses(word, ps)) {
      // Counts before the filter, so a sense picked by only keeps its real number. A word with two
      // noun and two verb senses yields 1, 2, 1, 2, and only == 2 keeps one of each part.
      ++n;
      if (only == 0 || only == n) out.push_back({word, ps, n, std::move(s)});
    }
  }
  return out;
}

// Writes one complete object as a value, so the caller must have just written a key for it.
void write_sense(JsonWriter &j, const Sense &s) {
  j.begin_object()
      .key("word")
      .value(s.word)
      .key("pos")
      .value(quorvex::pos_name(s.pos))
      .key("sense")
      .value(s.number)
      .key("offset")
      .value(s.synset.id.offset)
      .key("gloss")
      .value(s.synset.gloss)
      .end_object();
}

const char *kSimilarityHelp =
    "usage: qx similarity WORD1 WORD2 [--measure NAME] [--pos P] [--all]\n"
    "                     [--virtual-root] [--json] [--db DIR]\n"
    "The similarity of the closest pair of senses of two words (every pair\n"
    "with --all). Measures: path (default), wup, lch, res, lin, jcn; see\n"
    "docs/similarity.md. Exit 0, 1 when a word is unknown or no pair has a\n"
    "path, 2 for bad usage, 3 when the database cannot be opened.\n";

const char *kPathsHelp =
    "usage: qx paths WORD [--sense N] [--pos P] [--json] [--db DIR]\n"
    "Every hypernym path of each sense of WORD (or of sense N), root first.\n";

const char *kCommonHelp =
    "usage: qx common WORD1 WORD2 [--pos P] [--virtual-root] [--json] [--db "
    "DIR]\n"
    "The lowest common hypernyms of the closest pair of senses of two words.\n";

// a and b point into the two sense vectors given to score_pairs. Those vectors must outlive the
// pairs and must not grow or move their elements meanwhile.
struct Pair {
  const Sense *a, *b;
  quorvex::Score score;
};

// Every pair of senses of one part of speech with its score.
std::vector<Pair> score_pairs(const Database &db, const std::vector<Sense> &a,
                              const std::vector<Sense> &b, quorvex::Measure m,
                              bool virtual_root) {
  std::vector<Pair> out;
  for (const Sense &x : a)
    for (const Sense &y : b) {
      // Senses of different parts of speech are never scored. With two noun and one verb senses
      // against three noun and one verb senses, 2 * 3 + 1 * 1 = 7 pairs result. Pairs without a
      // usable score are kept, so callers must test score.ok() before reading the value.
      if (x.pos != y.pos) continue;
      out.push_back({&x, &y,
                     db.similarity(m, x.synset.id, y.synset.id,
                                   {.virtual_root = virtual_root})});
    }
  return out;
}

// The pairs' words must have a part of speech in common, and each word
// must be known: else a message and status 1.
int check_words(const std::vector<Sense> &a, const std::vector<Sense> &b,
                const MeasureArgs &args, const char *command, FILE *err) {
  // When both words are unknown, only the first is reported. Indexing args.words is valid because
  // start_command has already insisted on two words.
  for (int i = 0; i < 2; ++i)
    if ((i == 0 ? a : b).empty()) {
      // pos_name's result is copied into a std::string to get a terminated C string; the temporary
      // lives until fprintf has returned.
      std::fprintf(
          err, "qx %s: no senses of '%s'%s%s\n", command, args.words[i].c_str(),
          args.pos ? " as a " : "",
          args.pos ? std::string(quorvex::pos_name(*args.pos)).c_str() : "");
      return kNothingFound;
    }
  bool shared = false;
  for (const Sense &x : a)
    for (const Sense &y : b) shared |= x.pos == y.pos;
  // Without this test two known words, one only a noun and the other only a verb, would give an
  // empty pair list and a misleading message about paths.
  if (!shared) {
    std::fprintf(err, "qx %s: '%s' and '%s' have no part of speech in common\n",
                 command, args.words[0].c_str(), args.words[1].c_str());
    return kNothingFound;
  }
  // Callers test the result as a condition, so kFound has to be zero for them to go on.
  return kFound;
}

// Reads a command's arguments and opens the database: the exit status when
// the command ends there (help, bad usage, no database), else nothing.
std::optional<int> start_command(const char *name, const char *help,
                                 std::size_t words, bool with_measure,
                                 std::span<char *const> args, MeasureArgs &a,
                                 std::optional<Database> &db, FILE *out,
                                 FILE *err) {
  // The order matters: help is answered before the words are counted, so --help works alone, and
  // the database is opened last, so a usage mistake is reported even where no database can be
  // opened. When nothing is returned, db holds a value and a.words has exactly the number asked
  // for.
  if (!parse(name, args, with_measure, a, err)) return kBadUsage;
  if (a.help) return std::fputs(help, out), kFound;
  if (a.words.size() != words) {
    std::fprintf(err, "qx %s: needs %s; see 'qx %s --help'\n", name,
                 words == 1 ? "one word" : "two words", name);
    return kBadUsage;
  }
  db = open_db(a, name, err);
  if (!db) return kNoDatabase;
  return std::nullopt;
}

}  // namespace

int similarity_command(std::span<char *const> args, FILE *, FILE *out,
                       FILE *err) {
  MeasureArgs a;
  std::optional<Database> db;
  if (auto status = start_command("similarity", kSimilarityHelp, 2, true, args,
                                  a, db, out, err))
    return *status;
  const auto sa = senses_of(*db, a.words[0], a.pos, 0);
  const auto sb = senses_of(*db, a.words[1], a.pos, 0);
  if (int status = check_words(sa, sb, a, "similarity", err)) return status;
  const auto pairs = score_pairs(*db, sa, sb, a.measure, a.virtual_root);
  const Pair *best = nullptr;
  // Strict comparison keeps the first of equal scores: for 0.2, 0.5, 0.5 the second pair wins, so
  // the result follows the sense order. best stays null when no pair has a usable score.
  for (const Pair &p : pairs)
    if (p.score.ok() && (!best || p.score.value > best->score.value)) best = &p;
  const std::string_view name = quorvex::measure_name(a.measure);
  if (a.json) {
    JsonWriter j;
    j.begin_object().key("measure").value(name).key("pairs").begin_array();
    for (const Pair &p : pairs) {
      // Comparing addresses works because best points into this same vector. With no best pair and
      // no --all, the array stays empty but the document is still complete.
      if (!a.all && &p != best) continue;
      j.begin_object().key("a");
      write_sense(j, *p.a);
      j.key("b");
      write_sense(j, *p.b);
      j.key("score");
      if (p.score.ok())
        j.value(p.score.value);
      else
        j.null();
      // The literals reach the const char * overload of value; without that overload they would
      // convert to bool and print as true.
      j.key("status").value(p.score.ok() ? "ok"
                            : p.score.status == quorvex::Score::Status::no_path
                                ? "no path"
                                : "no information");
      j.end_object();
    }
    j.end_array().end_object();
    std::fprintf(out, "%s\n", j.text().c_str());
  } else if (a.all) {
    for (const Pair &p : pairs) {
      std::fprintf(out, "%s %s %d\t%s %s %d\t", p.a->word.c_str(),
                   std::string(quorvex::pos_name(p.a->pos)).c_str(),
                   p.a->number, p.b->word.c_str(),
                   std::string(quorvex::pos_name(p.b->pos)).c_str(),
                   p.b->number);
      if (p.score.ok())
        std::fprintf(out, "%.4f\n", p.score.value);
      else
        std::fputs("no path\n", out);
    }
  } else if (best) {
    // name is a string_view, which need not end in a zero byte, so its length is passed along with
    // it.
    std::fprintf(out, "%.*s similarity of %s and %s: %.4f\n",
                 static_cast<int>(name.size()), name.data(), a.words[0].c_str(),
                 a.words[1].c_str(), best->score.value);
    for (const Sense *s : {best->a, best->b})
      std::fprintf(out, "  %s (%s, sense %d): %s\n", s->word.c_str(),
                   std::string(quorvex::pos_name(s->pos)).c_str(), s->number,
                   s->synset.gloss.c_str());
  }
  // Tested after the output, for all three forms: --all and --json may have printed pairs without
  // a score, and the status still says that nothing was found.
  if (!best) {
    std::fprintf(
        err, "qx similarity: no pair of senses of '%s' and '%s' has a path%s\n",
        a.words[0].c_str(), a.words[1].c_str(),
        a.virtual_root ? "" : " (try --virtual-root)");
    return kNothingFound;
  }
  return kFound;
}

int paths_command(std::span<char *const> args, FILE *, FILE *out, FILE *err) {
  MeasureArgs a;
  std::optional<Database> db;
  if (auto status =
          start_command("paths", kPathsHelp, 1, false, args, a, db, out, err))
    return *status;
  // Fetches every sense and applies --sense afterwards, so that an unknown word and a sense number
  // that is too high get different messages.
  const auto all = senses_of(*db, a.words[0], a.pos, 0);
  if (all.empty()) {
    std::fprintf(err, "qx paths: no senses of '%s'\n", a.words[0].c_str());
    return kNothingFound;
  }
  std::vector<Sense> chosen;
  // Numbers count per part of speech, so without --pos, --sense 2 can choose both a second noun
  // sense and a second verb sense.
  for (const Sense &s : all)
    if (a.sense == 0 || s.number == a.sense) chosen.push_back(s);
  if (chosen.empty()) {
    std::fprintf(err, "qx paths: '%s' has no sense %d\n", a.words[0].c_str(),
                 a.sense);
    return kNothingFound;
  }
  JsonWriter j;
  // The JSON of all senses gathers in j and is printed once after the loop, while text is written
  // sense by sense.
  if (a.json) j.begin_array();
  for (const Sense &s : chosen) {
    const auto paths = db->hypernym_paths(s.synset.id);
    if (a.json) {
      j.begin_object().key("sense");
      write_sense(j, s);
      j.key("min_depth");
      if (auto d = db->min_depth(s.synset.id))
        j.value(*d);
      else
        j.null();
      j.key("max_depth");
      if (auto d = db->max_depth(s.synset.id))
        j.value(*d);
      else
        j.null();
      j.key("paths").begin_array();
      for (const auto &p : paths) {
        j.begin_array();
        for (const SynsetId &id : p) {
          // Paths hold only synset ids, so each step is looked up for its word. A failed lookup
          // leaves the step in place, with an empty word here and "?" in the text form, so the
          // path keeps its length.
          auto syn = db->synset(id);
          j.begin_object()
              .key("offset")
              .value(id.offset)
              .key("word")
              .value(syn ? first_word(*syn) : "")
              .end_object();
        }
        j.end_array();
      }
      j.end_array().end_object();
      continue;
    }
    std::fprintf(out, "%s (%s, sense %d): %s\n", s.word.c_str(),
                 std::string(quorvex::pos_name(s.pos)).c_str(), s.number,
                 s.synset.gloss.c_str());
    if (paths.empty()) std::fputs("  (no hypernym path)\n", out);
    for (const auto &p : paths) {
      std::string line;
      for (const SynsetId &id : p) {
        auto syn = db->synset(id);
        if (!line.empty()) line += " > ";
        line += syn ? first_word(*syn) : "?";
      }
      std::fprintf(out, "  %s\n", line.c_str());
    }
  }
  if (a.json) {
    j.end_array();
    std::fprintf(out, "%s\n", j.text().c_str());
  }
  return kFound;
}

int common_command(std::span<char *const> args, FILE *, FILE *out, FILE *err) {
  MeasureArgs a;
  std::optional<Database> db;
  if (auto status =
          start_command("common", kCommonHelp, 2, false, args, a, db, out, err))
    return *status;
  const auto sa = senses_of(*db, a.words[0], a.pos, 0);
  const auto sb = senses_of(*db, a.words[1], a.pos, 0);
  if (int status = check_words(sa, sb, a, "common", err)) return status;
  // The path measure decides which two senses count as closest; common has no option to change it.
  const auto pairs =
      score_pairs(*db, sa, sb, quorvex::Measure::path, a.virtual_root);
  const Pair *best = nullptr;
  for (const Pair &p : pairs)
    if (p.score.ok() && (!best || p.score.value > best->score.value)) best = &p;
  if (!best) {
    std::fprintf(err, "qx common: '%s' and '%s' have no common hypernym%s\n",
                 a.words[0].c_str(), a.words[1].c_str(),
                 a.virtual_root ? "" : " (try --virtual-root)");
    return kNothingFound;
  }
  // The same root setting as for the scores goes into the calls below. Otherwise a pair joined
  // only by the virtual root would be chosen and then measured without it.
  const quorvex::MeasureOptions mo{.virtual_root = a.virtual_root};
  const auto lch =
      db->lowest_common_hypernyms(best->a->synset.id, best->b->synset.id, mo);
  const auto length =
      db->shortest_path_length(best->a->synset.id, best->b->synset.id, mo);
  if (a.json) {
    JsonWriter j;
    j.begin_object().key("a");
    write_sense(j, *best->a);
    j.key("b");
    write_sense(j, *best->b);
    j.key("path_length");
    if (length)
      j.value(*length);
    else
      j.null();
    j.key("common").begin_array();
    for (const SynsetId &id : lch) {
      auto syn = db->synset(id);
      j.begin_object()
          .key("offset")
          .value(id.offset)
          .key("word")
          .value(syn ? first_word(*syn) : "")
          .key("gloss")
          .value(syn ? syn->gloss : "")
          .key("max_depth");
      if (auto d = db->max_depth(id, mo))
        j.value(*d);
      else
        j.null();
      j.end_object();
    }
    j.end_array().end_object();
    std::fprintf(out, "%s\n", j.text().c_str());
    return kFound;
  }
  // A missing length is printed as -1 here and as null in the JSON above.
  std::fprintf(out,
               "%s (%s, sense %d) and %s (%s, sense %d), %d links apart:\n",
               best->a->word.c_str(),
               std::string(quorvex::pos_name(best->a->pos)).c_str(),
               best->a->number, best->b->word.c_str(),
               std::string(quorvex::pos_name(best->b->pos)).c_str(),
               best->b->number, length.value_or(-1));
  // The pair has a path, yet no stored synset joins it, so only the added root is left as the
  // meeting point.
  if (lch.empty()) std::fputs("  (only the virtual root)\n", out);
  for (const SynsetId &id : lch) {
    auto syn = db->synset(id);
    std::fprintf(out, "  %s: %s\n", syn ? first_word(*syn).c_str() : "?",
                 syn ? syn->gloss.c_str() : "");
  }
  return kFound;
}

}  // namespace qxtool
