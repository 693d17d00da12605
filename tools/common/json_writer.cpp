// JSON text building and string escaping for qx --json and qx serve; the
// UTF-8 check that escaping and request validation use.
#include "json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace qxtool {
namespace {

// Length of the well-formed UTF-8 sequence at the start of s, or 0 when
// its first byte does not begin one (overlong forms, surrogates and code
// points above U+10FFFF are not well formed).
std::size_t utf8_length(std::string_view s) {
  // Plain char may be signed, and bytes from 0x80 up would then compare as negative. The caller
  // must pass a non-empty s, as byte(0) is read unchecked.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(0);
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    // After E0, a second byte below A0 would encode less than U+0800, which fits in two bytes;
    // after ED, one above 9F would land in the surrogates from U+D800.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    // F0 90 begins at U+10000, the first code point that needs four bytes, and F4 8F ends at
    // U+10FFFF.
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must come before the later bytes are read; a sequence cut off by the end of s counts as
  // malformed.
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

void append_json_string(std::string &out, std::string_view s) {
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
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '<':
        out += "\\u003c";
        break;
      default:
        if (c < 0x20 || c == 0x7F)
          append_escape(out, c);
        else
          out += static_cast<char>(c);
    }
    ++i;
  }
  out += '"';
}

std::string json_quote(std::string_view s) {
  std::string out;
  append_json_string(out, s);
  return out;
}

bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = utf8_length(s.substr(i));
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Runs once before each key or value. A value straight after a key takes no comma, since key()
// already placed it; otherwise a comma goes in unless this is the container's first element. At
// top level the stack is empty and nothing is added.
void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!has_element_.empty()) {
    if (has_element_.back()) text_ += ',';
    has_element_.back() = true;
  }
}

JsonWriter &JsonWriter::open(char bracket) {
  // Comes before the push, so that the comma and the element mark go to the enclosing container
  // and not to the new one.
  before_value();
  text_ += bracket;
  has_element_.push_back(false);
  return *this;
}

JsonWriter &JsonWriter::close(char bracket) {
  text_ += bracket;
  // Needs a matching open, as pop_back on an empty vector is undefined. The parent was marked when
  // this container opened, so the next sibling gets its comma.
  has_element_.pop_back();
  return *this;
}

JsonWriter &JsonWriter::begin_object() { return open('{'); }
JsonWriter &JsonWriter::end_object() { return close('}'); }
JsonWriter &JsonWriter::begin_array() { return open('['); }
JsonWriter &JsonWriter::end_array() { return close(']'); }

JsonWriter &JsonWriter::key(std::string_view name) {
  before_value();
  append_json_string(text_, name);
  text_ += ':';
  after_key_ = true;
  return *this;
}

JsonWriter &JsonWriter::value(std::string_view s) {
  before_value();
  append_json_string(text_, s);
  return *this;
}

JsonWriter &JsonWriter::value(const char *s) {
  return s == nullptr ? null() : value(std::string_view(s));
}

JsonWriter &JsonWriter::value(long number) {
  before_value();
  text_ += std::to_string(number);
  return *this;
}

JsonWriter &JsonWriter::value(double number) {
  // Tested before before_value(), because null() calls that itself; a second call would write a
  // stray comma, as in "key":,null.
  if (!std::isfinite(number)) return null();
  before_value();
  char buf[32];
  // to_chars ignores the locale, so the decimal separator stays a point, and it writes no
  // terminator, hence the append up to end.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, number);
  text_.append(buf, ec == std::errc() ? end : buf);
  return *this;
}

JsonWriter &JsonWriter::value(bool flag) {
  before_value();
  text_ += flag ? "true" : "false";
  return *this;
}

JsonWriter &JsonWriter::null() {
  before_value();
  text_ += "null";
  return *this;
}

}  // namespace qxtool
