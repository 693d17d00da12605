// The result buffer of the text searches with its overflow rule, the scratch
// buffer for single lines, the event call through which long searches give
// the host control, and the bounded line builder the formatters share.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "search_text.h"

namespace {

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

// Makes room for len characters and the terminator. The default context's
// buffer is allocated whole at start, so its text never moves.
char *ensure_room(qx::Context &c, std::size_t len) {
  if (c.searchbuffer.size() < len + 1)
    c.searchbuffer.resize(std::max(len + 1, 2 * c.searchbuffer.size()));
  return c.searchbuffer.data();
}

void set_length(std::size_t len) {
  qx::Context &c = qx::ctx();
  c.searchlen = len;
  ensure_room(c, len)[len] = '\0';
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

char *result_text() { return qx::ctx().searchbuffer.data(); }
std::size_t result_length() { return qx::ctx().searchlen; }
bool result_overflowed() { return qx::ctx().overflag != 0; }

void result_reset() {
  set_length(0);
  qx::ctx().overflag = 0;
  qx::ctx().calls_after_overflow = 0;
}

void result_clear() { set_length(0); }

void result_truncate(std::size_t len) {
  if (len < qx::ctx().searchlen) set_length(len);
}

void result_overwrite(std::size_t pos, std::string_view text) {
  Context &c = ctx();
  if (pos >= c.searchlen) return;
  std::size_t n = std::min(text.size(), c.searchlen - pos);
  std::memcpy(c.searchbuffer.data() + pos, text.data(), n);
}

bool result_insert(std::size_t pos, std::string_view text) {
  Context &c = ctx();
  if (pos > c.searchlen) pos = c.searchlen;
  if (c.searchlen + text.size() > c.result_max) {
    c.overflag = 1;
    return false;
  }
  char *buf = ensure_room(c, c.searchlen + text.size());
  std::memmove(buf + pos + text.size(), buf + pos, c.searchlen - pos);
  std::memcpy(buf + pos, text.data(), text.size());
  set_length(c.searchlen + text.size());
  return true;
}

void result_replace(std::string_view text) {
  Context &c = ctx();
  std::size_t n = utf8_fit(text, c.result_max);
  // text may lie inside the buffer: measure before the buffer can move.
  std::string copy(text.substr(0, n));
  char *buf = ensure_room(c, n);
  std::memcpy(buf, copy.data(), n);
  set_length(n);
}

void result_underscores_to_blanks() {
  Context &c = ctx();
  std::replace(c.searchbuffer.data(), c.searchbuffer.data() + c.searchlen, '_',
               ' ');
}

void place_summary(std::size_t pos, std::size_t width, std::string_view text) {
  if (text.size() <= width || qx::ctx().overflag ||
      pos + width > qx::ctx().searchlen) {
    result_overwrite(pos, text);
    return;
  }
  result_overwrite(pos, text.substr(0, width));
  result_insert(pos + width, text.substr(width));
}

std::string_view tmp_format(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(qx::ctx().tmpbuf, sizeof qx::ctx().tmpbuf, fmt, ap);
  va_end(ap);
  if (n < 0) {
    qx::ctx().tmpbuf[0] = '\0';
    return {};
  }
  std::size_t len = static_cast<std::size_t>(n);
  if (len >= sizeof qx::ctx().tmpbuf) {
    // vsnprintf stopped mid-text, perhaps inside a character.
    len = drop_partial_char(qx::ctx().tmpbuf, sizeof qx::ctx().tmpbuf - 1);
    qx::ctx().tmpbuf[len] = '\0';
  }
  return {qx::ctx().tmpbuf, len};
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
  qx::Context &c = qx::ctx();
  if (c.overflag || string == nullptr) return;
  std::size_t n = std::strlen(string);
  if (c.searchlen + n > c.result_max) {
    c.overflag = 1;
    return;
  }
  char *buf = ensure_room(c, c.searchlen + n);
  std::memmove(buf + c.searchlen, string, n);
  set_length(c.searchlen + n);
}

void interface_doevents(void) {
  if (qx::ctx().interface_doevents_func != nullptr)
    qx::ctx().interface_doevents_func();
}

}  // extern "C"
