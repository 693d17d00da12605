// Verb frames and example sentences: a verb sense shows the example
// sentences recorded for its sense key in the verb example files, or its
// sentence frames when it has none. File formats: docs/database-format.md.
#include <cstdio>
#include <string>
#include <string_view>

#include "search_text.h"

namespace {

constexpr const char *kFrameForWord = "          => ";
constexpr const char *kFrameForAll = "          *> ";
constexpr const char *kExampleHead = "          EX: ";

const char *frame_text(int frame) {
  constexpr int count = sizeof frametext / sizeof frametext[0];
  if (frame < 0 || frame >= count || frametext[frame] == nullptr) return "";
  return frametext[frame];
}

void print_frames(const Synset *s) {
  for (int i = 0; i < s->numframes; ++i) {
    const char *mark = nullptr;
    if (s->frmto[i] == s->matchword)
      mark = kFrameForWord;
    else if (s->frmto[i] == 0)
      mark = kFrameForAll;
    else
      continue;  // a frame of another word of the synset
    std::string line = mark;
    line += frame_text(s->frmid[i]);
    line += '\n';
    printbuffer(line.c_str());
  }
}

// The sentence numbers of an index line's list: the first ends at a blank,
// comma or line break, later ones at a comma or line break.
template <typename Fn>
void for_each_number(std::string_view list, Fn fn) {
  std::string_view delims = " ,\n";
  while (true) {
    std::size_t start = list.find_first_not_of(delims);
    if (start == std::string_view::npos) return;
    list.remove_prefix(start);
    std::size_t end = list.find_first_of(delims);
    fn(std::string(list.substr(0, end)));
    if (end == std::string_view::npos) return;
    list.remove_prefix(end + 1);
    delims = ",\n";
  }
}

}  // namespace

extern "C" {

void printframe(Synset *synptr, int prsynset) {
  if (synptr == nullptr) return;
  if (prsynset != 0) printsns(synptr, qx::ctx().sense + 1);
  if (findExample(synptr) == 1) return;
  print_frames(synptr);
}

int findExample(Synset *synptr) {
  if (qx::ctx().vidxfilefp == nullptr || synptr == nullptr) return 0;
  int k = synptr->matchword;
  // Without the searched word there is no key: the frames are shown.
  if (k < 1 || k > synptr->wordcount) return 0;
  const char *word = synptr->words[k - 1];
  char key[QX_WORDBUF];
  int n =
      std::snprintf(key, sizeof key, "%s%%%-1.1d:%-2.2d:%-2.2d::", word,
                    getpos(synptr->pos), synptr->lexfile, synptr->lexid[k - 1]);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof key) return 0;
  const char *found = bin_search(key, qx::ctx().vidxfilefp);
  if (found == nullptr) return 0;
  // Copy the list before getexample's lookups reuse the line buffer.
  std::string_view line = found;
  std::size_t start = static_cast<std::size_t>(n) + 1;  // past key and blank
  std::string list(start < line.size() ? line.substr(start) : "");
  for_each_number(list, [word](const std::string &number) {
    getexample(number.c_str(), word);
  });
  return 1;
}

void getexample(const char *offset, const char *word) {
  if (qx::ctx().vsentfilefp == nullptr || offset == nullptr || word == nullptr)
    return;
  const char *found = bin_search(offset, qx::ctx().vsentfilefp);
  if (found == nullptr) return;
  std::string_view line = found;
  std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) blank = line.find('\n');
  std::string_view sentence =
      blank == std::string_view::npos ? "" : line.substr(blank);
  std::string text = kExampleHead;
  while (!sentence.empty()) {
    std::size_t mark = sentence.find("%s");
    text += sentence.substr(0, mark);
    if (mark == std::string_view::npos) break;
    text += word;
    sentence.remove_prefix(mark + 2);
  }
  printbuffer(text.c_str());
}

}  // extern "C"
