// Internal interface of the text searches: the result buffer's accessors,
// the scratch buffer, a bounded line builder and the placement of summary
// lines over their placeholders. The buffer itself lives in
// search_buffer.cpp; the searches never touch it except through these.
#ifndef QX_SEARCH_TEXT_H
#define QX_SEARCH_TEXT_H

#include <cstddef>
#include <string_view>

#include "context.h"
#include "qx.h"

namespace qx {

// Longest text the result buffer holds (its terminator takes the last byte).
inline constexpr std::size_t kResultMax = QX_SEARCHBUF - 1;
inline constexpr std::size_t kTmpBufSize = 8192;

// The largest n <= room such that text[0..n) does not end inside a
// multi-byte UTF-8 character. Returns text.size() when it fits whole.
std::size_t utf8_fit(std::string_view text, std::size_t room);

// ---- The result buffer ---------------------------------------------------

char *result_text();
std::size_t result_length();
bool result_overflowed();
// Empties the text and clears the overflow flag (start of a text search).
void result_reset();
// Empties the text only; the overflow flag stays (do_trace).
void result_clear();
// Cuts the text back to len characters; a longer len changes nothing.
void result_truncate(std::size_t len);
// Copies text over the buffer from pos on, clipped to the current text:
// it never lengthens the text and never moves its terminator.
void result_overwrite(std::size_t pos, std::string_view text);
// Inserts text at pos, shifting what follows. When the result would pass
// kResultMax characters nothing changes and the overflow flag is set.
bool result_insert(std::size_t pos, std::string_view text);
// Replaces the whole text, cut at a character boundary to fit.
void result_replace(std::string_view text);
// Turns every underscore of the text into a blank.
void result_underscores_to_blanks();

// Writes a summary line into the placeholder that starts at pos and holds
// width blanks before its line break. A summary that fits is written over
// the blanks (the rest of them stay); a longer one takes the place of all
// the blanks, the following text moving on, so it never covers a later line.
void place_summary(std::size_t pos, std::size_t width, std::string_view text);

// ---- Scratch buffer ------------------------------------------------------

// Formats into the shared 8192-byte scratch buffer (cut at a character
// boundary when too long) and returns the text, valid until the next call.
std::string_view tmp_format(const char *fmt, ...)
    __attribute__((format(printf, 1, 2)));

// ---- Bounded line assembly -----------------------------------------------

// Builds one NUL-terminated line in a fixed buffer. Text that does not fit is
// cut at a character boundary and everything after the cut is dropped, so a
// line is never written past its buffer nor continued after a hole.
class LineBuf {
 public:
  // Starts an empty line in buf (cap bytes, cap >= 1).
  LineBuf(char *buf, std::size_t cap);
  // Continues the NUL-terminated text already in buf.
  static LineBuf adopt(char *buf, std::size_t cap);

  void append(std::string_view text);
  void append_number(long value);  // decimal
  // Keeps the last n bytes free for a tail appended after release_tail().
  void reserve_tail(std::size_t n);
  void release_tail();

  const char *c_str() const { return buf_; }
  std::size_t size() const { return len_; }
  std::string_view view() const { return {buf_, len_}; }

 private:
  char *buf_;
  std::size_t cap_;
  std::size_t limit_;  // longest text allowed now
  std::size_t len_ = 0;
  bool full_ = false;
};

}  // namespace qx

#endif  // QX_SEARCH_TEXT_H
