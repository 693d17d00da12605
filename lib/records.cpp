// Lexical records: index entries read from the index files (index_lookup and
// the spelling-variant iterator getindex) and synset records read from the
// data files (read_synset, parse_synset), with the functions that free them.
// Line formats: see docs/database-format.md. Every malformed line gives null;
// no line is ever read past its end or mistaken for the next one.
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "binsrch_map.h"
#include "numbers.h"
#include "owned.h"
#include "qxassert.h"
#include "qxinternal.h"
#include "sense_number.h"
#include "synset_memo.h"
#include "vocabulary.h"

namespace {

constexpr std::size_t kGlossMax = QX_LINEBUF - 2;  // gloss chars kept

// Splits a line into blank- and newline-separated tokens without touching
// it. Every read is bounded by the view, so a short line simply runs out.
class Tokens {
 public:
  explicit Tokens(std::string_view line) : rest_(line) {}

  // The next token, or an empty view when the line has no more.
  std::string_view next() {
    skip_separators();
    std::size_t end = 0;
    while (end < rest_.size() && !is_separator(rest_[end])) ++end;
    std::string_view tok = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return tok;
  }

  // Whether the line still holds at least n tokens; a count that
  // announces more is malformed. Counts no further than n.
  bool holds(long n) const {
    bool in_token = false;
    for (char c : rest_) {
      if (n <= 0) return true;
      if (is_separator(c)) {
        in_token = false;
      } else if (!in_token) {
        in_token = true;
        --n;
      }
    }
    return n <= 0;
  }

