// Synset formatting for the text searches: one synset as a line of words
// with the annotations the display flags ask for, the indirect-antonym
// line, sense headers, direct antonym lists and trace indentation. Every
// line is assembled in a bounded 3072-byte buffer and appended in one piece.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "search_text.h"

namespace {

// Marker texts by the formatter's own numbering (deadjify's adj_marker).
constexpr const char *markers[] = {"", "(prenominal)", "(postnominal)",
                                   "(predicate)"};
constexpr const char *vs = " (vs. %s)";

// The marker number of the parenthesised text at the start of rest.
int marker_number(std::string_view rest) {
  if (rest.starts_with("(a)")) return 1;
  if (rest.starts_with("(ip)")) return 2;
  if (rest.starts_with("(p)")) return 3;
  return 0;
}

// A stored word without its parenthesised suffix; sets adj_marker the way
// deadjify does, without copying the word.
std::string_view strip_marker(std::string_view word) {
  qx::ctx().adj_marker = 0;
  std::size_t paren = word.find('(');
  if (paren == std::string_view::npos) return word;
  qx::ctx().adj_marker = marker_number(word.substr(paren));
  return word.substr(0, paren);
}

const char *lexfile_name(int lexfile) {
  constexpr int count = sizeof lexfiles / sizeof lexfiles[0];
  if (lexfile < 0 || lexfile >= count || lexfiles[lexfile] == nullptr)
    return "";
  return lexfiles[lexfile];
}

bool valid_word(const Synset *s, int wdnum) {
  return s != nullptr && wdnum >= 1 && wdnum <= s->wordcount &&
         s->words != nullptr && s->words[wdnum - 1] != nullptr;
}

// Appends word wdnum (1-based) of s with the lexid and sense number that
// the flags ask for: the text of one antonym or one word before its
// marker and antonyms.
void append_word_core(qx::LineBuf &line, Synset *s, int wdnum) {
  line.append(strip_marker(s->words[wdnum - 1]));
  if (qx::ctx().prlexid == 1 && s->lexid != nullptr && s->lexid[wdnum - 1] != 0)
    line.append_number(s->lexid[wdnum - 1]);
  if (qx::ctx().qxsnsflag) {
    line.append("#");
    line.append_number(getsearchsense(s, wdnum));
  }
}

// The item format with text in place of its first "%s" ("%%" gives "%").
void append_filled(qx::LineBuf &line, std::string_view format,
                   std::string_view text) {
  bool filled = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == 's' && !filled) {
        line.append(text);
        filled = true;
        ++i;
        continue;
      }
      if (format[i + 1] == '%') {
        line.append("%");
        ++i;
        continue;
      }
    }
    line.append(format.substr(i, 1));
  }
}

// The offset and file annotations that open a synset line; sets prlexid.
void append_annotations(qx::LineBuf &line, const Synset *s) {
  if (qx::ctx().offsetflag) {
    char text[32];
    std::snprintf(text, sizeof text, "{%8.8ld} ", s->fileoff);
    line.append(text);
  }
  if (qx::ctx().fileinfoflag) {
    line.append("<");
    line.append(lexfile_name(s->lexfile));
    line.append("> ");
    qx::ctx().prlexid = 1;
  } else {
    qx::ctx().prlexid = 0;
  }
}

void catword_into(qx::LineBuf &line, Synset *s, int wdnum, int adjmarker,
                  int antflag) {
  if (!valid_word(s, wdnum + 1)) return;
  append_word_core(line, s, wdnum + 1);
  if (getpos(s->pos) != ADJ) return;
  int marker = qx::ctx().adj_marker;  // append_word_core's strip_marker set it
  if (adjmarker == 1) line.append(markers[marker]);
  if (antflag == 1) line.append(printant(ADJ, s, wdnum + 1, vs, ""));
}

void append_all_words(qx::LineBuf &line, Synset *s, int adjmarker,
                      int antflag) {
  for (int i = 0; i < s->wordcount; ++i) {
    if (i > 0) line.append(", ");
    catword_into(line, s, i, adjmarker, antflag);
  }
}

// Appends tail after the body, keeping room for it: a body too long for
// the line is cut, the tail (normally the line break) stays.
void finish_line(qx::LineBuf &line, std::string_view tail) {
  line.release_tail();
  line.append(tail);
  printbuffer(line.c_str());
}

void append_definition(qx::LineBuf &line, const Synset *s, int definition) {
  if (definition != 0 && qx::ctx().dflag && s->defn != nullptr) {
    line.append(" -- ");
    line.append(s->defn);
  }
}

// One antonym item for printant: word k of t, as the flags show it.
void append_antonym(qx::LineBuf &items, std::string_view format,
                    std::string_view separator, bool first, Synset *t, int k) {
  char item[QX_WORDBUF];
  qx::LineBuf text(item, sizeof item);
  append_word_core(text, t, k);
  if (!first) items.append(separator);
  append_filled(items, format, text.view());
}

}  // namespace

