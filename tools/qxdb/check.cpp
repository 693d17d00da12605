// `qxdb check`, part one: the command, and the checks of data and index
// files: line lengths, pointer targets and word numbers, reverse pointers,
// satellites, index offsets and pointer lists, and agreement with the
// library's own readers (read_synset, index_lookup).
#include "check.h"

#include <algorithm>
#include <cstring>

#include "commands.h"
#include "progress.h"
#include "qx.h"
#include "roundtrip.h"
#include "vocabulary.h"

namespace qxdb {
namespace {

// Compares the parsed Database with itself, then with what the library reads from the same files.
// cmd_check reads the database, runs one Checker over it and ends with the inflection round trip;
// the findings land in a shared Diagnostics, which decides the exit status. Within run, the checks
// on parsed data come first, and index_entries fills lemmas_ for later ones. LibraryFiles then
// points the library's global handles at this database for the comparisons that follow. Several
// checks skip what an earlier one has reported, so that one cause does not give a string of
// errors.
constexpr const char *kCheckHelp =
    "usage: qxdb check DICT_DIR [--release 1.6|1.5] [--source SRC_DIR] "
    "[--quiet]\n"
    "\n"
    "Reads the database in DICT_DIR with the library's own readers and "
    "reports\n"
    "every inconsistency as qxdb: FILE:LINE: message: unsorted or repeated\n"
    "keys, offsets that start no synset, wrong offset fields, pointers to\n"
    "nowhere or of the wrong type, index pointer lists that differ from the\n"
    "senses, word numbers out of range, satellites without a head, missing\n"
    "reverse pointers, sense keys that do not match their synset, verb\n"
    "examples that do not resolve, cousin offsets that are no noun synsets,\n"
    "and lines too long for the readers. Exit 1 when there is one.\n"
    "Then the inflection round trip: every form must reduce to its lemma\n"
    "through the library's morphstr.\n"
    "\n"
    "  --release 1.6|1.5  the release of the database (default 1.6)\n"
    "  --source SRC_DIR   the source the database was built from: the round\n"
    "                     trip covers every form qxdb build derives from it\n"
    "                     and reports failures at the lemma's source line;\n"
    "                     without it, the forms of the exception files\n";

// Compared with the text plus its newline, so the longest text that passes has QX_DATALINE - 2
// bytes.
constexpr size_t kDataLine = QX_DATALINE - 1;

// Pointer symbols in the order index lines list them (search-type order).
constexpr const char *kSymbolOrder[] = {"!",  "@",  "~",  "*",  "&",  "#m",
                                        "#s", "#p", "%m", "%s", "%p", ">",
                                        "<",  "^",  "\\", "=",  "$"};

// The symbol a pointer's reverse carries, or null when none is written.
const char *reverse_symbol(const std::string &sym) {
  // Each direction has its own row, so @ and ~ need two while ! is its own reverse and needs one.
  // A symbol without a row, such as * or >, gives null, and pointers() then asks for no reverse.
  static constexpr const char *kPairs[][2] = {
      {"@", "~"},   {"~", "@"},   {"!", "!"},   {"&", "&"},
      {"#m", "%m"}, {"#s", "%s"}, {"#p", "%p"}, {"%m", "#m"},
      {"%s", "#s"}, {"%p", "#p"}, {"=", "="},   {"$", "$"}};
  for (const auto &p : kPairs)
    if (sym == p[0]) return p[1];
  return nullptr;
}

// True when some relation with this symbol may lead from from_pos to to_pos.
bool allowed(const std::string &sym, int from_pos, int to_pos) {
  // targets[from_pos] is a bit set in which bit to_pos marks a permitted target: to_pos 2 tests 1
  // << 2, the value 4. A relation whose symbol fits but whose bit is clear does not end the
  // search, as a later one may permit the pair.
  for (const Relation &r : kRelations)
    if (r.symbol == sym && (r.targets[from_pos] & (1 << to_pos))) return true;
  return false;
}

// Messages of the library's readers end up here while the check runs.
std::string *g_library_message = nullptr;
// Stores the text only while library_synsets has set the pointer. At other times the message is
// dropped, which keeps the library's own wording out of the report.
int capture_message(char *msg) {
  if (g_library_message) *g_library_message = msg;
  return -1;
}

// Opens the data and index files for the library's readers and closes them
// again; the library's globals are left as they were found.
class LibraryFiles {
 public:
  // Each global is saved before it is replaced, so that the destructor can put it back. An absent
  // file leaves a null handle, which library_synsets and library_index test before they read. Slot
  // 0 stays unused because parts of speech run from 1 to 4.
  explicit LibraryFiles(const Database &db, bool release15) {
    for (int p = 1; p <= 4; ++p) {
      saved_dat_[p] = datafps[p];
      saved_idx_[p] = indexfps[p];
      datafps[p] = open(db.dat[p]);
      indexfps[p] = open(db.idx[p]);
    }
    saved_release_ = qxrelease;
    qxrelease = release15 ? "1.5" : "1.6";
    saved_hook_ = display_message;
    display_message = capture_message;
  }
  // Closes the handles opened by the constructor before the saved ones return, so the object has
  // to outlive every library call that relies on them.
  ~LibraryFiles() {
    for (int p = 1; p <= 4; ++p) {
      if (datafps[p]) std::fclose(datafps[p]);
      if (indexfps[p]) std::fclose(indexfps[p]);
      datafps[p] = saved_dat_[p];
      indexfps[p] = saved_idx_[p];
    }
    qxrelease = saved_release_;
    display_message = saved_hook_;
  }
  LibraryFiles(const LibraryFiles &) = delete;
  // Every lookup seeks, so a small buffer reads less per probe.
  static FILE *open(const DbFile &f) {
    FILE *fp = f.present ? std::fopen(f.path.c_str(), "r") : nullptr;
    if (fp) std::setvbuf(fp, nullptr, _IOFBF, 1024);
    return fp;
  }
  LibraryFiles &operator=(const LibraryFiles &) = delete;

