// Sorted text files: bisection by byte position (bin_search,
// bin_search_key) and in-place line editing (replace_line, insert_line,
// copyfile). Line format and ordering rule: see docs/database-format.md.
//
// Limits. A probe keeps at most QX_SORTLINE - 1 bytes of a line; the rest of
// a longer line is read and discarded, so the next probe still starts at a
// line boundary. Keys are compared in place in the line buffer (no separate
// key buffer), so a key of any length that fits in a kept line compares
// exactly. A key cut by the line limit counts as greater than every key it
// could be the start of, so a cut key never matches. A line without a blank
// has the whole line (without its newline, other bytes kept) as its key.
//
// Memory maps. A probe through stdio costs a seek and a read, each a system
// call; bin_search therefore searches a read-only memory map of the file
// when the stream allows one (binsrch_map.cpp). Both paths make the same
// probes and leave the same line in the buffer. QX_NO_MMAP=1 in the
// environment keeps every stream on the stdio path. A file searched often
// is answered from a table of its lines in key order instead
// (binsrch_order.cpp), which computes where the probes would end.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "binsrch_map.h"
#include "binsrch_order.h"
#include "qxinternal.h"

namespace {

// One probed line in the buffer: its length (it may hold NUL bytes), and
// whether the line went on past the buffer.
struct Probe {
  bool found = false;  // a line was read
  std::size_t length = 0;
  bool cut = false;
  long begin = 0;  // where the line starts in the file
  long end = 0;    // just after it (after its newline)
};

// Reads one line at the current position into `line`: newline kept, at most
// QX_SORTLINE - 1 bytes stored, the rest of a longer line discarded.
Probe read_line(FILE *fp) {
  Probe p;
  p.begin = std::ftell(fp);
  int c = EOF;
  while ((c = getc(fp)) != EOF) {
    p.found = true;
    if (p.length < QX_SORTLINE - 1)
      qx::ctx().bin_line[p.length++] = static_cast<char>(c);
    else if (c != '\n')
      p.cut = true;  // a dropped newline alone loses nothing of the key
    if (c == '\n') break;
  }
  qx::ctx().bin_line[p.length] = '\0';
  p.end = std::ftell(fp);
  return p;
}

// The key of the probed line: the bytes before its first blank, else the
// whole line without its newline.
std::string_view probe_key(const Probe &p) {
  std::string_view text(qx::ctx().bin_line, p.length);
  if (const auto blank = text.find(' '); blank != std::string_view::npos)
    return text.substr(0, blank);
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

int compare_key(const Probe &p, std::string_view sought) {
  const std::string_view key = probe_key(p);
  return qx::compare_keys(key, !p.cut || key.size() < p.length, sought);
}

// Reads the line that a probe at position mid reaches: the first line that
// begins at or after mid, and at position 1 the first line of the file.
// When that first line is empty, the line at position 1 is read instead:
// no other probe reaches it, and the empty key sorts before every key.
Probe probe_at(FILE *fp, long mid) {
  if (mid < 1 || std::fseek(fp, mid - 1, SEEK_SET) != 0) return Probe{};
  if (mid != 1) {
    int c;
    while ((c = getc(fp)) != '\n' && c != EOF) {
    }
  }
  const Probe p = read_line(fp);
  if (mid == 1 && p.end == 1 && qx::ctx().bin_line[0] == '\n') {
    const Probe next = read_line(fp);
    if (next.found) return next;
    std::memcpy(qx::ctx().bin_line, "\n",
                2);  // the file is that one line: keep it
  }
  return p;
}

long file_size(FILE *fp) {
  if (std::fseek(fp, 0, SEEK_END) != 0) return -1;
  return std::ftell(fp);
}

}  // namespace

extern "C" {

char *bin_search(const char *key, FILE *fp) {
  qx::ctx().bin_line[0] = '\0';
  if (key == nullptr || fp == nullptr) return nullptr;
  const std::string_view sought(key);
  bool found = false;
  if (qx::search_ordered(fp, sought, qx::ctx().bin_line, found) ||
      qx::search_mapped(fp, sought, qx::ctx().bin_line, found))
    return found ? qx::ctx().bin_line : nullptr;
  long top = file_size(fp);
  if (top < 0) return nullptr;
  long bot = 0;
  long diff = 666;
  long mid = (top - bot) / 2;
  int cmp = 1;
  do {
    const Probe p = probe_at(fp, mid);
    cmp = p.found ? compare_key(p, sought) : 1;
    if (!p.found) qx::ctx().bin_line[0] = '\0';
    if (cmp < 0)
      bot = mid;
    else if (cmp > 0)
      top = mid;
    diff = (top - bot) / 2;
    mid = bot + diff;
  } while (cmp != 0 && diff != 0);
  return cmp == 0 ? qx::ctx().bin_line : nullptr;
}

}  // extern "C"

// ---- Line editing ---------------------------------------------------------
// An edit moves everything from the edit position on into an anonymous
// temporary file, writes the new text and copies the kept bytes back. The
// temporary file holds the original bytes from the edit position on, so a
// failed edit can put the file back exactly as it was.

namespace {

// RAII for the temporary file of one edit.
struct TempFile {
  FILE *fp = std::tmpfile();
  ~TempFile() {
    if (fp != nullptr) std::fclose(fp);
  }
  TempFile() = default;
  TempFile(const TempFile &) = delete;
  TempFile &operator=(const TempFile &) = delete;
};

// Copies from's position to its end onto to's position; false on a read or
// write error.
bool copy_stream(FILE *from, FILE *to) {
  char block[QX_SORTLINE];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, from)) > 0)
    if (std::fwrite(block, 1, n, to) != n) return false;
  return !std::ferror(from) && !std::ferror(to);
}

