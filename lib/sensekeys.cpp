// Sense keys and the sense index (sense.idx): building a key from an index
// entry and a sense number, looking keys up, taking them apart, and reading
// what a key names. Also the variant-form finder GetQXStr, the index lookup
// with morphological fallback GetValidIndexPointer and the one-line synset
// formatter FmtSynset. Line format: see docs/database-format.md.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "qxassert.h"
#include "qxinternal.h"
#include "vocabulary.h"

namespace {

constexpr std::size_t kKeyBuf = 512;
constexpr std::size_t kOffsetField = 12;

// The synset-type digit of a key, or -1 when the key has no '%' followed by
// a digit: such a key names nothing, and nothing past it is read.
int key_type(const char *key) {
  if (!key) return -1;
  const char *pct = std::strchr(key, '%');
  if (!pct || pct[1] < '0' || pct[1] > '9') return -1;
  return pct[1] - '0';
}

// One sense-index line, parsed into the fixed fields of the data model.
struct SenseLine {
  char key[QX_WORDBUF];
  char offset[kOffsetField];
  int sensenum = 0;
  int count = 0;
};

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' ||
         c == '\f';
}

std::string_view next_field(std::string_view &rest) {
  while (!rest.empty() && is_space(rest.front())) rest.remove_prefix(1);
  std::size_t end = 0;
  while (end < rest.size() && !is_space(rest[end])) ++end;
  std::string_view field = rest.substr(0, end);
  rest.remove_prefix(end);
  return field;
}

bool copy_field(std::string_view field, char *out, std::size_t size) {
  if (field.empty() || field.size() >= size) return false;
  std::memcpy(out, field.data(), field.size());
  out[field.size()] = '\0';
  return true;
}

bool int_field(std::string_view field, int &out) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  auto [end, ec] =
      std::from_chars(field.data(), field.data() + field.size(), out);
  return ec == std::errc() && end == field.data() + field.size() &&
         !field.empty();
}

// A line whose key or offset does not fit its field, or that lacks a
// number, counts as absent: a cut field would name another sense.
bool parse_sense_line(std::string_view line, SenseLine &out) {
  return copy_field(next_field(line), out.key, sizeof out.key) &&
         copy_field(next_field(line), out.offset, sizeof out.offset) &&
         int_field(next_field(line), out.sensenum) &&
         int_field(next_field(line), out.count);
}

// The parsed sense-index line of a well-formed key; false when the file is
// closed, the key malformed or absent, or its line unusable.
bool find_sense_line(const char *key, SenseLine &out) {
  if (!qx::ctx().sensefp || key_type(key) < 0 || std::strlen(key) >= QX_WORDBUF)
    return false;
  const char *line = bin_search(key, qx::ctx().sensefp);
  return line && parse_sense_line(line, out);
}

// Appends to FmtSynset's text, cutting what does not fit.
void append_cut(const char *fmt, const char *arg) {
  std::size_t have = std::strlen(qx::ctx().fmt_synset);
  if (have + 1 >= sizeof qx::ctx().fmt_synset) return;
  std::snprintf(qx::ctx().fmt_synset + have, sizeof qx::ctx().fmt_synset - have,
                fmt, arg);
}

bool in_index(const char *form, FILE *fp) {
  return fp && form[0] != '\0' && bin_search(form, fp) != nullptr;
}

void remove_chars(const char *from, char *to, std::string_view drop) {
  for (; *from; ++from)
    if (drop.find(*from) == std::string_view::npos) *to++ = *from;
  *to = '\0';
}

// The head word and its id of a satellite: the first word of the synset its
// first similar-to pointer leads to. False when there is no such head.
bool attach_head(Synset *sptr) {
  for (int i = 0; i < sptr->numptrs; ++i) {
    if (sptr->ptrtyp[i] != SIMILARPTR) continue;
    Synset *head = read_synset(sptr->ppos[i], sptr->ptroff[i], "");
    if (!head) return false;
    bool ok = head->wordcount > 0;
    if (ok) {
      sptr->headword = strdup(head->words[0]);
      QX_ASSERT(sptr->headword);
      sptr->headlexid = static_cast<short>(head->lexid[0] & 0xffff);
    }
    free_synset(head);
    return ok;
  }
  return false;
}

