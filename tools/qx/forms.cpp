// Word forms of a typed word: normalization of blanks, the index test and
// the collection of base forms from the collocation iterator.
#include "forms.h"

#include <algorithm>

#include "database.h"
#include "qx.h"

namespace qxtool {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool indexed(const std::string &form, int pos) {
  return searches_defined(form, pos) != 0;
}

char lower_ascii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Every base form that morphstr hands out, copied at once: each result
// lives in a static buffer that the next call overwrites.
std::vector<std::string> base_forms(const std::string &word, int pos) {
  std::vector<std::string> forms;
  for (const char *b = morphstr(word.c_str(), pos); b != nullptr;
       b = morphstr(nullptr, pos))
    forms.emplace_back(b);
  return forms;
}

}  // namespace

std::string normalize_word(std::string_view typed) {
  std::string out;
  bool pending_blank = false;
  for (char c : typed) {
    if (is_blank(c)) {
      pending_blank = !out.empty();
      continue;
    }
    if (pending_blank) out += '_';
    pending_blank = false;
    out += lower_ascii(c);
  }
  return out;
}

std::vector<Form> forms_in(const std::string &word, int pos) {
  std::vector<Form> forms;
  if (word.empty()) return forms;
  std::vector<std::string> seen = {word};
  if (indexed(word, pos)) forms.push_back({word, false});
  for (std::string &b : base_forms(word, pos)) {
    if (std::find(seen.begin(), seen.end(), b) != seen.end()) continue;
    seen.push_back(b);
    if (indexed(b, pos)) forms.push_back({std::move(b), true});
  }
  return forms;
}

std::string display_form(std::string_view form) {
  std::string out(form);
  std::replace(out.begin(), out.end(), '_', ' ');
  return out;
}

}  // namespace qxtool