 private:
  static bool is_separator(char c) { return c == ' ' || c == '\n'; }
  void skip_separators() {
    while (!rest_.empty() && is_separator(rest_.front()))
      rest_.remove_prefix(1);
  }
  std::string_view rest_;
};

using qx::parse_number;

int parse_int(std::string_view tok, int base = 10) {
  return static_cast<int>(parse_number(tok, base, INT_MAX));
}

// Reads a count and checks that the line still holds per_item tokens for
// each of them; -1 when it does not.
int parse_count(Tokens &toks, int per_item) {
  int n = parse_int(toks.next());
  if (n < 0 || !toks.holds(static_cast<long>(n) * per_item)) return -1;
  return n;
}

char *copy_token(std::string_view tok) {
  char *s = static_cast<char *>(std::malloc(tok.size() + 1));
  if (s) {
    std::memcpy(s, tok.data(), tok.size());
    s[tok.size()] = '\0';
  }
  return s;
}

// calloc that never asks for zero bytes, so an empty array is still a
// valid allocation and its failure means what the assertion says.
template <typename T>
T *alloc_array(long n) {
  return static_cast<T *>(std::calloc(n > 0 ? n : 1, sizeof(T)));
}

// The file slot of a part of speech (satellites live in the adjective
// files); 0 for anything that names no file.
int file_pos(int pos) {
  if (pos == SATELLITE) return ADJ;
  return pos >= NOUN && pos <= ADV ? pos : 0;
}

// Builds the entry from the index line; null when the line is malformed.
IndexEntry *parse_index_line(std::string_view line) {
  Tokens toks(line);
  IndexEntry *idx =
      static_cast<IndexEntry *>(std::calloc(1, sizeof(IndexEntry)));
  QX_ASSERT(idx);
  struct Release {  // frees the partial entry unless it is handed out
    IndexEntry *p;
    ~Release() {
      if (p) free_index(p);
    }
  } guard{idx};

  std::string_view wd = toks.next(), pos = toks.next();
  if (pos.empty()) return nullptr;
  idx->wd = copy_token(wd);
  QX_ASSERT(idx->wd);
  idx->pos = copy_token(pos);
  QX_ASSERT(idx->pos);

  if ((idx->polycount = parse_int(toks.next())) < 0) return nullptr;
  int nptr = parse_count(toks, 1);
  if (nptr < 0) return nullptr;
  if (nptr > 0) {
    idx->ptruse = alloc_array<int>(nptr);
    QX_ASSERT(idx->ptruse);
    idx->numptruse = nptr;
    for (int i = 0; i < nptr; ++i) {
      std::string symbol(toks.next());
      idx->ptruse[i] = getptrtype(symbol.c_str());
    }
  }

  bool tagged = std::strcmp(qx::ctx().qxrelease, "1.6") == 0;
  int nsenses = parse_int(toks.next());
  if (nsenses < 0) return nullptr;
  idx->taggedsenses = -1;
  if (tagged && (idx->taggedsenses = parse_int(toks.next())) < 0)
    return nullptr;
  if (!toks.holds(nsenses)) return nullptr;
  idx->offset = alloc_array<long>(nsenses);
  QX_ASSERT(idx->offset);
  idx->numsenses = nsenses;
  for (int i = 0; i < nsenses; ++i)
    if ((idx->offset[i] = parse_number(toks.next(), 10)) < 0) return nullptr;

  guard.p = nullptr;
  return idx;
}

// The 1-based place of offset among the sense offsets of an index line, as
// a search of parse_index_line's entry finds it: 0 when the offset is not
// there, -1 when the line is malformed (parse_index_line gives null; it is
// checked in full, as there). Nothing is allocated.
int sense_number_in_line(std::string_view line, long offset) {
  Tokens toks(line);
  toks.next();  // the word
  if (toks.next().empty()) return -1;
  if (parse_int(toks.next()) < 0) return -1;
  // Running out of tokens on the way is what parse_index_line's counts
  // check for beforehand: its symbol and offset readings have no effect
  // but the entry.
  const int nptr = parse_int(toks.next());
  if (nptr < 0) return -1;
  for (int i = 0; i < nptr; ++i)
    if (toks.next().empty()) return -1;  // pointer symbols
  const bool tagged = std::strcmp(qx::ctx().qxrelease, "1.6") == 0;
  const int nsenses = parse_int(toks.next());
  if (nsenses < 0) return -1;
  if (tagged && parse_int(toks.next()) < 0) return -1;
  int found = 0;
  for (int i = 0; i < nsenses; ++i) {
    const long at = parse_number(toks.next(), 10);
    if (at < 0) return -1;
    if (found == 0 && at == offset) found = i + 1;
  }
  return found;
}

// The line of word in the index of pos, as index_lookup reads it: through
// the index's key table when it has one (exactly the lines bin_search
// finds, and the found line left where bin_search leaves it), else by
// bin_search; null when there is none, with index_lookup's messages.
const char *find_index_line(const char *word, int pos) {
  const int fpos = file_pos(pos);
  if (!word || (fpos == 0 && pos != 0)) return nullptr;
  // Part of speech 0 has no index file: its handle slot stays null, so it
  // is reported like any index file that is not open.
  if (!qx::ctx().indexfps[fpos]) {
    qx::report(qx::ctx().msgbuf, sizeof qx::ctx().msgbuf,
               "Quorvex library error: %s indexfile not open\n",
               partnames[fpos]);
    return nullptr;
  }
  std::size_t len = std::strlen(word);
  // The empty key is that of header lines; overlong words are in no index.
  if (len == 0 || len >= QX_WORDBUF) return nullptr;
  std::string_view mapped;
  switch (qx::mapped_line_by_key(qx::ctx().indexfps[fpos],
                                 std::string_view(word, len), mapped)) {
    case 0:
      return nullptr;
    case 1:
      std::memcpy(qx::ctx().bin_line, mapped.data(), mapped.size());
      qx::ctx().bin_line[mapped.size()] = '\0';
      return qx::ctx().bin_line;
    default:
      return bin_search(word, qx::ctx().indexfps[fpos]);
  }
}

// Iterator state of getindex: the entries of the variants not yet handed
// out, and the slot to examine next.
constexpr int kVariants = 5;

void release_variant_slots() {
  for (IndexEntry *&slot : qx::ctx().variant_slots) {
    if (slot) free_index(slot);
    slot = nullptr;
  }
}

// The five spelling variants of a lowered word, in lookup order.
void build_variants(const std::string &word, std::string (&out)[kVariants]) {
  out[0] = word;
  out[1] = out[2] = word;
  for (char &c : out[1])
    if (c == '_') c = '-';
  for (char &c : out[2])
    if (c == '-') c = '_';
  out[3].clear();
  out[4].clear();
  for (char c : word) {
    if (c != '_' && c != '-') out[3] += c;
    if (c != '.') out[4] += c;
  }
}

void start_variants(char *word, int pos) {
  qx::ctx().next_slot = 0;
  release_variant_slots();
  strtolower(word);
  if (std::strlen(word) >= QX_WORDBUF) return;  // too long: found nowhere
  std::string variants[kVariants];
  build_variants(word, variants);
  qx::ctx().variant_slots[0] = index_lookup(variants[0].c_str(), pos);
  for (int v = 1; v < kVariants; ++v)
    if (variants[v] != variants[0])
      qx::ctx().variant_slots[v] = index_lookup(variants[v].c_str(), pos);
}

// Reads one line of fp into dataline. Returns its length, or -1 at end of
// file and -2 for a line that does not fit with its terminator (the rest of
// it is consumed, so the file is left at the start of the next line).
long read_data_line(FILE *fp) {
  long len = 0;
  bool overlong = false;
  int c;
  while ((c = std::getc(fp)) != EOF) {
    if (len < QX_DATALINE - 1)
      qx::ctx().dataline[len++] = static_cast<char>(c);
    else
      overlong = true;
    if (c == '\n') break;
  }
  qx::ctx().dataline[len] = '\0';
  if (len == 0 && c == EOF) return -1;
  return overlong ? -2 : len;
}

// The line of the mapped data file at offset into dataline, as
// read_data_line would leave it; false where read_data_line gives -1 or -2
// (nothing at offset, or a line that does not fit).
bool copy_data_line(std::string_view file, long offset) {
  const auto at = static_cast<std::size_t>(offset);
  if (at >= file.size()) return false;
  std::string_view line = file.substr(at);
  const std::size_t nl = line.find('\n');
  if (nl != std::string_view::npos) line = line.substr(0, nl + 1);
  if (line.size() > QX_DATALINE - 1) return false;
  std::memcpy(qx::ctx().dataline, line.data(), line.size());
  qx::ctx().dataline[line.size()] = '\0';
  return true;
}

Synset *synset_from_line(long where, int pos, const char *word);

// Reads the words of a synset line; false when the line is malformed.
bool parse_words(Tokens &toks, Synset *synptr, const char *word) {
  int n = static_cast<int>(parse_number(toks.next(), 16, INT_MAX));
  if (n < 1 || !toks.holds(2L * n)) return false;
  synptr->words = alloc_array<char *>(n);
  QX_ASSERT(synptr->words);
  synptr->qxsns = alloc_array<int>(n);
  QX_ASSERT(synptr->qxsns);
  synptr->lexid = alloc_array<int>(n);
  QX_ASSERT(synptr->lexid);
  synptr->wordcount = n;
  for (int i = 0; i < n; ++i) {
    std::string_view tok = toks.next();
    synptr->words[i] = copy_token(tok);
    QX_ASSERT(synptr->words[i]);
    if (word) {
      std::string lowered(tok);
      if (std::strcmp(strtolower(lowered.data()), word) == 0)
        synptr->matchword = i + 1;
    }
    if ((synptr->lexid[i] = parse_int(toks.next(), 16)) < 0) return false;
  }
  return true;
}

// The source and target word numbers of a pointer: four hex digits.
bool parse_word_numbers(std::string_view tok, int &from, int &to) {
  if (tok.size() != 4) return false;
  from = parse_int(tok.substr(0, 2), 16);
  to = parse_int(tok.substr(2, 2), 16);
  return from >= 0 && to >= 0;
}

bool parse_pointers(Tokens &toks, Synset *synptr, int pos) {
  int n = parse_count(toks, 4);
  if (n < 0) return false;
  if (n == 0) return true;
  synptr->ptrtyp = alloc_array<int>(n);
  QX_ASSERT(synptr->ptrtyp);
  synptr->ptroff = alloc_array<long>(n);
  QX_ASSERT(synptr->ptroff);
  synptr->ppos = alloc_array<int>(n);
  QX_ASSERT(synptr->ppos);
  synptr->pto = alloc_array<int>(n);
  QX_ASSERT(synptr->pto);
  synptr->pfrm = alloc_array<int>(n);
  QX_ASSERT(synptr->pfrm);
  synptr->numptrs = n;
  bool pertainym = false;
  for (int i = 0; i < n; ++i) {
    std::string symbol(toks.next());
    synptr->ptrtyp[i] = getptrtype(symbol.c_str());
    if (pos == ADJ && synptr->adjtype == 0) {
      if (synptr->ptrtyp[i] == ANTONYMPTR) synptr->adjtype = 1;
      if (synptr->ptrtyp[i] == PERTAINPTR) pertainym = true;
    }
    if ((synptr->ptroff[i] = parse_number(toks.next(), 10)) < 0) return false;
    std::string letter(toks.next());
    synptr->ppos[i] = getpos(letter.c_str());
    if (!parse_word_numbers(toks.next(), synptr->pfrm[i], synptr->pto[i]))
      return false;
  }
  if (pos == ADJ && synptr->adjtype == 0 && pertainym) synptr->adjtype = 3;
  return true;
}

bool parse_frames(Tokens &toks, Synset *synptr) {
  int n = parse_count(toks, 3);
  if (n < 0) return false;
  synptr->frmid = alloc_array<int>(n);
  QX_ASSERT(synptr->frmid);
  synptr->frmto = alloc_array<int>(n);
  QX_ASSERT(synptr->frmto);
  synptr->numframes = n;
  for (int f = 0; f < n; ++f) {
    toks.next();  // the frame marker
    synptr->frmid[f] = parse_int(toks.next());
    synptr->frmto[f] = parse_int(toks.next());
    // A frame number indexes frametext; anything beyond it is malformed.
    if (synptr->frmid[f] < 0 || synptr->frmid[f] >= 40 || synptr->frmto[f] < 0)
      return false;
  }
  return true;
}

// Joins the gloss tokens with single blanks and encloses them in
// parentheses; a gloss beyond the buffer is cut, never overrun.
char *join_gloss(Tokens &toks) {
  std::string gloss;
  for (std::string_view tok = toks.next(); !tok.empty(); tok = toks.next()) {
    if (!gloss.empty()) gloss += ' ';
    gloss.append(tok);
    if (gloss.size() >= kGlossMax) break;
  }
  if (gloss.size() > kGlossMax) gloss.resize(kGlossMax);
  return copy_token("(" + gloss + ")");
}

bool parse_fields(std::string_view line, long where, Synset *synptr, int pos,
                  const char *word) {
  Tokens toks(line);
  synptr->fileoff = parse_number(toks.next(), 10);
  if (synptr->fileoff != where) {
    qx::report(qx::ctx().msgbuf, sizeof qx::ctx().msgbuf,
               "Quorvex library error: no synset at location %ld\n", where);
    return false;
  }
  synptr->lexfile = parse_int(toks.next());
  // The file number indexes lexfiles (45 names).
  if (synptr->lexfile < 0 || synptr->lexfile >= 45) return false;
  std::string_view type = toks.next();
  if (type.empty()) return false;
  synptr->pos = copy_token(type);
  QX_ASSERT(synptr->pos);
  if (getsstype(synptr->pos) == SATELLITE) synptr->adjtype = 2;

  if (!parse_words(toks, synptr, word)) return false;
  if (!parse_pointers(toks, synptr, pos)) return false;
  if (pos == VERB && !parse_frames(toks, synptr)) return false;

  if (toks.next().empty()) return true;  // no separator: no gloss
  synptr->defn = join_gloss(toks);
  QX_ASSERT(synptr->defn);
  return true;
}

// ---- The per-search synset memo ---------------------------------------
// The records kept are parsed without a search word (matchword 0) and are
// never handed out: every reader gets a copy of its own, which it may
// change and frees with free_synset as a parsed record.

// Records kept per search, and the bytes they may take in all (a record of
// a long line takes a few times the line).
constexpr std::size_t kMemoMax = 4096;
constexpr std::size_t kMemoBytes = std::size_t{8} << 20;

template <typename T>
T *copy_array(const T *from, long n) {
  if (from == nullptr) return nullptr;
  T *to = alloc_array<T>(n);
  QX_ASSERT(to);
  if (n > 0) std::memcpy(to, from, static_cast<std::size_t>(n) * sizeof(T));
  return to;
}

char *copy_string(const char *s) {
  if (s == nullptr) return nullptr;
  char *copy = copy_token(s);
  QX_ASSERT(copy);
  return copy;
}

// The 1-based last word of the record equal to word once lowered, as
// parse_words finds it; 0 when none is.
int match_word(const Synset &rec, const char *word) {
  if (word == nullptr || word[0] == '\0') return 0;  // no token is empty
  int match = 0;
  std::string lowered;
  for (int i = 0; i < rec.wordcount; ++i) {
    lowered = rec.words[i];
    if (std::strcmp(strtolower(lowered.data()), word) == 0) match = i + 1;
  }
  return match;
}

// A record as parse_fields leaves it for word, from the memo's copy.
Synset *copy_record(const Synset &from, const char *word) {
  qx::SynsetPtr to{static_cast<Synset *>(std::calloc(1, sizeof(Synset)))};
  QX_ASSERT(to);
  to->fileoff = from.fileoff;
  to->adjtype = from.adjtype;
  to->lexfile = from.lexfile;
  to->resulttype = from.resulttype;
  to->pos = copy_string(from.pos);
  to->words = alloc_array<char *>(from.wordcount);
  QX_ASSERT(to->words);
  to->wordcount = from.wordcount;
  for (int i = 0; i < from.wordcount; ++i)
    to->words[i] = copy_string(from.words[i]);
  to->qxsns = alloc_array<int>(from.wordcount);
  QX_ASSERT(to->qxsns);
  to->lexid = copy_array(from.lexid, from.wordcount);
  to->matchword = match_word(from, word);
  to->ptrtyp = copy_array(from.ptrtyp, from.numptrs);
  to->ptroff = copy_array(from.ptroff, from.numptrs);
  to->ppos = copy_array(from.ppos, from.numptrs);
  to->pto = copy_array(from.pto, from.numptrs);
  to->pfrm = copy_array(from.pfrm, from.numptrs);
  to->numptrs = from.numptrs;
  to->frmid = copy_array(from.frmid, from.numframes);
  to->frmto = copy_array(from.frmto, from.numframes);
  to->numframes = from.numframes;
  to->defn = copy_string(from.defn);
  return to.release();
}

}  // namespace

