// Test helpers of fixture.h: temporary directories, sorted files, fixture
// databases with symbolic offsets, environment and message-hook guards.
#include "fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "qx.h"
#include "vocabulary.h"

namespace qxtest {

namespace {

// Turns literal test lines into database files and opens them. write_db first has layout work out
// where each labelled data line will start, then resolve replaces the @ tokens with those offsets
// while the files are written; open_db points the library at the directory. Both passes must split
// tokens and end lines alike, or the offsets would miss their lines. The guards at the end change
// process-wide state and put it back on destruction, so overlapping guards must end in reverse
// order of creation.
constexpr const char *kParts[] = {"noun", "verb", "adj", "adv"};

// A line without a blank is all key. The view points into the line and must not outlive it.
std::string_view key_of(std::string_view line) {
  return line.substr(0, line.find(' '));
}

std::string with_newline(std::string line) {
  // An empty line becomes a lone newline, which layout counts as one byte.
  if (line.empty() || line.back() != '\n') line += '\n';
  return line;
}

std::string part_of_letter(char c) {
  const int pos = qx::pos_of_letter(c);
  return pos == 0 ? "" : partnames[pos];
}

// The letter that names a part's labels: noun n, verb v, adj a, adv r.
std::string letter_of(const std::string &part) {
  if (part == "adv") return "r";
  return part.substr(0, 1);
}

bool is_label_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
         c == '.';
}

std::string pad8(long offset) {
  char buf[32];
  // Eight is only a minimum width, and layout counts exactly eight bytes per token, so offsets
  // must stay below 100000000.
  std::snprintf(buf, sizeof buf, "%08ld", offset);
  return buf;
}

// Replaces @tokens in text. `here` is the part of the line's own file
// ("" outside data files) and `self` its own offset.
std::string resolve(std::string_view text, const std::string &here, long self,
                    const Offsets &offsets) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '@' || i + 1 >= text.size() || !is_label_char(text[i + 1])) {
      out += text[i++];
      continue;
    }
    // Dots and hyphens belong to the label, so `@dog.` looks up `dog.` and not `dog`.
    std::size_t j = i + 1;
    while (j < text.size() && (is_label_char(text[j]) || text[j] == ':')) ++j;
    std::string token(text.substr(i + 1, j - i - 1));
    std::string name;
    if (token.size() > 2 && token[1] == ':') {
      // The letter is mapped to its part and back, which gives the letter layout used in the keys.
      name = letter_of(part_of_letter(token[0])) + ":" + token.substr(2);
      if (part_of_letter(token[0]).empty())
        throw std::invalid_argument("fixture: bad part in @" + token);
    } else if (token == "self" && self >= 0) {
      // Outside data files self is -1, so `@self` does not get here and throws below for want of a
      // part.
      out += pad8(self);
      i = j;
      continue;
    } else {
      if (here.empty())
        throw std::invalid_argument("fixture: @" + token + " needs a part");
      // In noun data `@dog` becomes the key `n:dog`, the same as `@n:dog`.
      name = letter_of(here) + ":" + token;
    }
    const auto it = offsets.find(name);
    if (it == offsets.end())
      throw std::invalid_argument("fixture: unknown label @" + token);
    out += pad8(it->second);
    i = j;
  }
  return out;
}

// Offsets of every labelled data line. Each token becomes 8 digits, so a
// line's final length is known before any label is resolved.
Offsets layout(const Db &db) {
  Offsets offsets;
  for (const auto &[part, lines] : db.data) {
    long at = 0;
    for (const DataLine &l : lines) {
      // A label repeated within one part keeps the offset of its last line.
      if (!l.label.empty()) offsets[letter_of(part) + ":" + l.label] = at;
      std::string sized;
      for (std::size_t i = 0; i < l.text.size();) {
        if (l.text[i] == '@' && i + 1 < l.text.size() &&
            is_label_char(l.text[i + 1])) {
          std::size_t j = i + 1;
          while (j < l.text.size() &&
                 (is_label_char(l.text[j]) || l.text[j] == ':'))
            ++j;
          // `@self x` counts as `00000000 x` plus a newline, 11 bytes, so a line after it starts
          // 11 further on.
          sized += "00000000";
          i = j;
        } else {
          sized += l.text[i++];
        }
      }
      at += static_cast<long>(with_newline(sized).size());
    }
  }
  return offsets;
}