// The 0-based number of the synset word that, lowered and without its
// marker, is the lemma; -1 when none is.
int find_word(const Synset *sptr, const char *lemma) {
  for (int i = 0; i < sptr->wordcount; ++i) {
    char buf[QX_WORDBUF];
    std::size_t len = std::strlen(sptr->words[i]);
    if (len >= sizeof buf) continue;  // longer than any lemma
    std::memcpy(buf, sptr->words[i], len + 1);
    if (std::strcmp(strtolower(buf), lemma) == 0) return i;
  }
  return -1;
}

}  // namespace

extern "C" {

char *GetQXStr(char *in, int pos) {
  if (!in) return nullptr;
  ToLowerCase(in);
  const std::size_t len = std::strlen(in);
  // A word too long for the buffers is in no index; it comes back cut.
  const std::size_t keep = len < QX_WORDBUF ? len : QX_WORDBUF - 1;
  std::memcpy(qx::ctx().qxstr_strings[0], in, keep);
  qx::ctx().qxstr_strings[0][keep] = '\0';
  if (len >= QX_WORDBUF || !std::strpbrk(in, "_-."))
    return qx::ctx().qxstr_strings[0];

  std::strcpy(qx::ctx().qxstr_strings[1], in);
  std::strcpy(qx::ctx().qxstr_strings[2], in);
  if (std::strchr(in, '_'))
    strsubst(qx::ctx().qxstr_strings[1], '_', '-');
  else if (std::strchr(in, '-'))
    strsubst(qx::ctx().qxstr_strings[2], '-', '_');
  remove_chars(in, qx::ctx().qxstr_strings[3], "_-");
  remove_chars(in, qx::ctx().qxstr_strings[4], ".");
  for (int i = 1; i < 5; ++i)
    if (std::strcmp(qx::ctx().qxstr_strings[i], qx::ctx().qxstr_strings[0]) ==
        0)
      qx::ctx().qxstr_strings[i][0] = '\0';

  const int fpos = qx::file_pos_of(pos);
  FILE *fp = fpos ? qx::ctx().indexfps[fpos] : nullptr;
  int found = 0;
  for (int i = 4; i >= 0; --i)
    if (in_index(qx::ctx().qxstr_strings[i], fp)) found = i;
  return qx::ctx().qxstr_strings[found];
}

IndexEntry *GetValidIndexPointer(char *in, int pos) {
  if (!in) return nullptr;
  if (IndexEntry *idx = getindex(in, pos)) return idx;
  for (char *base = morphstr(in, pos); base; base = morphstr(nullptr, pos)) {
    // getindex lowers its argument in place: give it a copy, not the
    // morphology's buffer that the next morphstr call may still read.
    char copy[QX_WORDBUF];
    std::size_t len = std::strlen(base);
    if (len >= sizeof copy) continue;
    std::memcpy(copy, base, len + 1);
    if (IndexEntry *idx = getindex(copy, pos)) return idx;
  }
  return nullptr;
}

char *QXSnsToStr(IndexEntry *idx, int sense) {
  if (!idx || sense < 1 || sense > idx->numsenses) return nullptr;
  const int pos = getpos(idx->pos);
  Synset *sptr = read_synset(pos, idx->offset[sense - 1], "");
  if (!sptr) return nullptr;

  const bool satellite = getsstype(sptr->pos) == SATELLITE;
  const int w = find_word(sptr, idx->wd);
  // A satellite without a readable head has no key.
  if (w < 0 || (satellite && !attach_head(sptr))) {
    free_synset(sptr);
    return nullptr;
  }
  char key[kKeyBuf];
  int n = satellite ? std::snprintf(
                          key, sizeof key, "%s%%%-1.1d:%-2.2d:%-2.2d:%s:%-2.2d",
                          idx->wd, SATELLITE, sptr->lexfile, sptr->lexid[w],
                          sptr->headword, sptr->headlexid)
                    : std::snprintf(key, sizeof key,
                                    "%s%%%-1.1d:%-2.2d:%-2.2d::", idx->wd, pos,
                                    sptr->lexfile, sptr->lexid[w]);
  free_synset(sptr);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof key) return nullptr;
  char *copy = strdup(key);
  QX_ASSERT(copy);
  return copy;
}