namespace qx {

struct Context::SynsetMemo {
  struct Entry {
    SynsetPtr record;
    bool sense_numbers = false;  // record->qxsns holds getsearchsense's
  };
  // The data file each part of speech's records came from: a record is
  // served only while the same stream is open in its slot.
  FILE *files[NUMPARTS + 1] = {};
  std::unordered_map<uint64_t, Entry> records;
  std::size_t bytes = 0;  // what the records take, roughly

  void clear() {
    records.clear();
    bytes = 0;
  }
};

void Context::SynsetMemoDeleter::operator()(SynsetMemo *memo) const {
  delete memo;
}

SearchMemoScope::SearchMemoScope() : context_(ctx()) {
  if (context_.synset_memo_depth++ == 0) {
    if (context_.synset_memo) context_.synset_memo->clear();
  }
}

SearchMemoScope::~SearchMemoScope() {
  if (--context_.synset_memo_depth == 0 && context_.synset_memo)
    context_.synset_memo->clear();
}

}  // namespace qx

namespace {

// The memo of the running search, or null when no search runs or the
// in-memory paths are off.
qx::Context::SynsetMemo *open_memo() {
  qx::Context &c = qx::ctx();
  if (c.synset_memo_depth == 0 || qx::memcache_disabled()) return nullptr;
  if (!c.synset_memo) c.synset_memo.reset(new qx::Context::SynsetMemo);
  return c.synset_memo.get();
}

uint64_t memo_key(int fpos, long offset) {
  return (static_cast<uint64_t>(fpos) << 56) | static_cast<uint64_t>(offset);
}

// A copy of the record kept for the synset, or null when none is.
Synset *memo_lookup(qx::Context::SynsetMemo &memo, int fpos, long offset,
                    const char *word) {
  if (memo.files[fpos] != qx::ctx().datafps[fpos]) return nullptr;
  const auto found = memo.records.find(memo_key(fpos, offset));
  if (found == memo.records.end()) return nullptr;
  return copy_record(*found->second.record, word);
}

// Keeps a copy of a record just parsed for the rest of the search.
void memo_keep(qx::Context::SynsetMemo &memo, int fpos, long offset,
               const Synset &parsed) {
  if (memo.files[fpos] != qx::ctx().datafps[fpos]) {
    // Another stream in the slot: what was kept for it is not this file's.
    std::erase_if(memo.records, [fpos](const auto &entry) {
      return static_cast<int>(entry.first >> 56) == fpos;
    });
    memo.files[fpos] = qx::ctx().datafps[fpos];
  }
  const std::size_t bytes =
      sizeof(Synset) +
      static_cast<std::size_t>(parsed.numptrs) *
          (sizeof(long) + 4 * sizeof(int)) +
      static_cast<std::size_t>(parsed.wordcount) * (sizeof(char *) + 24) +
      (parsed.defn != nullptr ? std::strlen(parsed.defn) : 0);
  if (memo.records.size() >= kMemoMax || memo.bytes + bytes > kMemoBytes)
    return;
  memo.bytes += bytes;
  memo.records.emplace(memo_key(fpos, offset),
                       qx::Context::SynsetMemo::Entry{
                           qx::SynsetPtr{copy_record(parsed, nullptr)}});
}

// The memo's entry of a record with the same words, part of speech and
// offset as rec (all that its sense numbers depend on), or null.
qx::Context::SynsetMemo::Entry *memo_entry(const Synset &rec) {
  qx::Context::SynsetMemo *memo = open_memo();
  if (memo == nullptr || rec.pos == nullptr) return nullptr;
  const int pos = qx::pos_of_letter(rec.pos[0]);
  const int fpos = file_pos(pos);
  if (fpos == 0 || memo->files[fpos] != qx::ctx().datafps[fpos]) return nullptr;
  const auto found = memo->records.find(memo_key(fpos, rec.fileoff));
  if (found == memo->records.end()) return nullptr;
  const Synset &kept = *found->second.record;
  if (kept.wordcount != rec.wordcount || qx::pos_of_letter(kept.pos[0]) != pos)
    return nullptr;
  for (int i = 0; i < rec.wordcount; ++i)
    if (std::strcmp(kept.words[i], rec.words[i]) != 0) return nullptr;
  return &found->second;
}

Synset *read_synset_line(int fpos, long offset, const char *word);

}  // namespace

