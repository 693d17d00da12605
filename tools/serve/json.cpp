// The JSON writer of the HTTP service: containers, escaping, numbers; the
// UTF-8 check that escaping and request validation use; a JSON checker.
#include "json.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace qx::serve {
namespace {

// Length of the well-formed UTF-8 sequence at the start of s, or 0.
std::size_t utf8_length(std::string_view s) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(0);
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  if (byte(1) < lo || byte(1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return n;
}

void append_escape(std::string &out, unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", c);
  out += buf;
}

}  // namespace

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = utf8_length(s.substr(i));
    if (n == 0) return false;
    i += n;
  }
  return true;
}

void append_quoted(std::string &out, std::string_view s) {
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      std::size_t n = utf8_length(s.substr(i));
      if (n == 0) {
        append_escape(out, c);
        ++i;
      } else {
        out.append(s.substr(i, n));
        i += n;
      }
      continue;
    }
    ++i;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      // "<" escaped so that a JSON text never closes a script element.
      case '<':
        out += "\\u003c";
        break;
      default:
        if (c < 0x20 || c == 0x7F)
          append_escape(out, c);
        else
          out += static_cast<char>(c);
    }
  }
  out += '"';
}

void Json::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!has_element_.empty()) {
    if (has_element_.back()) text_ += ',';
    has_element_.back() = true;
  }
}

Json &Json::open(char bracket) {
  before_value();
  text_ += bracket;
  has_element_.push_back(false);
  return *this;
}

Json &Json::close() {
  has_element_.pop_back();
  return *this;
}

Json &Json::begin_object() { return open('{'); }
Json &Json::begin_array() { return open('['); }
Json &Json::end_object() {
  text_ += '}';
  return close();
}
Json &Json::end_array() {
  text_ += ']';
  return close();
}

Json &Json::key(std::string_view name) {
  before_value();
  append_quoted(text_, name);
  text_ += ':';
  after_key_ = true;
  return *this;
}

Json &Json::value(std::string_view text) {
  before_value();
  append_quoted(text_, text);
  return *this;
}

Json &Json::value(long number) {
  before_value();
  text_ += std::to_string(number);
  return *this;
}

Json &Json::value(double number) {
  if (!std::isfinite(number)) return null();
  before_value();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", number);
  text_ += buf;
  return *this;
}

Json &Json::value(bool flag) {
  before_value();
  text_ += flag ? "true" : "false";
  return *this;
}

Json &Json::null() {
  before_value();
  text_ += "null";
  return *this;
}

namespace {

// A recursive-descent reader that only accepts or rejects.
struct Checker {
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
    if (!valid_utf8(s.substr(start, i - start))) return false;
    ++i;
    return true;
  }
  bool value() {
    blanks();
    if (i >= s.size()) return false;
    char c = s[i];
    if (c == '{' || c == '[') {
      if (++depth > 256) return false;
      char close = c == '{' ? '}' : ']';
      ++i;
      blanks();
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
  return c.i == text.size();
}

}  // namespace qx::serve