SenseIndex *GetSenseIndex(const char *sensekey) {
  SenseLine line;
  if (!find_sense_line(sensekey, line)) return nullptr;
  SenseIndex *snsidx =
      static_cast<SenseIndex *>(std::calloc(1, sizeof(SenseIndex)));
  QX_ASSERT(snsidx);
  snsidx->sensekey = strdup(line.key);
  QX_ASSERT(snsidx->sensekey);
  snsidx->dataoffset = std::strtol(line.offset, nullptr, 10);
  snsidx->word = strdup(GetWORD(sensekey));
  QX_ASSERT(snsidx->word);
  snsidx->sensenum = line.sensenum;
  snsidx->count = line.count;
  snsidx->next = nullptr;
  return snsidx;
}

void FreeSenseIndex(SenseIndex *idx) {
  if (!idx) return;
  std::free(idx->sensekey);
  std::free(idx->word);
  std::free(idx);
}

int GetQXSense(const char *lemma, const char *lex_sense) {
  if (!lemma || !lex_sense) return 0;
  char key[QX_WORDBUF];
  int n = std::snprintf(key, sizeof key, "%s%%%s", lemma, lex_sense);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof key) return 0;
  SenseIndex *snsidx = GetSenseIndex(key);
  if (!snsidx) return 0;
  int num = snsidx->sensenum;
  FreeSenseIndex(snsidx);
  return num;
}

long GetDataOffset(const char *sensekey) {
  if (!sensekey) return 0;
  if (!qx::ctx().sensefp) {
    qx::report(qx::ctx().msgbuf, sizeof qx::ctx().msgbuf,
               "Quorvex library error: Sense index file not open\n");
    return 0;
  }
  SenseLine line;
  if (!find_sense_line(sensekey, line)) return 0;
  return std::strtol(line.offset, nullptr, 10);
}

Synset *GetSynsetForSense(const char *sensekey) {
  long offset = GetDataOffset(sensekey);
  if (offset == 0) return nullptr;
  return read_synset(GetPOS(sensekey), offset, GetWORD(sensekey));
}

int GetPolyCount(const char *sensekey) {
  if (key_type(sensekey) < 0) return 0;
  IndexEntry *idx = index_lookup(GetWORD(sensekey), GetPOS(sensekey));
  if (!idx) return 0;
  int count = idx->polycount;
  free_index(idx);
  return count;
}

// The lemma is everything before the first '%' (the whole key when there is
// none); one too long for the buffer is no lemma, and gives "".
char *GetWORD(const char *sensekey) {
  if (!sensekey) return nullptr;
  std::string_view key(sensekey);
  std::string_view lemma = key.substr(0, key.find('%'));
  if (lemma.size() >= sizeof qx::ctx().sense_word) lemma = key.substr(0, 0);
  std::memcpy(qx::ctx().sense_word, lemma.data(), lemma.size());
  qx::ctx().sense_word[lemma.size()] = '\0';
  return qx::ctx().sense_word;
}

// 0 for a key without '%' and a digit after it.
int GetPOS(const char *sensekey) {
  int type = key_type(sensekey);
  if (type < 0) return 0;
  return type == SATELLITE ? ADJ : type;
}

char *FmtSynset(Synset *synptr, int defn) {
  qx::ctx().fmt_synset[0] = '\0';
  if (!synptr) return qx::ctx().fmt_synset;
  if (qx::ctx().fileinfoflag) {
    constexpr int kFiles = sizeof lexfiles / sizeof lexfiles[0];
    const bool known = synptr->lexfile >= 0 && synptr->lexfile < kFiles &&
                       lexfiles[synptr->lexfile];
    append_cut("<%s> ", known ? lexfiles[synptr->lexfile] : "");
  }
  append_cut("%s", "{ ");
  for (int i = 0; i < synptr->wordcount; ++i)
    append_cut(i + 1 < synptr->wordcount ? "%s, " : "%s", synptr->words[i]);
  if (defn && synptr->defn) append_cut(" (%s) ", synptr->defn);
  append_cut("%s", " }");
  return qx::ctx().fmt_synset;
}

}  // extern "C"