namespace qx {

bool memo_sense_numbers(Synset &rec) {
  const Context::SynsetMemo::Entry *entry = memo_entry(rec);
  if (entry == nullptr || !entry->sense_numbers) return false;
  std::memcpy(rec.qxsns, entry->record->qxsns,
              static_cast<std::size_t>(rec.wordcount) * sizeof(int));
  return true;
}

void memo_keep_sense_numbers(const Synset &rec) {
  Context::SynsetMemo::Entry *entry = memo_entry(rec);
  if (entry == nullptr) return;
  std::memcpy(entry->record->qxsns, rec.qxsns,
              static_cast<std::size_t>(rec.wordcount) * sizeof(int));
  entry->sense_numbers = true;
}

}  // namespace qx

namespace {}  // namespace

extern "C" {

IndexEntry *index_lookup(const char *word, int pos) {
  const char *line = find_index_line(word, pos);
  return line ? parse_index_line(line) : nullptr;
}

}  // extern "C"

namespace qx {

int index_sense_number(const char *word, int pos, long offset) {
  const char *line = find_index_line(word, pos);
  return line ? sense_number_in_line(line, offset) : -1;
}

}  // namespace qx

extern "C" {

IndexEntry *getindex(char *word, int pos) {
  if (word) start_variants(word, pos);
  for (; qx::ctx().next_slot < kVariants; ++qx::ctx().next_slot) {
    if (IndexEntry *idx = qx::ctx().variant_slots[qx::ctx().next_slot]) {
      qx::ctx().variant_slots[qx::ctx().next_slot++] =
          nullptr;  // the caller owns it now
      return idx;
    }
  }
  return nullptr;
}

void free_index(IndexEntry *idx) {
  QX_ASSERT(idx);
  std::free(idx->wd);
  std::free(idx->pos);
  std::free(idx->ptruse);
  std::free(idx->offset);
  std::free(idx);
}

Synset *read_synset(int pos, long offset, const char *word) {
  int fpos = file_pos(pos);
  if (fpos == 0) return nullptr;
  if (!qx::ctx().datafps[fpos]) {
    qx::report(qx::ctx().msgbuf, sizeof qx::ctx().msgbuf,
               "Quorvex library error: %s datafile not open\n",
               partnames[fpos]);
    return nullptr;
  }
  if (offset < 0) return nullptr;
  qx::Context::SynsetMemo *memo = open_memo();
  if (memo == nullptr) return read_synset_line(fpos, offset, word);
  if (Synset *copy = memo_lookup(*memo, fpos, offset, word)) return copy;
  Synset *parsed = read_synset_line(fpos, offset, word);
  if (parsed != nullptr) memo_keep(*memo, fpos, offset, *parsed);
  return parsed;
}

Synset *parse_synset(FILE *fp, int pos, const char *word) {
  if (!fp) return nullptr;
  long where = std::ftell(fp);
  long len = read_data_line(fp);
  if (len < 0) return nullptr;  // end of file, or a line beyond the buffer
  return synset_from_line(where, pos, word);
}

}  // extern "C"

