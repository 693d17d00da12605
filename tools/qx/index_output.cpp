// Pattern listings and compounds for qx. A pattern's matches are written
// as the index is scanned, never collected, so a pattern matching the
// whole index costs no memory; JSON output is written piece by piece.
#include "index_output.h"

#include "database.h"
#include "forms.h"
#include "index_search.h"
#include "json_writer.h"

namespace qxtool {
namespace {

std::string pattern_text(const Options &opts, const std::string &typed) {
  // A regular expression is taken as typed; a shell-style pattern is
  // brought into the written form like any word.
  return opts.regex ? typed : normalize_word(typed);
}

void text_matches(Session &s, const std::string &typed,
                  const WordPattern &pattern) {
  bool any = false;
  for (int pos = 1; pos <= NUMPARTS && !s.check_interrupt(); ++pos) {
    if (!s.opts.selects_pos(pos)) continue;
    bool headed = false;
    for_each_index_word(pos, [&](std::string_view w) {
      if (!pattern.matches(w)) return true;
      if (!headed) {
        if (s.wrote) std::fputc('\n', s.out);
        std::fprintf(s.out, s.color ? "\033[1m%s\033[0m\n" : "%s\n",
                     (std::string("Index words (") + pos_name(pos) +
                      ") matching " + typed)
                         .c_str());
        headed = true;
      }
      std::fprintf(s.out, "%s\n", display_form(w).c_str());
      s.wrote = true;
      return !s.check_interrupt();
    });
    any |= headed;
  }
  if (!any) {
    if (s.wrote) std::fputc('\n', s.out);
    std::fprintf(s.out, "%s: no index word matches\n", typed.c_str());
    s.wrote = true;
  }
  s.found |= any;
}

void json_matches(Session &s, const std::string &typed,
                  const WordPattern &pattern) {
  std::fprintf(s.out, "{\"pattern\":%s,\"regex\":%s,\"matches\":[",
               json_quote(typed).c_str(), s.opts.regex ? "true" : "false");
  bool first = true;
  for (int pos = 1; pos <= NUMPARTS && !s.check_interrupt(); ++pos) {
    if (!s.opts.selects_pos(pos)) continue;
    for_each_index_word(pos, [&](std::string_view w) {
      if (!pattern.matches(w)) return true;
      std::fprintf(s.out, "%s{\"word\":%s,\"pos\":\"%s\"}", first ? "" : ",",
                   json_quote(w).c_str(), pos_name(pos));
      first = false;
      return !s.check_interrupt();
    });
  }
  std::fprintf(s.out, "]%s}\n", s.interrupted ? ",\"interrupted\":true" : "");
  s.wrote = true;
  s.found |= !first;
}

}  // namespace

bool is_pattern(const Options &opts, const std::string &typed) {
  return opts.regex || is_glob(typed);
}

std::string pattern_error(const Options &opts, const std::string &typed) {
  if (!is_pattern(opts, typed)) return "";
  WordPattern p;
  std::string error;
  return p.compile(pattern_text(opts, typed), opts.regex, error) ? "" : error;
}

void list_matches(Session &s, const std::string &typed) {
  WordPattern pattern;
  std::string error;
  if (!pattern.compile(pattern_text(s.opts, typed), s.opts.regex, error))
    return;  // refused before the run
  if (s.opts.json)
    json_matches(s, typed, pattern);
  else
    text_matches(s, typed, pattern);
}

std::vector<std::string> compounds_of(const std::string &word, int pos) {
  std::vector<std::string> found;
  // A compound holds the word in its own text, so only the lines that
  // hold it somewhere are looked at.
  for_each_index_word_holding(pos, word, [&](std::string_view w) {
    if (is_compound_of(w, word)) found.emplace_back(w);
    return true;
  });
  return found;
}

}  // namespace qxtool
