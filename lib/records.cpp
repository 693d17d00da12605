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
  const int fpos = qx::file_pos_of(pos);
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

Synset *read_synset_line(int fpos, long offset, const char *word);

}  // namespace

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
  int fpos = qx::file_pos_of(pos);
  if (fpos == 0) return nullptr;
  if (!qx::ctx().datafps[fpos]) {
    qx::report(qx::ctx().msgbuf, sizeof qx::ctx().msgbuf,
               "Quorvex library error: %s datafile not open\n",
               partnames[fpos]);
    return nullptr;
  }
  if (offset < 0) return nullptr;
  if (!qx::memo_open()) return read_synset_line(fpos, offset, word);
  if (Synset *copy = qx::memo_copy(fpos, offset, word)) return copy;
  Synset *parsed = read_synset_line(fpos, offset, word);
  if (parsed != nullptr) qx::memo_keep(fpos, offset, *parsed);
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
  if (!parse_fields(line, where, synptr.get(), qx::file_pos_of(pos), word))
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