namespace {

// The record of the data file's line at offset, read and parsed.
Synset *read_synset_line(int fpos, long offset, const char *word) {
  FILE *fp = qx::ctx().datafps[fpos];
  // Through the map when the stream has one: the line is taken from it as
  // the stdio reading would take it, without a seek or a read.
  if (const std::string_view file = qx::mapped_contents(fp); !file.empty()) {
    if (!copy_data_line(file, offset)) return nullptr;
    return synset_from_line(offset, fpos, word);
  }
  if (std::fseek(fp, offset, SEEK_SET) != 0) return nullptr;
  return parse_synset(fp, fpos, word);
}

Synset *synset_from_line(long where, int pos, const char *word) {
  // Owned until parsed: an engine session's fatal condition (a part of
  // speech letter no file has) throws out of the parse.
  qx::SynsetPtr synptr{static_cast<Synset *>(std::calloc(1, sizeof(Synset)))};
  QX_ASSERT(synptr);
  synptr->resulttype = -1;
  // A NUL byte ends the line's text, as it would for any C string reader.
  std::string_view line(qx::ctx().dataline, std::strlen(qx::ctx().dataline));
  if (!parse_fields(line, where, synptr.get(), file_pos(pos), word))
    return nullptr;
  return synptr.release();
}

}  // namespace

extern "C" {

void free_synset(Synset *synptr) {
  if (!synptr) return;
  std::free(synptr->pos);
  if (synptr->words)
    for (int i = 0; i < synptr->wordcount; ++i) std::free(synptr->words[i]);
  std::free(synptr->words);
  std::free(synptr->qxsns);
  std::free(synptr->lexid);
  std::free(synptr->ptrtyp);
  std::free(synptr->ptroff);
  std::free(synptr->ppos);
  std::free(synptr->pto);
  std::free(synptr->pfrm);
  std::free(synptr->frmid);
  std::free(synptr->frmto);
  std::free(synptr->defn);
  std::free(synptr->headword);
  free_syns(synptr->targets);
  std::free(synptr);
}

void free_syns(Synset *synptr) {
  while (synptr) {
    Synset *next = synptr->nextsyn;
    free_synset(synptr);
    synptr = next;
  }
}

}  // extern "C"
