// Text output of qx. Results are printed as findtheinfo returns them, each
// line without its trailing blanks; qx adds a heading above each, the "not
// found" lines with suggestions, the sense keys (--keys) and, when no
// search was named, the list of available searches. The compounds are qx's
// own search over the index (index_output.cpp).
#include "text_output.h"

#include <array>
#include <set>
#include <string_view>
#include <utility>

#include "database.h"
#include "forms.h"
#include "index_output.h"
#include "index_search.h"

namespace qxtool {
namespace {

constexpr std::string_view kInterrupted = "\nSearch Interrupted...\n";
constexpr std::size_t kListWidth = 78;

// What one search is run on: a word form in a part of speech.
struct Target {
  int pos;
  Form form;
  const std::string *typed;  // the word as typed, for base forms
  int sense;                 // the sense number passed to the search
};

bool blank(std::string_view text) {
  return text.find_first_not_of(" \n") == std::string_view::npos;
}

void heading(Session &s, const std::string &text) {
  if (s.wrote) std::fputc('\n', s.out);
  if (s.color)
    std::fprintf(s.out, "\033[1m%s\033[0m\n", text.c_str());
  else
    std::fprintf(s.out, "%s\n", text.c_str());
  s.wrote = true;
}

void line(Session &s, const std::string &text) {
  std::fprintf(s.out, "%s\n", text.c_str());
  s.wrote = true;
}

std::string describe(const Session &s, const SearchInfo &info,
                     const Target &t) {
  std::string text(info.title);
  text += " of ";
  if (info.type != CONCORDSEARCH) text += std::string(pos_name(t.pos)) + " ";
  text += display_form(t.form.text);
  if (t.sense != 0) text += ", sense " + std::to_string(t.sense);
  if (s.signed_type(info.type) < 0) text += ", followed recursively";
  if (t.form.base) text += " (base form of " + display_form(*t.typed) + ")";
  return text;
}

// text with the blanks at the end of each line removed (the library pads
// summary lines and writes lines of blanks).
std::string trim_lines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    std::size_t end = line.find_last_not_of(' ');
    out += line.substr(0, end == std::string_view::npos ? 0 : end + 1);
    if (nl == std::string_view::npos) break;
    out += '\n';
    text.remove_prefix(nl + 1);
  }
  return out;
}

// The compounds of the target's word, one per line.
std::string compounds_text(const Target &t) {
  std::string text;
  for (const std::string &w : compounds_of(t.form.text, t.pos))
    text += display_form(w) + "\n";
  return text;
}

// One search on one target. The result buffer is copied at once: the next
// library call may overwrite it.
bool run_search(Session &s, const SearchInfo &info, const Target &t) {
  std::string text =
      info.type == GREPSEARCH
          ? compounds_text(t)
          : trim_lines(text_search(t.form.text, t.pos, s.signed_type(info.type),
                                   t.sense));
  if (s.check_interrupt() && !text.ends_with(kInterrupted))
    text += kInterrupted;
  if (blank(text)) return false;
  if (!text.ends_with('\n')) text += '\n';  // the concordance message
  heading(s, describe(s, info, t));
  std::fputs(text.c_str(), s.out);
  s.found = true;
  return true;
}

// The targets of one search of a typed word. Compounds and concordance
// take the word as typed; every other search each form in the index.
std::vector<Target> targets_of(const Session &s, int type,
                               const std::string &word,
                               const FormsByPos &forms) {
  std::vector<Target> targets;
  for (int pos = 1; pos <= NUMPARTS; ++pos) {
    if (!s.opts.selects_pos(pos)) continue;
    if (type == GREPSEARCH) {
      targets.push_back({pos, {word, false}, &word, 0});
    } else if (type == CONCORDSEARCH) {
      // One message per word, when some part of speech has it.
      if (!forms[pos].empty()) return {{pos, {word, false}, &word, 0}};
    } else {
      for (const Form &f : forms[pos])
        targets.push_back({pos, f, &word, s.opts.sense});
    }
  }
  return targets;
}