std::vector<std::string> resolved(const std::vector<std::string> &lines,
                                  const Offsets &offsets) {
  std::vector<std::string> out;
  // With no part and no own offset, tokens in these files must name their part, as `@n:dog` does.
  for (const std::string &l : lines) out.push_back(resolve(l, "", -1, offsets));
  return out;
}

std::string joined(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &l : lines) text += with_newline(l);
  return text;
}

template <class Map>
const typename Map::mapped_type *find_part(const Map &m, const char *part) {
  // A part the test left out gives null, which write_db turns into an empty file.
  const auto it = m.find(part);
  return it == m.end() ? nullptr : &it->second;
}

}  // namespace

TempDir::TempDir() {
  const char *base = std::getenv("TMPDIR");
  std::string templ =
      std::string(base && *base ? base : "/tmp") + "/qxtest-XXXXXX";
  // mkdtemp writes the real name over the Xs in this buffer.
  if (mkdtemp(templ.data()) == nullptr)
    throw std::runtime_error("fixture: cannot create " + templ);
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

std::string write_file(const std::string &dir, std::string_view name,
                       std::string_view text) {
  const std::string path = dir + "/" + std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // This catches a failed open too, since the stream is then already in a failed state.
  if (!out) throw std::runtime_error("fixture: cannot write " + path);
  return path;
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string write_sorted(const std::string &dir, std::string_view name,
                         std::vector<std::string> lines) {
  // The sort is stable, so lines with the same key keep the order the test gave them.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const std::string &a, const std::string &b) {
                     return key_of(a) < key_of(b);  // unsigned byte order
                   });
  return write_file(dir, name, joined(lines));
}

Offsets write_db(const std::string &dir, const Db &db) {
  const Offsets offsets = layout(db);
  for (const char *part : kParts) {
    std::string data;
    if (const auto *lines = find_part(db.data, part)) {
      for (const DataLine &l : *lines) {
        // The bytes gathered so far are this line's offset, the same number layout gave its label.
        const long self = static_cast<long>(data.size());
        data += with_newline(resolve(l.text, part, self, offsets));
      }
    }
    write_file(dir, std::string(part) + ".dat", data);
    const auto *idx = find_part(db.index, part);
    write_sorted(dir, std::string(part) + ".idx",
                 idx ? resolved(*idx, offsets) : std::vector<std::string>{});
    const auto *exc = find_part(db.exc, part);
    write_sorted(dir, std::string(part) + ".exc",
                 exc ? resolved(*exc, offsets) : std::vector<std::string>{});
  }
  write_sorted(dir, "sense.idx", resolved(db.sense, offsets));
  write_file(dir, "cousin.tps", joined(resolved(db.cousin_tops, offsets)));
  write_sorted(dir, "cousin.exc", resolved(db.cousin_exc, offsets));
  write_sorted(dir, "sents.vrb", resolved(db.sents, offsets));
  write_sorted(dir, "sentidx.vrb", resolved(db.sentidx, offsets));
  // These come last, so an extra entry named like a standard file replaces it.
  for (const auto &[name, text] : db.extra) write_file(dir, name, text);
  return offsets;
}

int open_db(const std::string &dir) {
  static bool started = false;
  setenv("QXSEARCHDIR", dir.c_str(), 1);
  // qxinit opens files only on its first successful call in a process, so
  // once anything is open only re_qxinit switches directories.
  const bool first = !started && !OpenDB;
  // Set before the result is known: even if qxinit fails, later calls use re_qxinit.
  started = true;
  return first ? qxinit() : re_qxinit();
}

ScopedEnv::ScopedEnv(const char *name, const char *value) : name_(name) {
  // The old value is copied before the change below, since setenv may invalidate the pointer from
  // getenv. had_ tells an empty value from an unset variable.
  if (const char *old = std::getenv(name)) {
    had_ = true;
    old_ = old;
  }
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

namespace {
// The hook is a plain function pointer that carries no context, so it finds the current capture
// here.
MessageCapture *active_capture = nullptr;

int capture_hook(char *msg) {
  if (active_capture) active_capture->messages.emplace_back(msg ? msg : "");
  return -1;
}
}  // namespace

MessageCapture::MessageCapture()
    : previous_(display_message), outer_(active_capture) {
  // Only the newest capture receives messages; an outer one resumes when this one ends.
  active_capture = this;
  display_message = capture_hook;
}

MessageCapture::~MessageCapture() {
  active_capture = outer_;
  display_message = previous_;
}

}  // namespace qxtest
