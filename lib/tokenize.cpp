// The tokenizer: a character classifier over UTF-8 (a few spaces, quotes,
// dashes and apostrophes of the general-punctuation block are recognised;
// every other non-ASCII character is a letter, and invalid bytes pass
// through as letters of one byte) and the scanner that cuts tokens.
#include "tokenize.h"

#include <cstring>

namespace qx {

namespace {

enum class Cls { kSpace, kLetter, kDigit, kApostrophe, kHyphen, kPunct };

struct Char {
  enum Status { kOk, kEnd, kNeedMore } status = kOk;
  Cls cls = Cls::kLetter;
  std::size_t len = 1;
  char ascii = 0;  // the byte of an ASCII character, else 0
};

Cls classify_ascii(unsigned char b) {
  if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) return Cls::kLetter;
  if (b >= '0' && b <= '9') return Cls::kDigit;
  if (b == '\'') return Cls::kApostrophe;
  if (b == '-') return Cls::kHyphen;
  if (b <= ' ' || b == 0x7f) return Cls::kSpace;  // blanks and controls
  return Cls::kPunct;
}

Cls classify(char32_t cp) {
  if (cp == 0xa0 || (cp >= 0x2000 && cp <= 0x200b) || cp == 0x2028 ||
      cp == 0x2029 || cp == 0x202f || cp == 0x205f || cp == 0x3000 ||
      cp == 0xfeff)
    return Cls::kSpace;
  if (cp == 0x2010 || cp == 0x2011) return Cls::kHyphen;
  if (cp == 0x2018 || cp == 0x2019) return Cls::kApostrophe;
  if (cp == 0xa1 || cp == 0xab || cp == 0xbb || cp == 0xbf ||
      (cp >= 0x2012 && cp <= 0x2017) || (cp >= 0x201a && cp <= 0x2027) ||
      (cp >= 0x2030 && cp <= 0x205e) || (cp >= 0x3001 && cp <= 0x3011))
    return Cls::kPunct;
  return Cls::kLetter;
}

// The character at buf[i]. kNeedMore when it may continue past the end of
// buf and more input can come.
Char char_at(std::string_view buf, std::size_t i, bool at_end) {
  Char c;
  if (i >= buf.size()) {
    c.status = at_end ? Char::kEnd : Char::kNeedMore;
    return c;
  }
  const auto b = static_cast<unsigned char>(buf[i]);
  if (b < 0x80) {
    c.cls = classify_ascii(b);
    c.ascii = static_cast<char>(b);
    return c;
  }
  std::size_t len = b >= 0xc2 && b <= 0xdf   ? 2
                    : b >= 0xe0 && b <= 0xef ? 3
                    : b >= 0xf0 && b <= 0xf4 ? 4
                                             : 1;
  if (len == 1) return c;  // a stray byte: a letter of its own
  if (i + len > buf.size()) {
    if (!at_end) c.status = Char::kNeedMore;
    return c;  // truncated at the end of input: the lead byte alone
  }
  char32_t cp = b & (0x7f >> len);
  for (std::size_t k = 1; k < len; ++k) {
    const auto cont = static_cast<unsigned char>(buf[i + k]);
    if ((cont & 0xc0) != 0x80) return c;  // invalid: the lead byte alone
    cp = (cp << 6) | (cont & 0x3f);
  }
  c.len = len;
  c.cls = classify(cp);
  return c;
}

bool alnum(const Char &c) {
  return c.status == Char::kOk &&
         (c.cls == Cls::kLetter || c.cls == Cls::kDigit);
}

struct Cut {
  bool need_more = false;
  std::size_t end = 0;
  TokenKind kind = TokenKind::kWord;
};

// A word or number from i: letters and digits, joined by an apostrophe or
// hyphen between two of them, or by '.' or ',' between two digits.
Cut scan_word(std::string_view buf, std::size_t i, bool at_end,
              std::size_t max) {
  Cut cut;
  std::size_t j = i;
  bool has_letter = false, prev_digit = false;
  for (;;) {
    const Char c = char_at(buf, j, at_end);
    if (c.status == Char::kNeedMore) return {true};
    if (c.status == Char::kEnd) break;
    if (alnum(c)) {
      if (j - i + c.len > max) break;
      has_letter |= c.cls == Cls::kLetter;
      prev_digit = c.cls == Cls::kDigit;
      j += c.len;
      continue;
    }
    const bool point = (c.ascii == '.' || c.ascii == ',') && prev_digit;
    if (c.cls != Cls::kApostrophe && c.cls != Cls::kHyphen && !point) break;
    const Char n = char_at(buf, j + c.len, at_end);
    if (n.status == Char::kNeedMore) return {true};
    if (!alnum(n) || (point && n.cls != Cls::kDigit) ||
        j - i + c.len + n.len > max)
      break;
    j += c.len;
  }
  cut.end = j;
  cut.kind = has_letter ? TokenKind::kWord : TokenKind::kNumber;
  return cut;
}

// One punctuation character from i, with the copies of it that follow.
Cut scan_punct(std::string_view buf, std::size_t i, std::size_t len,
               bool at_end, std::size_t max) {
  Cut cut;
  cut.kind = TokenKind::kPunctuation;
  std::size_t j = i + len;
  for (;;) {
    const Char n = char_at(buf, j, at_end);
    if (n.status == Char::kNeedMore) return {true};
    if (n.status == Char::kEnd || n.len != len || j - i + len > max ||
        buf.compare(j, len, buf.substr(i, len)) != 0)
      break;
    j += len;
  }
  cut.end = j;
  return cut;
}

}  // namespace

Tokenizer::Tokenizer(Sink sink, std::size_t max_token_bytes)
    : sink_(std::move(sink)),
      max_bytes_(max_token_bytes < 4 ? 4 : max_token_bytes) {}

void Tokenizer::feed(std::string_view bytes) {
  buf_.append(bytes);
  scan(false);
}

void Tokenizer::finish() {
  scan(true);
  buf_.clear();
  buf_offset_ = 0;
}

void Tokenizer::scan(bool at_end) {
  const std::string_view buf(buf_);
  std::size_t i = 0;
  for (;;) {
    const Char c = char_at(buf, i, at_end);
    if (c.status != Char::kOk) break;
    if (c.cls == Cls::kSpace) {
      i += c.len;
      continue;
    }
    const Cut cut = alnum(c) ? scan_word(buf, i, at_end, max_bytes_)
                             : scan_punct(buf, i, c.len, at_end, max_bytes_);
    if (cut.need_more) break;
    sink_(RawToken{cut.kind, std::string(buf.substr(i, cut.end - i)),
                   buf_offset_ + i});
    i = cut.end;
  }
  buf_.erase(0, i);
  buf_offset_ += i;
}

}  // namespace qx
