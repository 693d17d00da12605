// Small shared pieces of qxdb: diagnostics, string formatting, and the
// lookups of relation and lexicographer file names.
#include "source.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "qx.h"

namespace qxdb {

// Supplies the formatting, message collection and name lookups that the stages share. Stages add
// messages to Diagnostics as they find them, and only messages() sorts and formats them. strf()
// measures the text with one vsnprintf pass and writes it with a second, which needs its own copy
// of the argument list, and it returns an empty string if measuring fails. The lookups return -1
// for an unknown name.
std::string strf(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, ap2);
    out.resize(static_cast<size_t>(n));
  }
  va_end(ap2);
  return out;
}

void Diagnostics::error(const std::string &file, int line,
                        const std::string &msg) {
  lines_.push_back(Message{file, line, msg});
  ++errors_;
}

void Diagnostics::error(const Loc &loc, const std::string &msg) {
  error(loc.file ? *loc.file : std::string("?"), loc.line, msg);
}

// Leaves errors_ alone, so warnings are printed but failed() stays false.
void Diagnostics::warning(const Loc &loc, const std::string &msg) {
  lines_.push_back(Message{loc.file ? *loc.file : std::string("?"), loc.line,
                           "warning: " + msg});
}

std::vector<std::string> Diagnostics::messages() const {
  std::vector<const Message *> order;
  for (const Message &m : lines_) order.push_back(&m);
  std::stable_sort(order.begin(), order.end(),
                   [](const Message *a, const Message *b) {
                     if (a->file != b->file) return a->file < b->file;
                     return a->line < b->line;
                   });
  std::vector<std::string> out;
  for (const Message *m : order)
    out.push_back(
        m->line > 0
            ? strf("qxdb: %s:%d: %s", m->file.c_str(), m->line, m->text.c_str())
            : strf("qxdb: %s: %s", m->file.c_str(), m->text.c_str()));
  return out;
}

void Diagnostics::print() const {
  for (const std::string &l : messages())
    std::fprintf(stderr, "%s\n", l.c_str());
}

// Each string has its own allocation, so the returned pointer survives growth of files and a move
// of the Lexicon.
const std::string *Lexicon::intern(const std::string &path) {
  files.push_back(std::make_unique<std::string>(path));
  return files.back().get();
}

std::string SrcRef::text() const {
  if (lexfile < 0) return name;
  return std::string(lexfiles[lexfile]) + ":" + name;
}

int find_relation(std::string_view name) {
  for (int i = 0; i < kNumRelations; ++i)
    if (kRelations[i].name == name) return i;
  return -1;
}

int find_lexfile(std::string_view name) {
  for (int i = 0; i < kNumLexfiles; ++i)
    if (name == lexfiles[i]) return i;
  return -1;
}

// Expects a valid file number, as nothing is checked here. A name without one of the three
// prefixes counts as adverb.
int lexfile_pos(int lexfile) {
  std::string_view n = lexfiles[lexfile];
  if (n.starts_with("noun.")) return kNoun;
  if (n.starts_with("verb.")) return kVerb;
  if (n.starts_with("adj.")) return kAdj;
  return kAdv;
}

std::string fold(std::string_view word) {
  std::string out;
  out.reserve(word.size());
  for (char c : word) {
    // Cuts at the first parenthesis: 'Awake(p)' becomes 'awake'. Bytes outside A to Z pass
    // unchanged, so the result does not depend on the locale.
    if (c == '(') break;
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}

}  // namespace qxdb
