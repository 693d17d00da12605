// The JSON reader of the tests (see json_reader.h): a recursive descent
// over one document, strict about what JSON allows.
#include "json_reader.h"

#include <cstring>
#include <sstream>

namespace qxtest {

namespace {

// Parses one JSON text by recursive descent, with i_ as the single read position that all methods
// share. value looks at the next character and hands over to the method for that kind, and array
// and object call value again for their contents. A method returns true with i_ just past what it
// read; after false the position and the partly filled result mean nothing, and the whole parse is
// given up. json_lines runs a new reader on each line.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : s_(text) {}

  // The one value the text holds; nothing when it is not valid JSON.
  std::optional<Json> document() {
    Json v;
    if (!value(v)) return std::nullopt;
    skip_space();
    // Only whitespace may follow the value, so `1 2` is no document.
    if (i_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  void skip_space() {
    while (i_ < s_.size() && std::strchr(" \t\r\n", s_[i_]) != nullptr) ++i_;
  }
  // Moves on only when the word matches, so value can try one word after another. What follows is
  // left to the caller: `nullx` fails there, at the x.
  bool literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  bool value(Json &v) {
    skip_space();
    if (i_ >= s_.size()) return false;
    char c = s_[i_];
    if (c == '{') return object(v);
    if (c == '[') return array(v);
    if (c == '"') return v.type = Json::kString, string(v.string);
    if (literal("null")) return v.type = Json::kNull, true;
    if (literal("true")) return v.type = Json::kBool, v.boolean = true, true;
    if (literal("false")) return v.type = Json::kBool, true;
    // Anything else must be a number; number rejects a stray character because it finds no digit.
    return number(v);
  }

  // Skips `skip` bytes and then at least one digit; false when none follows.
  bool more_digits(std::size_t skip) {
    std::size_t start = i_ + skip;
    std::size_t end = start;
    while (end < s_.size() && std::isdigit(static_cast<unsigned char>(s_[end])))
      ++end;
    if (end == start) return false;
    i_ = end;
    return true;
  }

  bool number(Json &v) {
    std::size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    std::size_t digits = i_;
    while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_])))
      ++i_;
    if (i_ == digits) return false;
    // digits points past the sign, so `-01` fails like `01`, while `0` and `-0.5` pass.
    if (s_[digits] == '0' && i_ - digits > 1) return false;  // leading zero
    if (i_ < s_.size() && s_[i_] == '.' && !more_digits(1)) return false;
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      // For `1e+5` sign is 1, so more_digits skips the e and the plus before it asks for a digit.
      std::size_t sign =
          i_ + 1 < s_.size() && (s_[i_ + 1] == '+' || s_[i_ + 1] == '-');
      if (!more_digits(1 + sign)) return false;
    }
    v.type = Json::kNumber;
    v.number = std::stod(std::string(s_.substr(start, i_ - start)));
    return true;
  }

  // The caller has already ruled out lone surrogates. U+00E9 takes the two-byte branch: 0xC0 | 3
  // and 0x80 | 0x29 give C3 A9.
  static void put_utf8(std::string &out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool hex4(unsigned &cp) {
    if (i_ + 4 > s_.size()) return false;
    cp = 0;
    for (int k = 0; k < 4; ++k) {
      char h = s_[i_++];
      if (!std::isxdigit(static_cast<unsigned char>(h))) return false;
      // Each digit shifts the earlier ones up by four bits: `00e9` ends as 14 * 16 + 9 = 233.
      cp = cp * 16 + (std::isdigit(static_cast<unsigned char>(h))
                          ? h - '0'
                          : std::tolower(h) - 'a' + 10);
    }
    return true;
  }

  // A string; raw bytes must be well-formed UTF-8 without control
  // characters, escapes are decoded (surrogate pairs included).
  bool string(std::string &out) {
    ++i_;  // the opening quote
    while (i_ < s_.size()) {
      unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') return ++i_, true;
      // Control characters must be escaped, so a raw newline or tab ends the parse.
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++i_ >= s_.size()) return false;
        char e = s_[i_++];
        const char *simple = std::strchr("\"\\/bfnrt", e);
        // strchr also finds the terminator, so a NUL after the backslash has to be excluded by
        // hand.
        if (simple != nullptr && e != '\0') {
          out += "\"\\/\b\f\n\r\t"[simple - "\"\\/bfnrt"];
          continue;
        }
        if (e != 'u') return false;
        unsigned cp;
        if (!hex4(cp)) return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          unsigned low;
          // A high surrogate means nothing alone; the low half must follow at once as a second
          // escape.
          if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
            return false;
          // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          return false;
        }
        put_utf8(out, cp);
        continue;
      }
      std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      // Rejects continuation bytes in lead position, C0 and C1, which could only begin overlong
      // forms, and leads above F4, which lie past U+10FFFF.
      if (c >= 0x80 && (c < 0xC2 || c > 0xF4)) return false;
      // A sequence cut off by the end of the text fails before its bytes are read.
      if (i_ + n > s_.size()) return false;
      for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s_[i_ + k]) & 0xC0) != 0x80)
          return false;
      out.append(s_.substr(i_, n));
      i_ += n;
    }
    // The text ran out before the closing quote.
    return false;
  }

  bool array(Json &v) {
    v.type = Json::kArray;
    ++i_;
    skip_space();
    // The empty array is settled here, because after a comma the loop insists on a value: `[]`
    // passes and `[1,]` fails.
    if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
    while (true) {
      v.items.emplace_back();
      if (!value(v.items.back())) return false;
      skip_space();
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        continue;
      }
      return i_ < s_.size() && s_[i_++] == ']';
    }
  }

  bool object(Json &v) {
    v.type = Json::kObject;
    ++i_;
    skip_space();
    if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
    while (true) {
      skip_space();
      std::string key;
      // string skips its first character unchecked, so the quote must be tested before the call.
      if (i_ >= s_.size() || s_[i_] != '"' || !string(key)) return false;
      skip_space();
      if (i_ >= s_.size() || s_[i_++] != ':') return false;
      Json member;
      if (!value(member)) return false;
      // A repeated key is appended as another member, not merged with the first.
      v.members.emplace_back(std::move(key), std::move(member));
      skip_space();
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        continue;
      }
      return i_ < s_.size() && s_[i_++] == '}';
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

std::optional<Json> parse_json(std::string_view text) {
  // The result holds copies of the strings, so it may outlive text.
  return JsonReader(text).document();
}

// Every line of out as a JSON document.
std::vector<Json> json_lines(const std::string &out) {
  std::vector<Json> docs;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::optional<Json> doc = parse_json(line);
    // A bad line fails the test without stopping it and is left out, so docs can be shorter than
    // the output. An empty line counts as bad.
    EXPECT_TRUE(doc.has_value()) << "not JSON: " << line;
    if (doc) docs.push_back(std::move(*doc));
  }
  return docs;
}

}  // namespace qxtest
