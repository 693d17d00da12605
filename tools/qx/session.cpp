// Helpers shared by the text and JSON outputs of qx: search selection,
// index entries of a form, sense keys of senses and senses of keys.
#include "session.h"

#include <algorithm>
#include <cstdlib>

#include "interrupt.h"

namespace qxtool {

// Turns options, word forms and typed sense keys into what the library calls need and hands back
// owned results. For a word, senses_in_range first prunes the caller's forms against --sense; the
// remaining ones are expanded into index entries, sense numbers and keys. A typed key goes through
// the sense index instead. Session carries the interrupt and refusal state between these steps.
std::vector<int> Session::word_searches() const {
  if (opts.searches.empty()) return {OVERVIEWSEARCH};
  return opts.searches;
}

int Session::signed_type(int type) const {
  return opts.tree && has_tree_form(type) ? -type : type;
}

// The flag stays set once an interrupt is seen, so later calls return true until a caller clears
// it, as the prompt does after each query.
bool Session::check_interrupt() {
  if (interrupt_requested()) interrupted = true;
  return interrupted;
}

std::vector<IndexPtr> index_entries(const std::string &form, int pos) {
  std::vector<IndexPtr> entries;
  std::string copy = form;  // getindex lowers its argument in place
  // The first call names the word and the later ones pass null to continue that lookup, so the
  // loop collects every entry before callers use them.
  for (IndexEntry *e = getindex(copy.data(), pos); e != nullptr;
       e = getindex(nullptr, pos))
    entries.emplace_back(e);
  return entries;
}

// A sense above numsenses gives an empty list, not an error.
std::vector<int> selected_senses(const IndexEntry &e, int sense) {
  std::vector<int> senses;
  for (int n = 1; n <= e.numsenses; ++n)
    if (sense == 0 || sense == n) senses.push_back(n);
  return senses;
}

std::string sense_key_of(IndexEntry &e, int n) {
  char *key = QXSnsToStr(&e, n);
  if (key == nullptr) return "";
  std::string text = key;
  std::free(key);
  return text;
}

bool no_forms(const FormsByPos &forms) {
  for (const std::vector<Form> &f : forms)
    if (!f.empty()) return false;
  return true;
}

bool senses_in_range(Session &s, const std::string &word, FormsByPos &forms) {
  if (s.opts.sense == 0 || no_forms(forms)) return true;
  std::string counts;
  for (int pos = 1; pos <= NUMPARTS; ++pos) {
    // A form counts as its best spelling variant. With --sense 5, a noun form with 3 senses is
    // dropped and a verb form with 7 stays, so the result is true and nothing is printed.
    std::erase_if(forms[pos], [&](const Form &f) {
      int most = 0;
      for (IndexPtr &e : index_entries(f.text, pos))
        most = std::max(most, e->numsenses);
      counts += std::string(counts.empty() ? "" : ", ") + pos_name(pos) + " " +
                display_form(f.text) + " has " + std::to_string(most) +
                (most == 1 ? " sense" : " senses");
      return most < s.opts.sense;
    });
  }
  if (!no_forms(forms)) return true;
  s.refusal = "no sense " + std::to_string(s.opts.sense) + " (" + counts + ")";
  std::fprintf(s.err, "qx: %s: %s\n", display_form(word).c_str(),
               s.refusal.c_str());
  s.bad_input = true;
  return false;
}

bool resolve_sense_key(const std::string &typed, KeySense &out) {
  std::string key = typed;
  for (char &c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // GetPOS and GetSynsetForSense need a lemma, a '%' and a synset type
  // digit; anything else cannot be in the sense index.
  std::size_t percent = key.find('%');
  if (percent == 0 || percent == std::string::npos ||
      percent + 1 >= key.size() || key[percent + 1] < '1' ||
      key[percent + 1] > '5' || key.size() >= QX_WORDBUF)
    return false;
  SenseIndex *entry = GetSenseIndex(key.c_str());
  if (entry == nullptr) return false;
  out.sense = entry->sensenum;
  out.lemma = entry->word != nullptr ? entry->word : "";
  // Sense number and lemma are copied out before this call releases the entry.
  FreeSenseIndex(entry);
  out.pos = GetPOS(key.c_str());
  out.synset.reset(GetSynsetForSense(key.c_str()));
  // A failed synset read also returns false, with the other fields of out already filled in; use
  // out only on true.
  return out.synset != nullptr;
}

const char *pos_name(int pos) {
  return pos >= 1 && pos <= NUMPARTS ? partnames[pos] : "";
}

}  // namespace qxtool
