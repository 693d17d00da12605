// The tolerant database reader of qxdb check and stats: loads the files of
// a database directory and splits data and index lines into fields, with a
// message for every line that breaks its grammar (docs/database-format.md).
#include "dbread.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "qx.h"

namespace qxdb {
namespace {

// Splits at blanks only; a run of blanks counts as one, so no field is empty. The results are
// views into s, whose text must outlive them.
std::vector<std::string_view> fields(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Accepts digits only, with no sign, so a value read here is never negative. max_digits bounds
// both the field width and the value; out is left alone on failure.
bool decimal(std::string_view s, long &out, size_t max_digits = 10) {
  if (s.empty() || s.size() > max_digits) return false;
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// Reads both letter cases, up to eight digits: "0a" gives 0, then 0 * 16 + 10 = 10. Like decimal,
// it rejects an empty field and leaves out alone on failure.
bool hex(std::string_view s, long &out) {
  if (s.empty() || s.size() > 8) return false;
  long v = 0;
  for (char c : s) {
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) return false;
    v = v * 16 + d;
  }
  out = v;
  return true;
}

bool type_ok(std::string_view s) {
  return s.size() == 1 &&
         std::string_view("nvasr").find(s[0]) != std::string_view::npos;
}

bool symbol_ok(std::string_view s) {
  for (const Relation &r : kRelations)
    if (r.symbol == s) return true;
  return false;
}

// A file that cannot be opened leaves f.text empty and present unset, so reading goes on and finds
// no lines in it. Binary mode keeps positions in the text equal to byte offsets in the file, which
// the offset fields are compared with.
void load(DbFile &f, const std::string &dir, const std::string &name,
          bool required, Diagnostics &diag) {
  f.path = (std::filesystem::path(dir) / name).string();
  std::ifstream in(f.path, std::ios::binary);
  if (!in) {
    if (required) diag.error(f.path, 0, "missing");
    return;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  f.text = ss.str();
  f.present = true;
}

// Parses one data line; false (after a message) when it breaks the grammar.
bool parse_data(std::string_view text, int pos, DbSynset &s,
                const std::string &path, Diagnostics &diag) {
  // Returns false so that a failed test can report and leave in one statement; a line therefore
  // gets one message, for its first error.
  auto bad = [&](const std::string &msg) {
    diag.error(path, s.line, msg);
    return false;
  };
  std::vector<std::string_view> t = fields(text);
  size_t i = 0;
  // Past the last field this gives an empty view, which the tests below reject, so a line cut
  // short ends in a message and not in a read beyond t.
  auto next = [&]() -> std::string_view {
    return i < t.size() ? t[i++] : std::string_view();
  };
  long v = 0;
  long field_offset = 0;
  // s.offset already holds the byte where the line starts; the caller must set it and s.line
  // before the call.
  if (!decimal(next(), field_offset))
    return bad("the offset field is not a number");
  if (field_offset != s.offset)
    return bad(
        strf("the offset field says %ld, but the line starts at byte %ld",
             field_offset, s.offset));
  if (!decimal(next(), v, 2) || v >= kNumLexfiles)
    return bad("bad lexicographer file number");
  s.lexfile = static_cast<int>(v);
  std::string_view type = next();
  if (!type_ok(type)) return bad("bad synset type letter");
  s.type = type[0];
  // The leading blank fills position 0, so pos 1 to 4 picks n, v, a or r. The letter s is allowed
  // only in the adjective file.
  bool fits = s.type == " nvar"[pos] || (s.type == 's' && pos == kAdj);
  if (!fits)
    return bad(
        strf("synset type '%c' in the %s data file", s.type, partnames[pos]));
  long wcnt = 0;
  // The word count is hexadecimal, so "10" announces sixteen words; the pointer count further down
  // is decimal.
  if (!hex(next(), wcnt) || wcnt == 0) return bad("bad word count");
  for (long w = 0; w < wcnt; ++w) {
    std::string_view word = next();
    if (word.empty() || !hex(next(), v))
      return bad("the word list is cut short");
    s.words.emplace_back(word);
    s.lexids.push_back(static_cast<int>(v));
  }
  long pcnt = 0;
  if (!decimal(next(), pcnt, 3)) return bad("bad pointer count");
  for (long p = 0; p < pcnt; ++p) {
    DbPtr ptr;
    // The four calls run from left to right, one field each. Once the fields run out next gives
    // only empty views, so testing the last one covers all four.
    std::string_view sym = next(), off = next(), tpos = next(), st = next();
    if (st.empty()) return bad("the pointer list is cut short");
    if (!symbol_ok(sym))
      return bad("unknown pointer symbol '" + std::string(sym) + "'");
    long src = 0, tgt = 0;
    if (!type_ok(tpos))
      return bad("pointer " + std::string(sym) + " " + std::string(off) +
                 ": part-of-speech letter '" + std::string(tpos) +
                 "' is not n, v, a, s or r");
    // The last field packs two hexadecimal word numbers: "0102" is source word 1 and target word
    // 2.
    if (!decimal(off, ptr.target) || st.size() != 4 ||
        !hex(st.substr(0, 2), src) || !hex(st.substr(2), tgt))
      return bad("malformed pointer " + std::string(sym) + " " +
                 std::string(off));
    ptr.sym = std::string(sym);
    ptr.tpos = tpos[0];
    ptr.src = static_cast<int>(src);
    ptr.tgt = static_cast<int>(tgt);
    s.ptrs.push_back(ptr);
  }
  // Only verb lines have a frame list; in the other files the gloss mark follows the pointers
  // directly.
  if (pos == kVerb) {
    long fcnt = 0;
    if (!decimal(next(), fcnt, 2)) return bad("bad frame count");
    for (long f = 0; f < fcnt; ++f) {
      long num = 0, word = 0;
      if (next() != "+" || !decimal(next(), num, 2) ||
          !decimal(next(), word, 2))
        return bad("malformed frame");
      s.frames.push_back({static_cast<int>(num), static_cast<int>(word)});
    }
  }
  if (next() != "|") return bad("no '|' before the gloss");
  // The gloss is put together from fields, so a run of blanks in it comes out as one; an empty
  // gloss is accepted.
  for (; i < t.size(); ++i) {
    if (!s.gloss.empty()) s.gloss += ' ';
    s.gloss += t[i];
  }
  return true;
}

// Walks the fields with i, whose position depends on the pointer count. In "dog n 1 2 @ ~ 1 1
// 00001740" the symbols are fields 4 and 5, the sense count is 6, the tagged count 7, and the one
// offset is field 8.
bool parse_index(std::string_view text, bool release15, DbIndexLine &e,
                 const std::string &path, Diagnostics &diag) {
  auto bad = [&](const std::string &msg) {
    diag.error(path, e.line, msg);
    return false;
  };
  std::vector<std::string_view> t = fields(text);
  if (t.size() < 4) return bad("an index line needs at least four fields");
  e.lemma = std::string(t[0]);
  if (!type_ok(t[1]) || t[1] == "s") return bad("bad part-of-speech letter");
  e.pos = t[1][0];
  long v = 0, pcnt = 0, scnt = 0;
  if (!decimal(t[2], v)) return bad("bad polysemy count");
  e.polycount = static_cast<int>(v);
  // The extra 1 stands for the sense count, so the symbol loop and the read after it stay within
  // t.
  if (!decimal(t[3], pcnt) || t.size() < 4 + static_cast<size_t>(pcnt) + 1)
    return bad("bad pointer count");
  size_t i = 4;
  for (long p = 0; p < pcnt; ++p, ++i) {
    if (!symbol_ok(t[i]))
      return bad("unknown pointer symbol '" + std::string(t[i]) + "'");
    e.syms.emplace_back(t[i]);
  }
  if (!decimal(t[i++], scnt)) return bad("bad sense count");
  // A 1.5 line has no tagged-sense count; its offsets follow the sense count at once.
  if (!release15) {
    if (i >= t.size() || !decimal(t[i++], v))
      return bad("bad tagged-sense count");
    e.tagged = static_cast<int>(v);
  }
  // i is at most t.size() here, so the unsigned subtraction cannot wrap.
  if (t.size() - i != static_cast<size_t>(scnt))
    return bad(strf("the line announces %ld senses but lists %zu offsets", scnt,
                    t.size() - i));
  for (; i < t.size(); ++i) {
    if (!decimal(t[i], v)) return bad("bad offset '" + std::string(t[i]) + "'");
    e.offsets.push_back(v);
  }
  return true;
}

}  // namespace

// The lines are views into text, which must outlive them. "ab\ncd" gives "ab" at 0 with a newline
// and "cd" at 3 without; a final newline adds no empty line.
std::vector<TextLine> split_lines(const std::string &text) {
  std::vector<TextLine> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    bool has = nl != std::string::npos;
    size_t end = has ? nl : text.size();
    out.push_back(TextLine{static_cast<long>(start),
                           std::string_view(text).substr(start, end - start),
                           has});
    start = end + 1;
  }
  return out;
}

// A line that begins with a blank, such as a notice line, has an empty key; a line without blanks
// is its own key.
std::string_view line_key(std::string_view line) {
  size_t b = line.find(' ');
  return b == std::string_view::npos ? line : line.substr(0, b);
}

// Reads on past every error, so the result holds whatever could be parsed and diag holds the rest.
Database read_database(const std::string &dir, bool release15,
                       Diagnostics &diag) {
  Database db;
  db.dir = dir;
  db.release15 = release15;
  for (int p = 1; p <= 4; ++p) {
    std::string name = partnames[p];
    load(db.dat[p], dir, name + ".dat", true, diag);
    load(db.idx[p], dir, name + ".idx", true, diag);
    load(db.exc[p], dir, name + ".exc", true, diag);
  }
  load(db.sense, dir, "sense.idx", true, diag);
  load(db.tops, dir, "cousin.tps", true, diag);
  load(db.cexc, dir, "cousin.exc", true, diag);
  // Release 1.5 may lack the two sentence files; they are still loaded if present.
  load(db.sents, dir, "sents.vrb", !release15, diag);
  load(db.sentidx, dir, "sentidx.vrb", !release15, diag);

  for (int p = 1; p <= 4; ++p) {
    int n = 0;
    bool notice = true;
    for (const TextLine &l : split_lines(db.dat[p].text)) {
      ++n;
      // Blank-led lines are the notice only before the first other line. An empty line is not one:
      // it goes to parse_data and fails there.
      if (!l.text.empty() && l.text[0] == ' ') {
        if (!notice)
          diag.error(db.dat[p].path, n,
                     "a line starting with a blank among the synsets");
        continue;
      }
      notice = false;
      DbSynset s;
      s.offset = l.start;
      s.line = n;
      if (parse_data(l.text, p, s, db.dat[p].path, diag)) {
        // The size before push_back is the position the new synset will take, so this must come
        // first.
        db.at[p][s.offset] = static_cast<int>(db.synsets[p].size());
        db.synsets[p].push_back(std::move(s));
      } else {
        // A rejected line gets no entry in at; its offset is kept here, so that it can be told
        // from an offset where no line starts.
        db.broken[p].insert(l.start);
      }
    }
    n = 0;
    for (const TextLine &l : split_lines(db.idx[p].text)) {
      ++n;
      if (!l.text.empty() && l.text[0] == ' ') continue;  // notice: empty key
      DbIndexLine e;
      e.line = n;
      if (parse_index(l.text, release15, e, db.idx[p].path, diag))
        db.index[p].push_back(std::move(e));
    }
  }
  return db;
}

}  // namespace qxdb