bool write_text(FILE *fp, std::string_view text) {
  if (text.empty()) return true;  // an empty view may hold no pointer
  return std::fwrite(text.data(), 1, text.size(), fp) == text.size();
}

// Makes the file exactly size bytes long once its buffer is flushed.
// Standard streams cannot shorten a file; the descriptor can.
bool flush_and_cut(FILE *fp, long size) {
  if (std::fflush(fp) != 0) return false;
  const long end = file_size(fp);
  if (end < 0) return false;
  if (end == size) return true;
  const int fd = fileno(fp);
  return fd >= 0 && ftruncate(fd, size) == 0 &&
         std::fseek(fp, 0, SEEK_SET) == 0;
}

// Puts back the original bytes from `at` on and the original length.
void restore(FILE *fp, FILE *tmp, long at, long size) {
  std::clearerr(fp);
  std::clearerr(tmp);
  const bool ok = std::fseek(tmp, 0, SEEK_SET) == 0 &&
                  std::fseek(fp, at, SEEK_SET) == 0 && copy_stream(tmp, fp) &&
                  flush_and_cut(fp, size);
  if (!ok)
    qx::report(qx::ctx().msgbuf, sizeof qx::ctx().msgbuf,
               "Quorvex library error: can't restore sorted file after a "
               "failed edit at offset %ld\n",
               at);
}

// The common body of both edits: the file's bytes from `at` on go to a
// temporary file; `text` is written at `at`, followed by the saved bytes
// from `keep_from` (relative to `at`) on. On any I/O error the file is
// restored and false returned.
bool splice(FILE *fp, long at, long keep_from, std::string_view prefix,
            std::string_view text) {
  qx::sorted_file_edited();
  const long size = file_size(fp);
  if (size < 0) return false;
  TempFile tmp;
  if (tmp.fp == nullptr) return false;
  if (std::fseek(fp, at, SEEK_SET) != 0) return false;
  if (!copy_stream(fp, tmp.fp)) return false;  // nothing written yet
  const long kept = std::ftell(tmp.fp) - keep_from;
  const bool ok =
      std::fseek(fp, at, SEEK_SET) == 0 && write_text(fp, prefix) &&
      write_text(fp, text) && std::fseek(tmp.fp, keep_from, SEEK_SET) == 0 &&
      copy_stream(tmp.fp, fp) &&
      flush_and_cut(fp,
                    at + static_cast<long>(prefix.size() + text.size()) + kept);
  if (!ok) restore(fp, tmp.fp, at, size);
  return ok;
}

// Whether the file is non-empty and its last byte is not a newline.
bool lacks_final_newline(FILE *fp) {
  const long size = file_size(fp);
  if (size <= 0 || std::fseek(fp, size - 1, SEEK_SET) != 0) return false;
  return getc(fp) != '\n';
}

}  // namespace

extern "C" {

int bin_search_key(const char *key, FILE *fp) {
  qx::ctx().bin_line[0] = '\0';
  qx::ctx().bin_offset = 0;
  if (key == nullptr || fp == nullptr) return 0;
  const std::string_view sought(key);
  long top = file_size(fp);
  if (top <= 0) return 0;

  // A file of one line needs no probing, and the probes below could not
  // place a key after it.
  std::rewind(fp);
  const Probe first = read_line(fp);
  if (getc(fp) == EOF) {
    const int cmp = compare_key(first, sought);
    qx::ctx().bin_offset = cmp < 0 ? first.end : 0;
    return cmp == 0;
  }

  long bot = 0;
  long diff = 666;
  long mid = (top - bot) / 2;
  bool read_any = false;
  int cmp = 1;
  long match = 0;
  do {
    const Probe p = probe_at(fp, mid);
    if (p.found) {
      read_any = true;
      cmp = compare_key(p, sought);
      if (cmp < 0) {
        bot = mid;
        qx::ctx().bin_offset = p.end;
      } else if (cmp > 0) {
        top = mid;
        qx::ctx().bin_offset = p.begin;
      } else {
        match = p.begin;
      }
    } else {
      top = mid;  // no line begins at or after mid: as for a greater key
    }
    diff = (top - bot) / 2;
    mid = bot + diff;
  } while (diff != 0 && !(read_any && cmp == 0));
  if (read_any && cmp == 0) {
    qx::ctx().bin_offset = match;
    return 1;
  }
  return 0;
}

char *replace_line(const char *new_line, const char *key, FILE *fp) {
  if (new_line == nullptr || !bin_search_key(key, fp)) return nullptr;
  const long at = qx::ctx().bin_offset;
  // The old line, whole, is what gets replaced; the buffer keeps its first
  // QX_SORTLINE - 1 bytes for the caller.
  if (std::fseek(fp, at, SEEK_SET) != 0) return nullptr;
  const Probe old = read_line(fp);
  if (!splice(fp, at, old.end - at, {}, new_line)) return nullptr;
  return qx::ctx().bin_line;
}

// A line inserted behind a last line that lacks its newline would be joined
// to it, so the missing newline is added first.
char *insert_line(const char *new_line, const char *key, FILE *fp) {
  if (new_line == nullptr || bin_search_key(key, fp)) return nullptr;
  const long at = qx::ctx().bin_offset;
  const long size = file_size(fp);
  const bool join_guard = at == size && lacks_final_newline(fp);
  if (!splice(fp, at, 0, join_guard ? "\n" : "", new_line)) return nullptr;
  return const_cast<char *>(new_line);
}

void copyfile(FILE *fromfp, FILE *tofp) {
  if (fromfp != nullptr && tofp != nullptr) copy_stream(fromfp, tofp);
}

}  // extern "C"
