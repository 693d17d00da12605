// Three text searches that trace no relation level by level: the see-also
// line of a sense, the familiarity rating of a word from its polysemy
// count, and the compound search that scans a whole index file for lemmas
// containing a word.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "qxinternal.h"
#include "search_text.h"

namespace {

constexpr const char *firstline = "          Also See-> ";
constexpr const char *otherlines = "; ";
constexpr const char *a_an[] = {"", "a noun", "a verb", "an adjective",
                                "an adverb"};
constexpr const char *freqcats[] = {
    "extremely rare", "very rare", "rare",          "uncommon",
    "common",         "familiar",  "very familiar", "extremely familiar"};

char msgbuf[QX_WORDBUF];

// The familiarity category of a polysemy count: each category doubles the
// range of the one before it.
int freq_category(int count) {
  if (count <= 0) return 0;
  if (count == 1) return 1;
  if (count == 2) return 2;
  if (count <= 4) return 3;
  if (count <= 8) return 4;
  if (count <= 16) return 5;
  if (count <= 32) return 6;
  return 7;
}

bool is_joiner(char c) { return c == '-' || c == '_'; }

// True when word occurs in lemma at its start, at its end, or between
// hyphens or underscores on both sides. Occurrences may overlap.
bool compound_contains(std::string_view lemma, std::string_view word) {
  std::size_t k = lemma.size();
  std::size_t l = word.size();
  for (std::size_t o = lemma.find(word); o != std::string_view::npos;
       o = lemma.find(word, o + 1)) {
    if (o == 0 || o == k - l) return true;
    if (is_joiner(lemma[o - 1]) && is_joiner(lemma[o + l])) return true;
  }
  return false;
}

// Reads one index line into buf (at most size - 1 bytes kept). A longer line
// is consumed to its end, so its remainder is never taken for a new line.
bool read_index_line(FILE *fp, char *buf, int size) {
  if (std::fgets(buf, size, fp) == nullptr) return false;
  std::size_t len = std::strlen(buf);
  if (len > 0 && buf[len - 1] != '\n') {
    int c;
    while ((c = std::fgetc(fp)) != EOF && c != '\n') {
    }
  }
  return true;
}

}  // namespace

extern "C" {

void printseealso(Synset *synptr) {
  if (synptr == nullptr) return;
  const char *head = firstline;
  bool written = false;
  for (int i = 0; i < synptr->numptrs; ++i) {
    if (synptr->ptrtyp[i] != ALSOSEEPTR) continue;
    if (synptr->pfrm[i] != 0 && synptr->pfrm[i] != synptr->matchword) continue;
    Synset *target = read_synset(synptr->ppos[i], synptr->ptroff[i], "");
    if (target == nullptr) continue;
    // See-also words always carry their sense numbers.
    int saved = qxsnsflag;
    qxsnsflag = 1;
    printsynset(head, target, "", 0, synptr->pto[i], 0, 0);
    qxsnsflag = saved;
    free_synset(target);
    head = otherlines;
    written = true;
  }
  if (written) printbuffer("\n");
}

void freq_word(IndexEntry *idx) {
  if (idx == nullptr) return;
  int count = idx->polycount;
  int pos = getpos(idx->pos);
  std::string_view line =
      qx::tmp_format("%s used as %s is %s (polysemy count = %d)\n", idx->wd,
                     a_an[pos], freqcats[freq_category(count)], count);
  printbuffer(line.data());
}

void qxgrep(const char *word, int pos) {
  if (word == nullptr || pos < 1 || pos > NUMPARTS) return;
  FILE *fp = indexfps[pos];
  if (fp == nullptr) {
    qx::report(msgbuf, sizeof msgbuf,
               "Quorvex library error: Can't perform compounds search "
               "because %s index file is not open\n",
               partnames[pos]);
    return;
  }
  std::rewind(fp);
  std::string sought = word;
  std::replace(sought.begin(), sought.end(), ' ', '_');
  char line[1024];
  long counted = 0;
  while (read_index_line(fp, line, sizeof line)) {
    std::string_view text = line;
    std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) continue;  // no lemma field
    if (blank < sought.size()) continue;
    std::string_view lemma = text.substr(0, blank);
    if (compound_contains(lemma, sought)) {
      line[blank] = '\0';
      std::replace(line, line + blank, '_', ' ');
      printbuffer(qx::tmp_format("%s\n", line).data());
    }
    if (counted++ % 2000 == 0) {
      interface_doevents();
      if (abortsearch) return;
    }
    if (qx::result_overflowed()) return;  // nothing more can be shown
  }
}

}  // extern "C"
