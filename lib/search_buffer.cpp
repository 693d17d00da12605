// The result buffer of the text searches with its overflow rule, the scratch
// buffer for single lines, the event call through which long searches give
// the host control, and the bounded line builder the formatters share.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "search_text.h"

namespace {

char searchbuffer[QX_SEARCHBUF];
std::size_t searchlen = 0;  // length of the text in searchbuffer
int overflag = 0;           // set once an append did not fit
char tmpbuf[qx::kTmpBufSize];

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of s[0..len) without a multi-byte character that it cuts short.
std::size_t drop_partial_char(const char *s, std::size_t len) {
  std::size_t lead = len;
  std::size_t tail = 0;  // continuation bytes at the end
  while (lead > 0 && tail < 4 &&
         is_continuation(static_cast<unsigned char>(s[lead - 1]))) {
    --lead;
    ++tail;
  }
  if (lead == 0) return len;
  auto c = static_cast<unsigned char>(s[lead - 1]);
  std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return need > tail + 1 ? lead - 1 : len;
}

void set_length(std::size_t len) {
  searchlen = len;
  searchbuffer[len] = '\0';
}

}  // namespace

namespace qx {

std::size_t utf8_fit(std::string_view text, std::size_t room) {
  if (text.size() <= room) return text.size();
  std::size_t n = room;
  // text[n] is the first byte left out; when it continues a character, the
  // character's earlier bytes must go too.
  while (n > 0 && is_continuation(static_cast<unsigned char>(text[n]))) --n;
  return n;
}

char *result_text() { return searchbuffer; }
std::size_t result_length() { return searchlen; }
bool result_overflowed() { return overflag != 0; }

void result_reset() {
  set_length(0);
  overflag = 0;
}

void result_clear() { set_length(0); }

void result_truncate(std::size_t len) {
  if (len < searchlen) set_length(len);
}

void result_overwrite(std::size_t pos, std::string_view text) {
  if (pos >= searchlen) return;
  std::size_t n = std::min(text.size(), searchlen - pos);
  std::memcpy(searchbuffer + pos, text.data(), n);
}

bool result_insert(std::size_t pos, std::string_view text) {
  if (pos > searchlen) pos = searchlen;
  if (searchlen + text.size() > kResultMax) {
    overflag = 1;
    return false;
  }
  std::memmove(searchbuffer + pos + text.size(), searchbuffer + pos,
               searchlen - pos);
  std::memcpy(searchbuffer + pos, text.data(), text.size());
  set_length(searchlen + text.size());
  return true;
}

void result_replace(std::string_view text) {
  std::size_t n = utf8_fit(text, kResultMax);
  std::memmove(searchbuffer, text.data(), n);
  set_length(n);
}

void result_underscores_to_blanks() {
  std::replace(searchbuffer, searchbuffer + searchlen, '_', ' ');
}

void place_summary(std::size_t pos, std::size_t width, std::string_view text) {
  if (text.size() <= width || overflag || pos + width > searchlen) {
    result_overwrite(pos, text);
    return;
  }
  result_overwrite(pos, text.substr(0, width));
  result_insert(pos + width, text.substr(width));
}

std::string_view tmp_format(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(tmpbuf, sizeof tmpbuf, fmt, ap);
  va_end(ap);
  if (n < 0) {
    tmpbuf[0] = '\0';
    return {};
  }
  std::size_t len = static_cast<std::size_t>(n);
  if (len >= sizeof tmpbuf) {
    // vsnprintf stopped mid-text, perhaps inside a character.
    len = drop_partial_char(tmpbuf, sizeof tmpbuf - 1);
    tmpbuf[len] = '\0';
  }
  return {tmpbuf, len};
}

// ---- LineBuf -------------------------------------------------------------

LineBuf::LineBuf(char *buf, std::size_t cap)
    : buf_(buf), cap_(cap), limit_(cap - 1) {
  buf_[0] = '\0';
}

LineBuf LineBuf::adopt(char *buf, std::size_t cap) {
  std::size_t len = strnlen(buf, cap);
  char first = buf[0];
  LineBuf line(buf, cap);  // the constructor empties buf; undo that
  buf[0] = first;
  if (len == cap) {
    // No terminator inside the buffer: take it as a full line.
    len = cap - 1;
    line.full_ = true;
  }
  line.len_ = len;
  buf[len] = '\0';
  return line;
}

void LineBuf::append(std::string_view text) {
  if (full_) return;
  std::size_t room = limit_ > len_ ? limit_ - len_ : 0;
  std::size_t n = utf8_fit(text, room);
  if (n < text.size()) full_ = true;
  std::memcpy(buf_ + len_, text.data(), n);
  len_ += n;
  buf_[len_] = '\0';
}

void LineBuf::append_number(long value) {
  char digits[24];
  int n = std::snprintf(digits, sizeof digits, "%ld", value);
  if (n > 0) append(std::string_view(digits, static_cast<std::size_t>(n)));
}

void LineBuf::reserve_tail(std::size_t n) {
  limit_ = n < cap_ - 1 ? cap_ - 1 - n : 0;
}

void LineBuf::release_tail() {
  limit_ = cap_ - 1;
  full_ = false;
}

}  // namespace qx

extern "C" {

void printbuffer(const char *string) {
  if (overflag || string == nullptr) return;
  std::size_t n = std::strlen(string);
  if (searchlen + n > qx::kResultMax) {
    overflag = 1;
    return;
  }
  std::memmove(searchbuffer + searchlen, string, n);
  set_length(searchlen + n);
}

void interface_doevents(void) {
  if (interface_doevents_func != nullptr) interface_doevents_func();
}

}  // extern "C"