 private:
  FILE *saved_dat_[5] = {}, *saved_idx_[5] = {};
  const char *saved_release_;
  int (*saved_hook_)(char *);
};

}  // namespace

int letter_pos(char c) { return qx::pos_of_letter(c); }

// The range test lets callers pass on the 0 that letter_pos gives for an unknown letter. The map
// yields a position in synsets, and the result points into the database, so it is valid only as
// long as that is.
const DbSynset *Checker::synset_at(int pos, long offset) const {
  if (pos < 1 || pos > 4) return nullptr;
  auto it = db_.at[pos].find(offset);
  return it == db_.at[pos].end() ? nullptr : &db_.synsets[pos][it->second];
}

// An offset without a parsed synset still counts as readable unless it is listed in broken. For a
// satellite, a single & pointer to a broken adjective line is enough to refuse it.
bool Checker::library_safe(int pos, long offset) const {
  const DbSynset *s = synset_at(pos, offset);
  if (!s) return pos >= 1 && pos <= 4 && !db_.broken[pos].count(offset);
  if (s->type == 's')
    for (const DbPtr &ptr : s->ptrs)
      if (ptr.sym == "&" && db_.broken[kAdj].count(ptr.target)) return false;
  return true;
}

// Counts from 1, which leaves 0 for "not found". Only the synset's words are folded here, so lemma
// must already be in folded form to match. With the words dog and cat, the lemma cat gives 2.
int Checker::word_number(const DbSynset &s, const std::string &lemma) const {
  for (size_t i = 0; i < s.words.size(); ++i)
    if (fold(s.words[i]) == lemma) return static_cast<int>(i) + 1;
  return 0;
}

void Checker::line_lengths() {
  for (int p = 1; p <= 4; ++p) {
    int n = 0;
    for (const TextLine &l : split_lines(db_.dat[p].text)) {
      ++n;
      if (l.text.size() + 1 > kDataLine)
        err(db_.dat[p], n,
            strf("line of %zu bytes; the synset reader holds %zu",
                 l.text.size() + 1, kDataLine));
      if (!l.has_newline) err(db_.dat[p], n, "the last line has no newline");
    }
  }
}

void Checker::pointers() {
  struct Key {
    int pos;
    long from;
    std::string sym;
    long to;
    int src, tgt;
    bool operator==(const Key &) const = default;
  };
  struct Hash {
    // Different keys may share a hash; the defaulted equality tells them apart, so the mixing
    // affects speed only.
    size_t operator()(const Key &k) const {
      return std::hash<long>()(k.from * 31 + k.to) ^
             std::hash<std::string>()(k.sym) ^
             static_cast<size_t>(k.pos << 20 | k.src << 10 | k.tgt);
    }
  };
  // Every pointer of the four files is recorded before the second pass looks for reverses, because
  // a reverse may sit in a later synset or in another file.
  std::unordered_set<Key, Hash> all;
  for (int p = 1; p <= 4; ++p)
    for (const DbSynset &s : db_.synsets[p])
      for (const DbPtr &ptr : s.ptrs)
        all.insert(Key{p, s.offset, ptr.sym, ptr.target, ptr.src, ptr.tgt});

  for (int p = 1; p <= 4; ++p) {
    for (const DbSynset &s : db_.synsets[p]) {
      for (const DbPtr &ptr : s.ptrs) {
        std::string what =
            strf("pointer %s %08ld %c", ptr.sym.c_str(), ptr.target, ptr.tpos);
        int tp = letter_pos(ptr.tpos);
        const DbSynset *t = synset_at(tp, ptr.target);
        if (!t) {
          err(db_.dat[p], s.line,
              what + strf(": no synset line of %s.dat starts at %ld",
                          partnames[tp], ptr.target));
          continue;
        }
        // The letters a and s lead to the same file, so finding a synset does not yet show that it
        // is the head or the satellite the pointer claims. A mismatch ends the checks of this
        // pointer.
        if (t->type != ptr.tpos) {
          err(db_.dat[p], s.line,
              what + strf(": the synset there has type '%c'", t->type));
          continue;
        }
        // There is no continue here: the target exists, so its word numbers and reverse pointer
        // can still be checked.
        if (!allowed(ptr.sym, p, tp))
          err(db_.dat[p], s.line,
              what + strf(": not allowed from %s to %s", partnames[p],
                          partnames[tp]));
        // Word number 0 passes on either side; expected_symbols counts a source of 0 for every
        // word of the synset.
        if (ptr.src > static_cast<int>(s.words.size()) ||
            ptr.tgt > static_cast<int>(t->words.size())) {
          err(db_.dat[p], s.line,
              what + strf(": word numbers %02x%02x out of range (%zu and %zu "
                          "words)",
                          ptr.src, ptr.tgt, s.words.size(), t->words.size()));
          continue;
        }
        // The reverse swaps both ends, word numbers included. A ! from word 2 of 00000100 to word
        // 1 of 00000300 needs a ! at 00000300 back to 00000100 with the word numbers 0102.
        const char *rev = reverse_symbol(ptr.sym);
        if (rev &&
            !all.count(Key{tp, t->offset, rev, s.offset, ptr.tgt, ptr.src}))
          err(db_.dat[p], s.line,
              what + strf(": the synset there lacks the reverse pointer %s "
                          "%08ld %c %02x%02x",
                          rev, s.offset, s.type, ptr.tgt, ptr.src));
      }
      for (const auto &[num, word] : s.frames)
        if (num < 1 || num > 35 || word > static_cast<int>(s.words.size()))
          err(db_.dat[p], s.line,
              strf("frame + %02d %02d out of range", num, word));
    }
  }
}

void Checker::satellites() {
  for (const DbSynset &s : db_.synsets[kAdj]) {
    int heads = 0, others = 0;
    for (const DbPtr &ptr : s.ptrs) {
      if (ptr.sym != "&") continue;
      // Judged by the pointer's own letter, without a lookup; a letter that disagrees with the
      // target was reported by pointers().
      bool to_head = ptr.tpos == 'a';
      if (s.type == 's') {
        (to_head ? heads : others)++;
      } else if (to_head) {
        err(db_.dat[kAdj], s.line,
            strf("similar-to pointer %08ld joins two head adjectives",
                 ptr.target));
      }
    }
    // Exactly one head is required because sense_key takes the head word from the first & pointer;
    // with two, the key would depend on the order of the pointers.
    if (s.type == 's' && heads != 1)
      err(db_.dat[kAdj], s.line,
          heads == 0
              ? std::string("satellite without a similar-to pointer to a head")
              : strf("satellite with %d similar-to heads", heads));
    if (others)
      err(db_.dat[kAdj], s.line,
          "satellite with a similar-to pointer to another satellite");
  }
}

std::string Checker::expected_symbols(const DbIndexLine &e, int pos) const {
  // Symbols go through a set and come out in table order, so repeats collapse and the order of the
  // pointers has no effect: a sense with ~, @ and ~ gives "@ ~". A symbol missing from
  // kSymbolOrder would never appear in the result.
  std::unordered_set<std::string> used;
  for (long off : e.offsets) {
    const DbSynset *s = synset_at(pos, off);
    if (!s) continue;
    // A pointer from one word counts only for that word's lemma: one from word 2 adds nothing to
    // the entry of the lemma at word 1.
    int w = word_number(*s, e.lemma);
    for (const DbPtr &ptr : s->ptrs)
      if (ptr.src == 0 || ptr.src == w) used.insert(ptr.sym);
  }
  std::string out;
  for (const char *sym : kSymbolOrder)
    if (used.count(sym)) out += out.empty() ? sym : std::string(" ") + sym;
  return out;
}

void Checker::index_entries() {
  for (int p = 1; p <= 4; ++p) {
    const DbFile &f = db_.idx[p];
    for (const DbIndexLine &e : db_.index[p]) {
      // Stored before any test, so that index_coverage, sense_index and examples know a faulty
      // line too. When a lemma is repeated, the later line stays in the map.
      lemmas_[p][e.lemma] = &e;
      // The leading space lets p index the string directly: 1 gives n, 2 gives v, 3 gives a and 4
      // gives r.
      if (e.pos != " nvar"[p])
        err(f, e.line,
            strf("part of speech '%c' in %s.idx", e.pos, partnames[p]));
      if (fold(e.lemma) != e.lemma)
        err(f, e.line,
            "lemma '" + e.lemma +
                "' is not in written form (lower case, no marker)");
      if (e.lemma.size() > 255) err(f, e.line, "lemma longer than 255 bytes");
      if (e.polycount != static_cast<int>(e.offsets.size()))
        err(f, e.line,
            strf("polysemy count %d but %zu senses", e.polycount,
                 e.offsets.size()));
      if (e.tagged > static_cast<int>(e.offsets.size()))
        err(f, e.line,
            strf("%d tagged senses of %zu", e.tagged, e.offsets.size()));
      std::unordered_set<long> seen;
      bool all_found = true;
      for (long off : e.offsets) {
        if (!seen.insert(off).second)
          err(f, e.line, strf("offset %08ld listed twice", off));
        const DbSynset *s = synset_at(p, off);
        if (!s) {
          err(f, e.line,
              strf("offset %08ld of '%s' starts no synset line of %s.dat", off,
                   e.lemma.c_str(), partnames[p]));
          all_found = false;
        } else if (!word_number(*s, e.lemma)) {
          err(f, e.line,
              strf("the synset at %08ld has no word '%s'", off,
                   e.lemma.c_str()));
          all_found = false;
        }
      }
      // With a sense missing, the expected symbols would be incomplete and the comparison would
      // report the same cause again. An offset listed twice does not stop it.
      if (!all_found) continue;
      std::string listed;
      for (const std::string &sym : e.syms)
        listed += listed.empty() ? sym : " " + sym;
      std::string want = expected_symbols(e, p);
      // Compared as joined text, so the right symbols in the wrong order are reported as well.
      if (listed != want)
        err(f, e.line,
            "pointer types '" + listed +
                "' differ from the senses' pointers '" + want + "'");
    }
  }
}

// Every word of every synset must be listed under its lemma.
void Checker::index_coverage() {
  for (int p = 1; p <= 4; ++p)
    for (const DbSynset &s : db_.synsets[p])
      for (const std::string &w : s.words) {
        // Depends on lemmas_ from index_entries. An unknown lemma and a known one whose line omits
        // this offset give the same error; end() has to be tested first because the rest reads
        // it->second.
        auto it = lemmas_[p].find(fold(w));
        if (it == lemmas_[p].end() ||
            std::find(it->second->offsets.begin(), it->second->offsets.end(),
                      s.offset) == it->second->offsets.end())
          err(db_.dat[p], s.line,
              strf("word '%s' is not indexed under '%s' in %s.idx", w.c_str(),
                   fold(w).c_str(), partnames[p]));
      }
}

// The library must read each synset line as this checker did.
void Checker::library_synsets() {
  std::string message;
  g_library_message = &message;
  for (int p = 1; p <= 4; ++p) {
    if (!datafps[p]) continue;
    for (const DbSynset &s : db_.synsets[p]) {
      if (!library_safe(p, s.offset)) continue;  // its head line is reported
      // Emptied for each synset, so that the error below cannot show text left by an earlier read.
      message.clear();
      Synset *syn = read_synset(p, s.offset, "");
      if (!syn) {
        err(db_.dat[p], s.line,
            "the library cannot read this synset: " + message);
        continue;
      }
      // The counts are compared first and the loops run only while same holds, so no index passes
      // the end of either list. The library's gloss carries parentheses that the parsed one lacks:
      // the gloss "a cat" must come back as "(a cat)".
      bool same = syn->fileoff == s.offset &&
                  syn->wordcount == static_cast<int>(s.words.size()) &&
                  syn->numptrs == static_cast<int>(s.ptrs.size()) &&
                  syn->numframes == static_cast<int>(s.frames.size()) &&
                  syn->defn && std::string(syn->defn) == "(" + s.gloss + ")";
      for (int i = 0; same && i < syn->wordcount; ++i)
        same = s.words[i] == syn->words[i] && s.lexids[i] == syn->lexid[i];
      for (int i = 0; same && i < syn->numptrs; ++i)
        same = syn->ptroff[i] == s.ptrs[i].target &&
               syn->pfrm[i] == s.ptrs[i].src && syn->pto[i] == s.ptrs[i].tgt &&
               syn->ptrtyp[i] == getptrtype(s.ptrs[i].sym.c_str());
      for (int i = 0; same && i < syn->numframes; ++i)
        same = syn->frmid[i] == s.frames[i].first &&
               syn->frmto[i] == s.frames[i].second;
      if (!same)
        err(db_.dat[p], s.line,
            "the library reads this synset line differently");
      free_synset(syn);
    }
  }
  // message is a local variable, so the hook must stop pointing at it before this function
  // returns.
  g_library_message = nullptr;
}

// The library must find every index line by its lemma (so the file is in
// the order bin_search needs) and read it as this checker did.
void Checker::library_index() {
  for (int p = 1; p <= 4; ++p) {
    if (!indexfps[p]) continue;
    for (const DbIndexLine &e : db_.index[p]) {
      // Such a lemma has already been reported by index_entries and is not handed to the lookup.
      if (e.lemma.size() > 255) continue;
      IndexEntry *idx = index_lookup(e.lemma.c_str(), p);
      if (!idx) {
        err(db_.idx[p], e.line,
            "the library's bin_search does not find '" + e.lemma + "'");
        continue;
      }
      // As with synsets, equal counts are established before the lists are compared item by item,
      // offsets in sense order and pointer types in line order.
      bool same = idx->numsenses == static_cast<int>(e.offsets.size()) &&
                  idx->numptruse == static_cast<int>(e.syms.size()) &&
                  idx->taggedsenses == e.tagged;
      for (int i = 0; same && i < idx->numsenses; ++i)
        same = idx->offset[i] == e.offsets[i];
      for (int i = 0; same && i < idx->numptruse; ++i)
        same = idx->ptruse[i] == getptrtype(e.syms[i].c_str());
      if (!same)
        err(db_.idx[p], e.line,
            "the library reads this index line differently");
      free_index(idx);
    }
  }
}

void Checker::run() {
  line_lengths();
  pointers();
  duplicate_pointers();
  pointer_cycles();
  satellites();
  index_entries();
  index_coverage();
  sorted_files();
  exceptions();
  sense_index();
  examples();
  cousins();
  // The checks above need only parsed data. The library handles are opened here and stay in place
  // until run returns, so the steps below must not move above this line.
  LibraryFiles files(db_, db_.release15);
  library_synsets();
  library_index();
  // Index files are absent from these calls because library_index has looked up their lemmas
  // already.
  for (int p = 1; p <= 4; ++p) library_keys(db_.exc[p], false);
  library_keys(db_.sense, false);
  library_keys(db_.cexc, false);
  if (!db_.release15) {
    library_keys(db_.sents, false);
    library_keys(db_.sentidx, false);
  }
  sense_key_round_trip();
}

int cmd_check(const Args &all) {
  Args args;
  std::string source;
  bool quiet = false;
  for (size_t i = 0; i < all.size(); ++i) {
    // --quiet and --source are taken out here; everything else goes to parse_db_args in its
    // original order.
    if (all[i] == "--quiet" || all[i] == "-q") {
      quiet = true;
    } else if (all[i] != "--source") {
      args.push_back(all[i]);
    } else if (i + 1 < all.size()) {
      source = all[++i];
    } else {
      return usage_error("check", "--source needs a value");
    }
  }
  DbArgs a;
  // A status of 0 or more ends the command with that exit code; a negative one lets the check go
  // on.
  if (int status = parse_db_args("check", args, kCheckHelp, false, a);
      status >= 0)
    return status;
  Diagnostics diag;
  // The round trip runs either way but is announced as a step only with --source, so the count
  // follows the same test.
  Steps steps("check", source.empty() ? 2 : 3, Steps::wanted(quiet));
  steps.next("reading the database");
  Database db = read_database(a.dir, a.release15, diag);
  steps.next("checking every file");
  Checker(db, diag).run();
  if (!source.empty()) steps.next("inflection round trip");
  inflection_round_trip(a.dir, source, a.release15, diag);
  steps.clear();
  diag.print();
  if (diag.failed()) {
    std::fprintf(stderr, "qxdb: %d problem%s in %s\n", diag.errors(),
                 diag.errors() == 1 ? "" : "s", a.dir.c_str());
    return 1;
  }
  return 0;
}

}  // namespace qxdb
