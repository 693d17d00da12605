// Helpers shared by the fuzz targets: scratch files, input sections, and the
// part-of-speech letter rewriting that keeps the fuzzed database away from
// the library's documented exit (see fuzz_common.h).
#include "fuzz_common.h"

#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "numbers.h"

namespace qxfuzz {

namespace {

std::string make_scratch_dir() {
  const char *base = std::getenv("TMPDIR");
  std::string root = base && *base ? base : "";
  if (root.empty()) root = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string templ = root + "/qxfuzz-XXXXXX";
  if (mkdtemp(templ.data()) == nullptr)
    throw std::runtime_error("cannot create " + templ);
  return templ;
}

bool is_separator(char c) { return c == ' ' || c == '\n'; }

// The library's token reader over one line: tokens split at blanks and
// newlines, with their positions.
struct Token {
  std::size_t begin, end;
};

// Fills out (its storage reused from call to call: this runs for every
// synset start of every input).
void tokens_of(std::string_view line, std::size_t origin,
               std::vector<Token> &out) {
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_separator(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !is_separator(line[i])) ++i;
    if (i > start) out.push_back({origin + start, origin + i});
  }
}

// The library's own number reading (lib/numbers.h).
using qx::parse_number;
long number(std::string_view tok, int base, long max = LONG_MAX) {
  return parse_number(tok, base, max);
}

void fix_letter(std::string &data, const Token &t) {
  if (t.end <= t.begin) return;
  if (!std::strchr("nvasr", data[t.begin]) || data[t.begin] == '\0')
    data[t.begin] = 'n';
}

// The line the synset reader takes from position start: up to and including
// the next newline, at most its buffer's worth, cut at a NUL byte.
std::string_view line_from(const std::string &data, std::size_t start) {
  constexpr std::size_t kDataLine = QX_DATALINE - 1;
  std::size_t end = data.find('\n', start);
  end = end == std::string::npos ? data.size() : end + 1;
  end = std::min(end, start + kDataLine);
  std::string_view line(data.data() + start, end - start);
  return line.substr(0, line.find('\0'));
}

// Walks a parse from start as the reader does and fixes the letters it
// would convert: the synset type, then each pointer's part of speech.
void sanitize_from(std::string &data, std::size_t start) {
  static std::vector<Token> t;
  tokens_of(line_from(data, start), start, t);
  auto text = [&](std::size_t k) {
    return std::string_view(data).substr(t[k].begin, t[k].end - t[k].begin);
  };
  if (t.size() < 3) return;
  fix_letter(data, t[2]);
  std::size_t k = 3;
  auto remaining = [&] { return static_cast<long>(t.size() - k); };
  if (k >= t.size()) return;
  long words = number(text(k++), 16, INT_MAX);
  if (words < 1 || words > remaining() / 2) return;
  k += 2 * static_cast<std::size_t>(words);
  if (k >= t.size()) return;
  long ptrs = number(text(k++), 10, INT_MAX);
  if (ptrs < 0 || ptrs > remaining() / 4) return;
  for (long p = 0; p < ptrs; ++p, k += 4) fix_letter(data, t[k + 2]);
}

}  // namespace

const std::string &scratch_dir() {
  static const std::string dir = make_scratch_dir();
  // Removed when the process ends normally (the end of a fuzzing run);
  // a crashing run leaves it for a look at the files it wrote.
  static const bool cleanup = [] {
    return std::atexit([] {
             std::error_code ec;
             std::filesystem::remove_all(dir, ec);
           }) == 0;
  }();
  (void)cleanup;
  return dir;
}

std::string write_scratch(const std::string &name, std::string_view text) {
  const std::string path = scratch_dir() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return path;
}

std::vector<std::string> split_sections(const uint8_t *data, std::size_t size,
                                        std::size_t max_parts) {
  std::string_view in(reinterpret_cast<const char *>(data), size);
  std::vector<std::string> parts;
  // A line "%%" closes a section; every other line belongs to it.
  std::size_t from = 0;  // start of the open section
  for (std::size_t at = 0; at < in.size() && parts.size() + 1 < max_parts;) {
    std::size_t end = in.find('\n', at);
    end = end == std::string_view::npos ? in.size() : end + 1;
    std::string_view line = in.substr(at, end - at);
    if (line == "%%\n" || line == "%%") {
      parts.emplace_back(in.substr(from, at - from));
      from = end;
    }
    at = end;
  }
  parts.emplace_back(in.substr(from));
  return parts;
}

// A position X is a synset start when the first token read from X is X
// itself: a whole token behind blanks, or the tail of a token that X enters
// in its middle ("00000184" read from its fifth byte is "0184").
void sanitize_data_letters(std::string &data) {
  std::vector<Token> all;
  tokens_of(data, 0, all);
  std::vector<std::size_t> starts;
  for (const Token &tok : all) {
    // A NUL byte ends the line the reader sees, and so the token.
    const std::string_view whole =
        std::string_view(data).substr(tok.begin, tok.end - tok.begin);
    starts.clear();
    long v = number(whole.substr(0, whole.find('\0')), 10);
    if (v >= 0 && static_cast<std::size_t>(v) < tok.begin) {
      bool blanks = true;
      for (std::size_t i = static_cast<std::size_t>(v); blanks && i < tok.begin;
           ++i)
        blanks = data[i] == ' ';
      if (blanks) starts.push_back(static_cast<std::size_t>(v));
    }
    // The suffixes that read as a number are the all-digit tails of each
    // NUL-free stretch; their values are summed from the right, so one pass
    // finds every suffix whose value is its own position.
    std::size_t end = whole.size();
    while (end > 0) {
      std::size_t stop = whole.rfind('\0', end - 1);
      std::size_t from = stop == std::string_view::npos ? 0 : stop + 1;
      unsigned long value = 0, scale = 1;
      bool fits = true;  // value and scale stay below any position
      for (std::size_t k = end; k > from; --k) {
        const char c = whole[k - 1];
        if (c < '0' || c > '9') break;
        if (c != '0') {
          if (!fits || (c - '0') * scale > data.size()) {
            fits = false;
          } else {
            value += static_cast<unsigned long>(c - '0') * scale;
            fits = value <= data.size();
          }
        }
        if (fits && value == tok.begin + k - 1)
          starts.push_back(tok.begin + k - 1);
        if (scale <= data.size()) scale *= 10;
      }
      if (stop == std::string_view::npos) break;
      end = stop;
    }
    for (std::size_t x : starts) sanitize_from(data, x);
  }
}

void sanitize_index_letters(std::string &index) {
  std::size_t start = 0;
  while (start < index.size()) {
    std::size_t end = index.find('\n', start);
    if (end == std::string::npos) end = index.size();
    std::string_view line(index.data() + start, end - start);
    line = line.substr(0, line.find('\0'));
    static std::vector<Token> t;
    tokens_of(line, start, t);
    if (t.size() >= 2) fix_letter(index, t[1]);
    start = end + 1;
  }
}

}  // namespace qxfuzz
