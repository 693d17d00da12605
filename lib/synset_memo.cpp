// The per-search memo of parsed synsets (synset_memo.h): the records that
// read_synset parses while a top-level search runs, kept by part of speech
// and offset and handed out again as copies, with the sense numbers the
// trace found for their words.
#include "synset_memo.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "binsrch_map.h"
#include "owned.h"
#include "qxassert.h"
#include "qxinternal.h"
#include "vocabulary.h"

namespace {

// The records kept are parsed without a search word (matchword 0) and are
// never handed out: every reader gets a copy of its own, which it may
// change and frees with free_synset as a parsed record.

// Records kept per search, and the bytes they may take in all (a record of
// a long line takes a few times the line).
constexpr std::size_t kMemoMax = 4096;
constexpr std::size_t kMemoBytes = std::size_t{8} << 20;

// A copy allocated as the parse allocates its arrays (never of zero bytes,
// so that an empty array is still a valid allocation); null for null.
template <typename T>
T *copy_array(const T *from, long n) {
  if (from == nullptr) return nullptr;
  T *to = static_cast<T *>(std::calloc(n > 0 ? n : 1, sizeof(T)));
  QX_ASSERT(to);
  if (n > 0) std::memcpy(to, from, static_cast<std::size_t>(n) * sizeof(T));
  return to;
}

char *copy_string(const char *s) {
  return s == nullptr ? nullptr : copy_array(s, std::strlen(s) + 1);
}

// The 1-based last word of the record equal to word once lowered, as the
// parse finds it; 0 when none is.
int match_word(const Synset &rec, const char *word) {
  if (word == nullptr || word[0] == '\0') return 0;  // no word is empty
  int match = 0;
  std::string lowered;
  for (int i = 0; i < rec.wordcount; ++i) {
    lowered = rec.words[i];
    if (std::strcmp(strtolower(lowered.data()), word) == 0) match = i + 1;
  }
  return match;
}

// A record as the parse leaves it for word, from the memo's copy.
Synset *copy_record(const Synset &from, const char *word) {
  qx::SynsetPtr to{static_cast<Synset *>(std::calloc(1, sizeof(Synset)))};
  QX_ASSERT(to);
  to->fileoff = from.fileoff;
  to->adjtype = from.adjtype;
  to->lexfile = from.lexfile;
  to->resulttype = from.resulttype;
  to->pos = copy_string(from.pos);
  to->words = static_cast<char **>(
      std::calloc(from.wordcount > 0 ? from.wordcount : 1, sizeof(char *)));
  QX_ASSERT(to->words);
  to->wordcount = from.wordcount;
  for (int i = 0; i < from.wordcount; ++i)
    to->words[i] = copy_string(from.words[i]);
  to->qxsns = static_cast<int *>(
      std::calloc(from.wordcount > 0 ? from.wordcount : 1, sizeof(int)));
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

uint64_t memo_key(int fpos, long offset) {
  return (static_cast<uint64_t>(fpos) << 56) | static_cast<uint64_t>(offset);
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
  if (context_.synset_memo_depth++ == 0 && context_.synset_memo)
    context_.synset_memo->clear();
}

SearchMemoScope::~SearchMemoScope() {
  if (--context_.synset_memo_depth == 0 && context_.synset_memo)
    context_.synset_memo->clear();
}

namespace {

// The memo of the running search, or null when no search runs or the
// in-memory paths are off.
Context::SynsetMemo *running_memo() {
  Context &c = ctx();
  if (c.synset_memo_depth == 0 || memcache_disabled()) return nullptr;
  if (!c.synset_memo) c.synset_memo.reset(new Context::SynsetMemo);
  return c.synset_memo.get();
}

// The memo's entry of a record with the same words, part of speech and
// offset as rec (all that its sense numbers depend on), or null.
Context::SynsetMemo::Entry *entry_like(const Synset &rec) {
  Context::SynsetMemo *memo = running_memo();
  if (memo == nullptr || rec.pos == nullptr) return nullptr;
  const int pos = pos_of_letter(rec.pos[0]);
  const int fpos = qx::file_pos_of(pos);
  if (fpos == 0 || memo->files[fpos] != ctx().datafps[fpos]) return nullptr;
  const auto found = memo->records.find(memo_key(fpos, rec.fileoff));
  if (found == memo->records.end()) return nullptr;
  const Synset &kept = *found->second.record;
  if (kept.wordcount != rec.wordcount || pos_of_letter(kept.pos[0]) != pos)
    return nullptr;
  for (int i = 0; i < rec.wordcount; ++i)
    if (std::strcmp(kept.words[i], rec.words[i]) != 0) return nullptr;
  return &found->second;
}

}  // namespace

bool memo_open() { return running_memo() != nullptr; }

Synset *memo_copy(int fpos, long offset, const char *word) {
  Context::SynsetMemo *memo = running_memo();
  if (memo == nullptr || memo->files[fpos] != ctx().datafps[fpos])
    return nullptr;
  const auto found = memo->records.find(memo_key(fpos, offset));
  if (found == memo->records.end()) return nullptr;
  return copy_record(*found->second.record, word);
}

void memo_keep(int fpos, long offset, const Synset &parsed) {
  Context::SynsetMemo *memo = running_memo();
  if (memo == nullptr) return;
  if (memo->files[fpos] != ctx().datafps[fpos]) {
    // Another stream in the slot: what was kept for it is not this file's.
    std::erase_if(memo->records, [fpos](const auto &entry) {
      return static_cast<int>(entry.first >> 56) == fpos;
    });
    memo->files[fpos] = ctx().datafps[fpos];
  }
  const std::size_t bytes =
      sizeof(Synset) +
      static_cast<std::size_t>(parsed.numptrs) *
          (sizeof(long) + 4 * sizeof(int)) +
      static_cast<std::size_t>(parsed.wordcount) * (sizeof(char *) + 24) +
      (parsed.defn != nullptr ? std::strlen(parsed.defn) : 0);
  if (memo->records.size() >= kMemoMax || memo->bytes + bytes > kMemoBytes)
    return;
  memo->bytes += bytes;
  memo->records.emplace(
      memo_key(fpos, offset),
      Context::SynsetMemo::Entry{SynsetPtr{copy_record(parsed, nullptr)}});
}

bool memo_sense_numbers(Synset &rec) {
  const Context::SynsetMemo::Entry *entry = entry_like(rec);
  if (entry == nullptr || !entry->sense_numbers) return false;
  std::memcpy(rec.qxsns, entry->record->qxsns,
              static_cast<std::size_t>(rec.wordcount) * sizeof(int));
  return true;
}

void memo_keep_sense_numbers(const Synset &rec) {
  Context::SynsetMemo::Entry *entry = entry_like(rec);
  if (entry == nullptr) return;
  std::memcpy(entry->record->qxsns, rec.qxsns,
              static_cast<std::size_t>(rec.wordcount) * sizeof(int));
  entry->sense_numbers = true;
}

}  // namespace qx
