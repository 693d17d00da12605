// The checker that the HTTP service's tests and its fuzz target hold its
// JSON texts to.
#include "json.h"

#include <cctype>

namespace qx::serve {
namespace {

// A recursive-descent reader that only accepts or rejects.
struct Checker {
  // The methods share one cursor, i, and move it past what they accept. After a failure i and
  // depth are left where they stood, which does no harm because the first false ends the whole
  // check.
  std::string_view s;
  std::size_t i = 0;
  int depth = 0;

  void blanks() {
    while (i < s.size() &&
           (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t'))
      ++i;
  }
  bool literal(std::string_view word) {
    if (s.substr(i, word.size()) != word) return false;
    i += word.size();
    return true;
  }
  bool digits() {
    std::size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > start;
  }
  bool number() {
    if (i < s.size() && s[i] == '-') ++i;
    // A leading zero stands alone: of "01" only the 0 is consumed, and the caller then fails on
    // the 1 left over.
    if (i < s.size() && s[i] == '0')
      ++i;
    else if (!digits())
      return false;
    if (i < s.size() && s[i] == '.') {
      ++i;
      if (!digits()) return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
      ++i;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
      if (!digits()) return false;
    }
    return true;
  }
  bool string() {
    if (i >= s.size() || s[i] != '"') return false;
    std::size_t start = ++i;
    while (i < s.size() && s[i] != '"') {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++i >= s.size()) return false;
        if (s[i] == 'u') {
          for (int k = 0; k < 4; ++k) {
            if (++i >= s.size() ||
                !std::isxdigit(static_cast<unsigned char>(s[i])))
              return false;
          }
        } else if (std::string_view("\"\\/bfnrt").find(s[i]) ==
                   std::string_view::npos) {
          return false;
        }
      }
      ++i;
    }
    if (i >= s.size()) return false;
    // Checks the raw bytes between the quotes, with escapes still undecoded.
    if (!valid_utf8(s.substr(start, i - start))) return false;
    ++i;
    return true;
  }
  bool value() {
    blanks();
    if (i >= s.size()) return false;
    char c = s[i];
    if (c == '{' || c == '[') {
      // Guards the call stack, as value() calls itself for each nested container: 256 levels pass,
      // the 257th fails.
      if (++depth > 256) return false;
      char close = c == '{' ? '}' : ']';
      ++i;
      blanks();
      // Empty containers are settled here because the loop below demands an element after the
      // opening bracket and after each comma. That is also why "[1,]" is rejected.
      if (i < s.size() && s[i] == close) {
        ++i;
        --depth;
        return true;
      }
      for (;;) {
        if (c == '{') {
          blanks();
          if (!string()) return false;
          blanks();
          if (i >= s.size() || s[i++] != ':') return false;
        }
        if (!value()) return false;
        blanks();
        if (i >= s.size()) return false;
        if (s[i] == ',') {
          ++i;
          continue;
        }
        if (s[i++] != close) return false;
        --depth;
        return true;
      }
    }
    if (c == '"') return string();
    if (c == 't') return literal("true");
    if (c == 'f') return literal("false");
    if (c == 'n') return literal("null");
    return number();
  }
};

}  // namespace

bool valid_json(std::string_view text) {
  Checker c{text};
  if (!c.value()) return false;
  c.blanks();
  // Leftover input such as the second value in "1 2" leaves i short of the end.
  return c.i == text.size();
}

}  // namespace qx::serve
