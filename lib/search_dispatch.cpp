// The text-search entry findtheinfo: chooses what each search type does,
// runs it over every spelling variant and selected sense of the word, skips
// synsets already shown, writes each variant's summary line, and ends with
// the interruption or overflow notice.
#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "search_text.h"
#include "synset_memo.h"

namespace {

// Room for a variant's summary line, written later over the blanks.
constexpr std::size_t kPlaceholderWidth = 73;

// Offsets of the synsets searched so far in this call, over all variants.
// It grows as needed, so every distinct sense is searched and shown once.

bool already_searched(long offset) {
  return std::find(qx::ctx().searched.begin(), qx::ctx().searched.end(),
                   offset) != qx::ctx().searched.end();
}

void start_form(const IndexEntry *idx) {
  int form = qx::ctx().qxresults.formcount;
  if (form < 0 || form >= 5) return;
  qx::ctx().qxresults.formsenses[form] = idx->numsenses;
  qx::ctx().qxresults.formprinted[form] = 0;
}

int forms_printed() {
  int form = qx::ctx().qxresults.formcount;
  return form >= 0 && form < 5 ? qx::ctx().qxresults.formprinted[form] : 0;
}

// Releases the entries a stopped variant loop never took from getindex.
void drain_variants(int pos) {
  while (IndexEntry *idx = getindex(nullptr, pos)) free_index(idx);
}

// Synonyms, hypernyms and similar-to: the sense is always shown, followed
// by the trace and the extra relations of its part of speech.
void synonym_style(Synset *s, int type, int pos, int depth) {
  printsns(s, qx::ctx().sense + 1);
  qx::ctx().prflag = 1;
  traceptrs(s, type, pos, depth);
  if (pos == ADJ) {
    traceptrs(s, PERTAINPTR, pos, depth);
    traceptrs(s, PARTICIPLEPTR, pos, depth);
  } else if (pos == ADV) {
    traceptrs(s, PERTAINPTR, pos, depth);
  }
  if (qx::ctx().saflag) printseealso(s);
  if (pos == VERB && qx::ctx().frflag) printframe(s, 0);
}

void search_sense(Synset *s, int type, int pos, int depth) {
  switch (type) {
    case ANTONYMPTR:
      if (pos == ADJ)
        traceadjant(s);
      else
        traceptrs(s, ANTONYMPTR, pos, depth);
      break;
    case HYPERNYMPTR:
    case SIMILARPTR:
    case SYNONYMSEARCH:
      synonym_style(s, type, pos, depth);
      break;
    case MERONYMPTR:
      traceptrs(s, MEMBERMEROPTR, pos, depth);
      traceptrs(s, SUBSTANCEMEROPTR, pos, depth);
      traceptrs(s, PARTMEROPTR, pos, depth);
      break;
    case HOLONYMPTR:
      traceptrs(s, MEMBERHOLOPTR, pos, depth);
      traceptrs(s, SUBSTANCEHOLOPTR, pos, depth);
      traceptrs(s, PARTHOLOPTR, pos, depth);
      break;
    case ALSOSEEPTR:
      printseealso(s);
      break;
    case FRAMEPTR:
      printframe(s, 1);
      break;
    case COORDSEARCH:
      tracecoords(s, HYPOPTR, pos, depth);
      break;
    case HMERONYMSEARCH:
    case HHOLONYMSEARCH:
      partsall(s, type);
      break;
    default:
      traceptrs(s, type, pos, depth);
      break;
  }
}

// The summary line of a variant, over the placeholder at summary_pos.
void write_summary(std::size_t &summary_pos, const IndexEntry *idx) {
  int printed = forms_printed();
  if (printed == 0) return;
  int total = idx->numsenses;
  std::string text;
  if (qx::ctx().qxresults.formcount > 0)
    text = "\n";  // a later variant's blank line
  if (printed == 1 && total == 1)
    text += qx::tmp_format("\n1 sense of %s", idx->wd);
  else if (printed == total)
    text += qx::tmp_format("\n%d senses of %s", printed, idx->wd);
  else
    text += qx::tmp_format("\n%d of %d senses of %s", printed, total, idx->wd);
  qx::place_summary(summary_pos, kPlaceholderWidth, text);
  summary_pos = qx::result_length();
}

// Searches the selected senses of one variant. The loop ends early after
// the one sense asked for, or when the search is interrupted or full.
void search_variant(IndexEntry *idx, int type, int pos, int depth,
                    int whichsense) {
  for (qx::ctx().sense = 0; qx::ctx().sense < idx->numsenses;
       ++qx::ctx().sense) {
    if (whichsense != 0 && whichsense != qx::ctx().sense + 1) continue;
    qx::ctx().prflag = 0;
    long offset = idx->offset[qx::ctx().sense];
    if (already_searched(offset)) continue;
    qx::ctx().searched.push_back(offset);
    if (Synset *s = read_synset(pos, offset, idx->wd)) {
      search_sense(s, type, pos, depth);
      free_synset(s);
    }
    interface_doevents();
    if (whichsense == qx::ctx().sense + 1 || qx::ctx().abortsearch ||
        qx::result_overflowed())
      break;
  }
}

void sense_loop(char *word, int type, int pos, int whichsense) {
  int depth = 0;
  if (type < 0) {
    type = type == INT_MIN ? INT_MAX : -type;
    depth = 1;
  }
  std::string placeholder(kPlaceholderWidth, ' ');
  placeholder += '\n';
  std::size_t summary_pos = qx::result_length();
  char *next = word;
  while (IndexEntry *idx = getindex(next, pos)) {
    next = nullptr;
    start_form(idx);
    if (whichsense == 0) printbuffer(placeholder.c_str());
    search_variant(idx, type, pos, depth, whichsense);
    if (whichsense == 0) write_summary(summary_pos, idx);
    free_index(idx);
    interface_doevents();
    if (qx::result_overflowed() || qx::ctx().abortsearch) {
      drain_variants(pos);
      return;
    }
    qx::ctx().qxresults.formcount++;
  }
}

// One line per variant that needs no sense loop (familiarity, groups).
template <typename Fn>
void for_each_variant(char *word, int pos, Fn fn) {
  char *next = word;
  while (IndexEntry *idx = getindex(next, pos)) {
    next = nullptr;
    start_form(idx);
    fn(idx);
    free_index(idx);
    qx::ctx().qxresults.formcount++;
  }
}

void concord_message(const char *word) {
  std::string text = "Sentences containing ";
  text += word;
  text += " will be displayed in the Pelisar window.";
  qx::result_replace(text);
}

void dispatch(char *word, int pos, int type, int whichsense) {
  if (type == CONCORDSEARCH) {
    concord_message(word);
    return;
  }
  // Every other search reads an index file of pos.
  if (pos < 1 || pos > NUMPARTS) return;
  switch (type) {
    case VERBGROUPPTR:
    case RELATIVESSEARCH:
      for_each_variant(word, pos,
                       [pos](IndexEntry *idx) { relatives(idx, pos); });
      break;
    case FREQSEARCH:
      for_each_variant(word, pos, [](IndexEntry *idx) { freq_word(idx); });
      break;
    case GREPSEARCH:
      qxgrep(word, pos);
      break;
    case OVERVIEWSEARCH:
      QXOverview(word, pos);
      break;
    default:
      sense_loop(word, type, pos, whichsense);
      break;
  }
}

}  // namespace

extern "C" char *findtheinfo(char *searchstr, int pos, int ptr_type,
                             int whichsense) {
  const qx::SearchMemoScope memo;  // repeated synset reads parsed once
  qx::result_reset();
  qx::ctx().qxresults.sensesprinted = 0;
  qx::ctx().qxresults.formcount = 0;
  qx::ctx().qxresults.textresult = qx::result_text();
  qx::ctx().qxresults.synsetresult = nullptr;
  qx::ctx().abortsearch = 0;
  qx::ctx().searched.clear();

  // A null word would continue the previous lookup's variants: nothing found.
  if (searchstr != nullptr) dispatch(searchstr, pos, ptr_type, whichsense);

  interface_doevents();
  if (qx::ctx().abortsearch)
    printbuffer("\nSearch Interrupted...\n");
  else if (qx::result_overflowed())
    qx::result_replace("Search too large.  Narrow search and try again...\n");
  qx::result_underscores_to_blanks();
  return qx::result_text();
}
