// `qxdb stats`: counts of a database directory per part of speech
// (synsets, word forms, senses, pointers per type, frames, examples,
// exceptions, collocations, polysemy, noun hierarchy depth), cousin pairs
// and file sizes, as a table or as JSON.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "commands.h"
#include "dbread.h"
#include "qx.h"

namespace qxdb {
namespace {

// Counts what a database directory holds and prints it as a table or as JSON. cmd_stats() reads
// the Database, gather() condenses it into one Stats value, and the two printers only format that
// value. Both take their per-part-of-speech counters from kRows, so a counter added to PosStats
// shows up in both outputs once it has a row there. Arrays by part of speech use indexes 1 to 4
// and leave 0 unused.
constexpr const char *kStatsHelp =
    "usage: qxdb stats DICT_DIR [--json] [--release 1.6|1.5]\n"
    "\n"
    "Prints per part of speech the synsets, word forms, senses, pointers per\n"
    "type, verb frames, verb senses with examples, exception entries,\n"
    "collocations, words with 5 or more and 9 or more senses and the deepest\n"
    "noun hypernym chain, then the cousin pairs and the file sizes.\n"
    "\n"
    "  --json             the same as one JSON object\n"
    "  --release 1.6|1.5  the release of the database (default 1.6)\n";

struct PosStats {
  long synsets = 0, forms = 0, senses = 0, frames = 0, frame_kinds = 0;
  long examples = 0, exceptions = 0, collocations = 0, poly5 = 0, poly9 = 0;
  long max_poly = 0, satellites = 0;
  std::map<std::string, long> pointers;
};

struct Stats {
  PosStats pos[5];
  long max_depth = 0;
  long cousin_pairs = 0, cousin_exceptions = 0;
  std::map<std::string, long> sizes;
};

// Counts newline characters, so text after the last newline adds nothing and an empty text gives
// 0.
long count_lines(const std::string &text) {
  return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
}

// Levels of the longest hypernym chain (a root alone is 1). Iterative, and
// a pointer back into the chain being followed (a cycle) ends that chain.
long noun_depth(const Database &db) {
  const auto &syns = db.synsets[kNoun];
  std::vector<long> depth(syns.size(), 0);  // 0 unknown, -1 on the stack
  long best = 0;
  for (size_t root = 0; root < syns.size(); ++root) {
    // Between roots the stack is empty, so each entry is either 0 or a finished depth, and
    // finished synsets need no second walk.
    if (depth[root] > 0) continue;
    std::vector<std::pair<int, size_t>> stack{{static_cast<int>(root), 0}};
    depth[root] = -1;
    while (!stack.empty()) {
      // These references point into the vector, and push_back may move its elements. That is why
      // the inner loop leaves right after pushing, with next already advanced past the pointer
      // just followed.
      auto &[id, next] = stack.back();
      const DbSynset &s = syns[id];
      bool pushed = false;
      while (next < s.ptrs.size()) {
        const DbPtr &p = s.ptrs[next++];
        if (p.sym != "@" || p.tpos != 'n') continue;
        auto it = db.at[kNoun].find(p.target);
        // Nonzero means finished or still on the stack. Skipping both keeps shared hypernyms from
        // being walked twice and cycles from looping forever.
        if (it == db.at[kNoun].end() || depth[it->second] != 0) continue;
        depth[it->second] = -1;
        stack.push_back({it->second, 0});
        pushed = true;
        break;
      }
      if (pushed) continue;
      // Reached only when no unvisited hypernym is left. A root gets 1, a synset below it 2, and
      // one with several hypernyms gets one more than the deepest.
      long d = 1;
      for (const DbPtr &p : s.ptrs) {
        if (p.sym != "@" || p.tpos != 'n') continue;
        auto it = db.at[kNoun].find(p.target);
        // Hypernyms still on the stack hold -1 and are passed over. If A and B name each other and
        // the walk starts at A, B gets 1 and A gets 2.
        if (it != db.at[kNoun].end() && depth[it->second] > 0)
          d = std::max(d, depth[it->second] + 1);
      }
      depth[id] = d;
      best = std::max(best, d);
      stack.pop_back();
    }
  }
  return best;
}

Stats gather(const Database &db) {
  Stats st;
  for (int p = 1; p <= 4; ++p) {
    PosStats &ps = st.pos[p];
    ps.synsets = static_cast<long>(db.synsets[p].size());
    std::set<int> kinds;
    for (const DbSynset &s : db.synsets[p]) {
      // Counts each pointer on the synset that holds it, so a relation stored in both directions
      // adds to two symbols, or twice to one that is its own reverse.
      for (const DbPtr &ptr : s.ptrs) ++ps.pointers[ptr.sym];
      ps.frames += static_cast<long>(s.frames.size());
      for (const auto &f : s.frames) kinds.insert(f.first);
      ps.satellites += s.type == 's';
    }
    ps.frame_kinds = static_cast<long>(kinds.size());
    ps.forms = static_cast<long>(db.index[p].size());
    for (const DbIndexLine &e : db.index[p]) {
      // One index line is one word form, and its number of offsets is its number of senses.
      long n = static_cast<long>(e.offsets.size());
      ps.senses += n;
      // The groups overlap: a word with 9 senses counts in both poly5 and poly9.
      ps.poly5 += n >= 5;
      ps.poly9 += n >= 9;
      ps.max_poly = std::max(ps.max_poly, n);
      // Any underscore, hyphen or full stop makes a collocation here, so a hyphenated single word
      // counts too.
      ps.collocations += e.lemma.find_first_of("_-.") != std::string::npos;
    }
    ps.exceptions = count_lines(db.exc[p].text);
  }
  // The example index is one file for the verbs, so the other columns keep 0 in this row.
  st.pos[kVerb].examples = count_lines(db.sentidx.text);
  st.max_depth = noun_depth(db);
  st.cousin_pairs = count_lines(db.tops.text);
  for (const TextLine &l : split_lines(db.cexc.text)) {
    long words = 0;
    // Counts the blanks, which is the number of words after the first when single blanks separate
    // them: a line of three words adds 2.
    for (char c : l.text) words += c == ' ';
    st.cousin_exceptions += words;
  }
  // Files that are not present get no entry instead of a size of 0. The key is the bare file name,
  // and the map makes the output alphabetical.
  auto size = [&](const DbFile &f) {
    if (f.present)
      st.sizes[f.path.substr(f.path.find_last_of('/') + 1)] =
          static_cast<long>(f.text.size());
  };
  for (int p = 1; p <= 4; ++p) {
    size(db.dat[p]);
    size(db.idx[p]);
    size(db.exc[p]);
  }
  for (const DbFile *f :
       {&db.sense, &db.tops, &db.cexc, &db.sents, &db.sentidx})
    size(*f);
  return st;
}

// Fixes the row order of the table. A symbol missing from this list is not shown there, while the
// JSON output lists whatever symbols were found.
constexpr const char *kSymbols[] = {"!",  "@",  "~",  "*",  "&",  "#m",
                                    "#s", "#p", "%m", "%s", "%p", ">",
                                    "<",  "^",  "\\", "=",  "$"};

// Pairs a label with a pointer to a PosStats member, which lets one loop print any counter. The
// labels double as JSON keys, so renaming one changes the output for programs that read it.
struct Row {
  const char *name;
  long PosStats::*field;
};
constexpr Row kRows[] = {
    {"synsets", &PosStats::synsets},
    {"satellites", &PosStats::satellites},
    {"word_forms", &PosStats::forms},
    {"senses", &PosStats::senses},
    {"collocations", &PosStats::collocations},
    {"words_5_senses", &PosStats::poly5},
    {"words_9_senses", &PosStats::poly9},
    {"max_senses", &PosStats::max_poly},
    {"frames", &PosStats::frames},
    {"frame_numbers_used", &PosStats::frame_kinds},
    {"senses_with_examples", &PosStats::examples},
    {"exceptions", &PosStats::exceptions},
};

void print_table(const Stats &st) {
  std::printf("%-22s %10s %10s %10s %10s\n", "", "noun", "verb", "adj", "adv");
  for (const Row &r : kRows) {
    std::printf("%-22s", r.name);
    for (int p = 1; p <= 4; ++p) std::printf(" %10ld", st.pos[p].*r.field);
    std::printf("\n");
  }
  for (const char *sym : kSymbols) {
    std::printf("%-22s", (std::string("pointers ") + sym).c_str());
    for (int p = 1; p <= 4; ++p) {
      // Uses find because st is const and a symbol may be absent for a part of speech, which
      // prints as 0.
      auto it = st.pos[p].pointers.find(sym);
      std::printf(" %10ld", it == st.pos[p].pointers.end() ? 0L : it->second);
    }
    std::printf("\n");
  }
  std::printf("\nnoun hierarchy depth (levels, max) %ld\n", st.max_depth);
  std::printf("cousin top pairs %ld\ncousin exception pairs %ld\n\n",
              st.cousin_pairs, st.cousin_exceptions);
  long total = 0;
  for (const auto &[name, bytes] : st.sizes) {
    std::printf("%-12s %12ld bytes\n", name.c_str(), bytes);
    total += bytes;
  }
  std::printf("%-12s %12ld bytes\n", "total", total);
}

void print_json(const Stats &st) {
  std::printf("{\n");
  for (int p = 1; p <= 4; ++p) {
    const PosStats &ps = st.pos[p];
    std::printf("  \"%s\": {", partnames[p]);
    // Each counter may end in a comma because the pointers object always follows.
    for (const Row &r : kRows)
      std::printf("\"%s\": %ld, ", r.name, ps.*r.field);
    std::printf("\"pointers\": {");
    bool first = true;
    for (const auto &[sym, n] : ps.pointers) {
      std::printf("%s\"%s%s\": %ld", first ? "" : ", ", sym == "\\" ? "\\" : "",
                  sym.c_str(), n);
      first = false;
    }
    // The trailing comma is valid after the last part of speech as well, since noun_max_depth
    // comes next.
    std::printf("}},\n");
  }
  std::printf(
      "  \"noun_max_depth\": %ld,\n  \"cousin_pairs\": %ld,\n"
      "  \"cousin_exception_pairs\": %ld,\n  \"file_sizes\": {",
      st.max_depth, st.cousin_pairs, st.cousin_exceptions);
  bool first = true;
  for (const auto &[name, bytes] : st.sizes) {
    std::printf("%s\"%s\": %ld", first ? "" : ", ", name.c_str(), bytes);
    first = false;
  }
  std::printf("}\n}\n");
}

}  // namespace

int cmd_stats(const Args &args) {
  DbArgs a;
  // A status of 0 or more ends the command with that exit code, and a negative one means the
  // arguments were accepted and work goes on.
  if (int status = parse_db_args("stats", args, kStatsHelp, true, a);
      status >= 0)
    return status;
  Diagnostics diag;
  Database db = read_database(a.dir, a.release15, diag);
  // Read errors do not stop the counting: messages go to stderr, the figures for what was read
  // still go to stdout, and the exit code is 1.
  diag.print();
  Stats st = gather(db);
  if (a.json) {
    print_json(st);
  } else {
    print_table(st);
  }
  return diag.failed() ? 1 : 0;
}

}  // namespace qxdb