extern "C" {

char *deadjify(char *word) {
  if (word == nullptr) return word;
  std::string_view kept = strip_marker(word);
  word[kept.size()] = '\0';
  return word;
}

void catword(char *buf, Synset *synptr, int wdnum, int adjmarker, int antflag) {
  if (buf == nullptr) return;
  qx::LineBuf line = qx::LineBuf::adopt(buf, QX_LINEBUF);
  catword_into(line, synptr, wdnum, adjmarker, antflag);
}

char *printant(int pos, Synset *synptr, int wdnum, const char *template_,
               const char *tail) {
  qx::LineBuf items(qx::ctx().retbuf, sizeof qx::ctx().retbuf);
  if (synptr == nullptr || template_ == nullptr) return qx::ctx().retbuf;
  std::string_view separator = tail != nullptr ? tail : "";
  bool first = true;
  for (int i = 0; i < synptr->numptrs; ++i) {
    if (synptr->ptrtyp[i] != ANTONYMPTR || synptr->pfrm[i] != wdnum) continue;
    Synset *t = read_synset(pos, synptr->ptroff[i], "");
    if (t == nullptr) continue;
    for (int j = 0; j < t->numptrs; ++j) {
      // Only the pointer that leads back to this very word of synptr.
      if (t->ptrtyp[j] != ANTONYMPTR || t->pto[j] != wdnum ||
          t->ptroff[j] != synptr->fileoff)
        continue;
      int k = t->pfrm[j] != 0 ? t->pfrm[j] : 1;
      if (!valid_word(t, k)) continue;
      append_antonym(items, template_, separator, first, t, k);
      first = false;
    }
    free_synset(t);
  }
  return qx::ctx().retbuf;
}

void printsynset(const char *head, Synset *synptr, const char *tail,
                 int definition, int wdnum, int antflag, int markerflag) {
  if (synptr == nullptr) return;
  char buf[QX_LINEBUF];
  qx::LineBuf line(buf, sizeof buf);
  std::string_view tailtext = tail != nullptr ? tail : "";
  line.reserve_tail(tailtext.size());
  if (head != nullptr) line.append(head);
  append_annotations(line, synptr);
  if (wdnum != 0)
    catword_into(line, synptr, wdnum - 1, markerflag, antflag);
  else
    append_all_words(line, synptr, markerflag, antflag);
  append_definition(line, synptr, definition);
  finish_line(line, tailtext);
}

void printantsynset(Synset *synptr, const char *tail, int /*anttype*/,
                    int definition) {
  if (synptr == nullptr) return;
  char buf[QX_LINEBUF];
  qx::LineBuf line(buf, sizeof buf);
  std::string_view tailtext = tail != nullptr ? tail : "";
  line.reserve_tail(tailtext.size());
  append_annotations(line, synptr);
  line.append("INDIRECT (VIA ");
  bool first = true;
  for (int i = 0; i < synptr->wordcount; ++i) {
    // printant overwrites retbuf with each call: use it at once.
    std::string_view ants = printant(ADJ, synptr, i + 1, "%s", ", ");
    if (ants.empty()) continue;
    if (!first) line.append(", ");
    line.append(ants);
    first = false;
  }
  line.append(") -> ");
  append_all_words(line, synptr, 0, 0);
  append_definition(line, synptr, definition);
  finish_line(line, tailtext);
}

void printsense(Synset *synptr, int sense) {
  if (synptr == nullptr) return;
  char buf[QX_WORDBUF];
  if (qx::ctx().fnflag)
    std::snprintf(buf, sizeof buf, "\nSense %d in file \"%s\"\n", sense,
                  lexfile_name(synptr->lexfile));
  else
    std::snprintf(buf, sizeof buf, "\nSense %d\n", sense);
  printbuffer(buf);
  // A host may call the traces after a search has counted all five forms;
  // the counter then names no slot and only the total advances.
  int form = qx::ctx().qxresults.formcount;
  if (form >= 0 && form < 5) qx::ctx().qxresults.formprinted[form]++;
  qx::ctx().qxresults.sensesprinted++;
}

void printsns(Synset *synptr, int sense) {
  printsense(synptr, sense);
  printsynset("", synptr, "\n", 1, 0, 1, 1);
}

void printspaces(int trace, int depth) {
  for (int i = 0; i < depth; ++i) printbuffer("    ");
  switch (trace) {
    case 1:
      printbuffer(depth != 0 ? "   " : "       ");
      break;
    case 2:
      if (depth == 0) printbuffer("    ");
      break;
    case 3:
      if (depth == 0) printbuffer("\n    ");
      break;
    default:
      break;
  }
}

}  // extern "C"