void print_keys(Session &s, int pos, const std::string &form) {
  for (IndexPtr &e : index_entries(form, pos)) {
    std::vector<int> senses = selected_senses(*e, s.opts.sense);
    if (senses.empty()) continue;
    heading(s, std::string("Sense keys of ") + pos_name(pos) + " " +
                   display_form(e->wd) + ":");
    for (int n : senses) {
      std::string key = sense_key_of(*e, n);
      line(s, "  " + std::to_string(n) + ". " + (key.empty() ? "(none)" : key));
    }
  }
}

// The option names of the searches whose bits the mask holds, wrapped.
void print_available(Session &s, int pos, const std::string &form) {
  unsigned mask = searches_defined(form, pos);
  if (mask == 0) return;
  heading(s, std::string("Searches available for ") + pos_name(pos) + " " +
                 display_form(form) + ":");
  std::string row = " ";
  for (const SearchInfo &info : searches()) {
    if ((mask & (1u << info.type)) == 0) continue;
    // Similar words are an adjective relation; elsewhere the search shows
    // nothing that the overview does not.
    if (info.type == SIMILARPTR && pos != ADJ) continue;
    std::string item = " --" + std::string(info.option);
    if (row.size() + item.size() > kListWidth) {
      line(s, row);
      row = " ";
    }
    row += item;
  }
  if (row.size() > 1) line(s, row);
}

// A word that no index holds, in any form: "not found" and the closest
// index words.
void not_found(Session &s, const std::string &word) {
  heading(s, display_form(word) + ": not found");
  std::vector<std::string> near = suggestions(word, s.opts.pos_mask);
  if (near.empty()) return;
  std::string list;
  for (const std::string &w : near)
    list += (list.empty() ? "" : ", ") + display_form(w);
  line(s, "Did you mean: " + list + "?");
}

}  // namespace

void text_word(Session &s, const std::string &typed) {
  std::string word = normalize_word(typed);
  FormsByPos forms;
  for (int pos = 1; pos <= NUMPARTS; ++pos)
    if (s.opts.selects_pos(pos)) forms[pos] = forms_in(word, pos);
  if (!senses_in_range(s, word.empty() ? typed : word, forms)) return;
  if (no_forms(forms)) {
    not_found(s, word.empty() ? typed : word);
    return;
  }

  std::set<std::pair<int, std::string>> shown;  // (pos, form) with results
  for (int type : s.word_searches()) {
    const SearchInfo &info = *search_info(type);
    bool found = false;
    for (const Target &t : targets_of(s, type, word, forms)) {
      if (run_search(s, info, t)) {
        found = true;
        shown.insert({t.pos, t.form.text});
      }
      if (s.interrupted) return;
    }
    if (!found) {
      std::string what = "not found";
      if (type != OVERVIEWSEARCH) {
        std::string title(info.title);
        title[0] = static_cast<char>(title[0] - 'A' + 'a');  // titles: A-Z
        what = "no " + title + " found";
      }
      heading(s, display_form(word.empty() ? typed : word) + ": " + what);
    }
  }
  if (s.opts.keys)
    for (const auto &[pos, form] : shown) print_keys(s, pos, form);
  if (s.opts.searches.empty())
    for (int pos = 1; pos <= NUMPARTS; ++pos)
      for (const Form &f : forms[pos]) print_available(s, pos, f.text);
}

void text_sense_key(Session &s, const std::string &key) {
  KeySense ks;
  if (!resolve_sense_key(key, ks)) {
    heading(s, "Sense key " + key + " not found");
    return;
  }
  s.found = true;
  heading(s, "Sense key " + key + " (" + pos_name(ks.pos) + " " +
                 display_form(ks.lemma) + ", sense " +
                 std::to_string(ks.sense) + ")");
  std::string shown =
      display_form(sense_text(ks.synset.get(), ks.pos, ks.sense));
  std::fputs(shown.c_str(), s.out);

  std::string lemma = ks.lemma;
  for (int type : s.opts.searches) {
    Target t{ks.pos, {lemma, false}, &lemma, ks.sense};
    run_search(s, *search_info(type), t);
    if (s.interrupted) return;
  }
}

}  // namespace qxtool
