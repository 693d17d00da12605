// The overview search: every sense of every spelling variant of a word,
// numbered, each with its words and gloss, under a summary line per variant
// that counts the senses and says how many come from tagged texts.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "search_text.h"

namespace {

// Room for the summary line, written later over the blanks.
constexpr std::size_t kPlaceholderWidth = 99;

void start_form(const IndexEntry *idx) {
  int form = qx::ctx().qxresults.formcount;
  if (form < 0 || form >= 5) return;
  qx::ctx().qxresults.formsenses[form] = idx->numsenses;
  qx::ctx().qxresults.formprinted[form] = 0;
}

int &form_printed() {
  thread_local int spare = 0;  // stands in when the counter names no slot
  int form = qx::ctx().qxresults.formcount;
  return form >= 0 && form < 5 ? qx::ctx().qxresults.formprinted[form] : spare;
}

void print_sense_line(Synset *s, int number) {
  std::string head(qx::tmp_format("%d. ", number));
  int saved = qx::ctx().dflag;
  qx::ctx().dflag = 1;  // the overview always shows glosses
  printsynset(head.c_str(), s, "\n", 1, 0, 0, 0);
  qx::ctx().dflag = saved;
}

std::string summary_text(int pos, const IndexEntry *idx, int printed) {
  std::string text(
      printed == 1
          ? qx::tmp_format("\nThe %s %s has 1 sense", partnames[pos], idx->wd)
          : qx::tmp_format("\nThe %s %s has %d senses", partnames[pos], idx->wd,
                           printed));
  if (idx->taggedsenses > 0)
    text +=
        qx::tmp_format(" (first %d from tagged texts)\n", idx->taggedsenses);
  else if (idx->taggedsenses == 0)
    text += " (no senses from tagged texts)\n";
  return text;
}

}  // namespace

extern "C" void QXOverview(char *word, int pos) {
  if (word == nullptr || pos < 1 || pos > NUMPARTS) return;
  std::vector<long> listed;  // synsets shown under any variant so far
  std::size_t summary_pos = qx::result_length();
  std::string placeholder(kPlaceholderWidth, ' ');
  placeholder += '\n';
  char *next = word;
  while (IndexEntry *idx = getindex(next, pos)) {
    next = nullptr;
    start_form(idx);
    printbuffer(placeholder.c_str());
    for (int s = 0; s < idx->numsenses; ++s) {
      long offset = idx->offset[s];
      if (std::find(listed.begin(), listed.end(), offset) != listed.end())
        continue;
      listed.push_back(offset);
      Synset *synset = read_synset(pos, offset, idx->wd);
      if (synset == nullptr) continue;
      print_sense_line(synset, s + 1);
      form_printed()++;
      qx::ctx().qxresults.sensesprinted++;
      free_synset(synset);
    }
    int printed = form_printed();
    if (printed > 0) {
      qx::place_summary(summary_pos, kPlaceholderWidth,
                        summary_text(pos, idx, printed));
      summary_pos = qx::result_length();
    } else {
      qx::result_truncate(summary_pos);  // drops this variant's placeholder
    }
    qx::ctx().qxresults.formcount++;
    free_index(idx);
  }
}
