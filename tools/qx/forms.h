// The word forms qx searches for one typed word in one part of speech: the
// word itself when the index holds it, and every base form the morphology
// finds for it (morphstr) that the index holds.
#ifndef QX_TOOL_FORMS_H
#define QX_TOOL_FORMS_H

#include <string>
#include <string_view>
#include <vector>

namespace qxtool {

struct Form {
  std::string text;   // in the form the library searches (underscores)
  bool base = false;  // a base form of the typed word, not the word itself
};

// The typed word in the database's written form: leading and trailing
// blanks dropped, each run of blanks inside turned into one underscore,
// ASCII letters lowered (the compound search does not lower its word).
std::string normalize_word(std::string_view typed);

// The forms of word (normalized) that the index of pos holds: the word
// first, then its base forms, without repeats.
std::vector<Form> forms_in(const std::string &word, int pos);

// The text of a form as results show it: underscores as blanks.
std::string display_form(std::string_view form);

}  // namespace qxtool

#endif  // QX_TOOL_FORMS_H
