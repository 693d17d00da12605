// The source parser: reads the lexicographer files, exception lists and
// cousin files of a source directory into a Lexicon, reporting every
// malformed line. Source format: docs/lexicon-format.md.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "qx.h"
#include "source.h"

namespace qxdb {
namespace {

// Turns the files of a source directory into one Lexicon and carries on after an error, so that a
// single run reports many problems. parse_source opens files by their known names and gives each a
// new FileParser; next_line supplies numbered, cleaned lines, which synsets, exceptions or pairs
// interpret. In a synset file a header opens a block, field fills cur_ and end_block moves it into
// the Lexicon. Synsets with errors are stored as well, so a caller must consult the Diagnostics
// before relying on the result.
constexpr size_t kMaxWord = 255;    // word buffers of the readers
constexpr size_t kMaxGloss = 3070;  // gloss buffer of the synset reader

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text, as are the pieces from split and tokens. Whatever
// outlives the line must be copied into a std::string, because the next line overwrites the
// buffer.
std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// Cuts a comment: '#' at the start of the line or after a blank.
std::string_view strip_comment(std::string_view s) {
  // A '#' inside a word stays: "a#1" is kept whole, while "a # note" is cut to "a ".
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '#' && (i == 0 || is_blank(s[i - 1]))) return s.substr(0, i);
  return s;
}

// s trimmed, with each inner run of blanks replaced by one `joiner`.
std::string collapse_blanks(std::string_view s, char joiner) {
  std::string out;
  bool gap = false;
  // Trimming first means a gap can only lie between two characters, and the joiner is written when
  // the next character arrives. No joiner therefore appears at either end.
  for (char c : trim(s)) {
    if (is_blank(c)) {
      gap = true;
      continue;
    }
    if (gap) out.push_back(joiner);
    gap = false;
    out.push_back(c);
  }
  return out;
}

// Runs of blanks become one underscore: "ice cream" is "ice_cream".
std::string join_blanks(std::string_view s) { return collapse_blanks(s, '_'); }

// Runs of blanks become one blank, as the synset reader joins gloss tokens.
std::string squeeze_blanks(std::string_view s) {
  return collapse_blanks(s, ' ');
}

// Empty pieces are kept: "a,,b" gives three and an empty string gives one. That is how a stray
// comma in a words: field reaches lemma_ok and is reported as an empty word.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      out.push_back(trim(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  return out;
}

// Unlike split, this yields no empty pieces, and nothing at all for blank text. Callers that read
// t[0] therefore skip empty lines first.
std::vector<std::string_view> tokens(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_blank(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !is_blank(s[j])) ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Leaves out ':', '/', ',' and '>', which separate the parts of a relation target; a name may hold
// '-' but never "->". Bytes from 0x80 pass because check_bytes has already replaced invalid UTF-8.
bool valid_name(std::string_view n) {
  if (n.empty()) return false;
  for (unsigned char c : n) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' ||
              c == '\'' || c >= 0x80;
    if (!ok) return false;
  }
  return true;
}

// Length of the UTF-8 character that starts s, 0 when s does not start with
// one: no overlong forms, no surrogates, nothing above U+10FFFF.
size_t utf8_length(std::string_view s) {
  // b(0) is read without a test, so s must not be empty.
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  // The ranges leave out bytes that cannot lead a character: 0x80 to 0xBF are continuations, 0xC0
  // and 0xC1 could only start overlong forms, and 0xF5 and up would exceed U+10FFFF.
  size_t n = c >= 0xC2 && c <= 0xDF   ? 2
             : c >= 0xE0 && c <= 0xEF ? 3
             : c >= 0xF0 && c <= 0xF4 ? 4
                                      : 0;
  if (n == 0 || s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((b(i) & 0xC0) != 0x80) return 0;
  if (c == 0xE0 && b(1) < 0xA0) return 0;  // overlong
  if (c == 0xED && b(1) > 0x9F) return 0;  // surrogate
  if (c == 0xF0 && b(1) < 0x90) return 0;  // overlong
  if (c == 0xF4 && b(1) > 0x8F) return 0;  // above U+10FFFF
  return n;
}

// A file that opens with a byte-order mark of UTF-16, or whose first line
// is mostly NUL bytes, is UTF-16 text.
bool looks_utf16(std::string_view first_line) {
  if (first_line.starts_with("\xff\xfe") || first_line.starts_with("\xfe\xff"))
    return true;
  // Without a mark, plain English in UTF-16 has a NUL in every second byte. A line of 10 bytes
  // with 5 NULs passes the one-third test (15 >= 10); a lone NUL among 40 bytes does not (3 < 40)
  // and is left to check_bytes.
  size_t nuls = std::count(first_line.begin(), first_line.end(), '\0');
  return nuls > 0 && nuls * 3 >= first_line.size();
}

// Nine digits at most keeps v within 999999999, which fits a 32-bit int, so the sum cannot
// overflow. Signs and blanks are refused, and `out` is written on success alone.
bool parse_number(std::string_view s, int &out) {
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// One source file being read, with the position for messages.
class FileParser {
 public:
  // The path pointer is copied into each Loc, so it has to outlive the parser; parse_source passes
  // strings interned in the Lexicon. Line count, names and block state are never reset, hence one
  // parser per file.
  FileParser(Lexicon &lex, Diagnostics &diag, const std::string *path)
      : lex_(lex), diag_(diag), path_(path) {}

  void synsets(std::istream &in, int lexfile);
  void exceptions(std::istream &in, int pos);
  void pairs(std::istream &in, std::vector<SrcPair> &out);

 private:
  Loc here() const { return Loc{path_, line_}; }
  void err(const std::string &msg) { diag_.error(here(), msg); }
  bool next_line(std::istream &in, std::string &line);
  void check_bytes(std::string &line);

  void header(std::string_view kind, std::string_view name);
  void field(std::string_view text);
  void end_block();
  bool word(std::string_view text, SrcWord &w);
  bool lemma_ok(std::string_view lemma, std::string_view what);
  bool ref(std::string_view text, SrcRef &r);
  bool target(std::string_view text, SrcTarget &t);

  Lexicon &lex_;
  Diagnostics &diag_;
  const std::string *path_;
  int line_ = 0;
  int lexfile_ = 0;
  int pos_ = 0;
  bool in_block_ = false;
  bool have_words_ = false, have_gloss_ = false;
  SrcSynset cur_;
  // Lives as long as the parser, so names must be unique within a file, not across files; a
  // reference to another file names it, as in "noun.act:run".
  std::unordered_map<std::string, int> names_;  // name -> header line
  bool unreadable_ = false;                     // UTF-16: read no further
};

// Counts each line read, blank and comment lines included, so that here() matches what an editor
// shows.
bool FileParser::next_line(std::istream &in, std::string &line) {
  if (unreadable_ || !std::getline(in, line)) return false;
  ++line_;
  // Has to come before check_bytes, which would turn the NULs into '?' and report them as control
  // characters. Reading stops after this one message, as the other lines would fail too.
  if (line_ == 1 && looks_utf16(line)) {
    err("the file is UTF-16 text; source files are UTF-8");
    unreadable_ = true;
    return false;
  }
  // A carriage return is accepted at the end of a line only; elsewhere check_bytes reports it as a
  // control character.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  check_bytes(line);
  return true;
}

// Source text is UTF-8 without control characters (a tab is a blank). The
// first offending byte of a line is reported, and every one is replaced by
// '?', so that the later stages of the line report nothing twice and
// nothing of it reaches a database.
void FileParser::check_bytes(std::string &line) {
  bool reported = false;
  for (size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    const bool control = (c < 0x20 && c != '\t') || c == 0x7f;
    const size_t n =
        control ? 0 : utf8_length(std::string_view(line).substr(i));
    if (n > 0) {
      i += n;
      continue;
    }
    if (!reported)
      err(control
              ? strf("control character 0x%02x at byte %zu (source text "
                     "holds none but tabs)",
                     c, i + 1)
              : strf("byte 0x%02x at byte %zu is not valid UTF-8", c, i + 1));
    reported = true;
    // Replaces one byte by one byte, so the length of the line and the positions in it stay as
    // they were. The orphaned continuation bytes of a broken character are replaced in turn on
    // later passes.
    line[i++] = '?';
  }
}

void FileParser::synsets(std::istream &in, int lexfile) {
  lexfile_ = lexfile;
  pos_ = lexfile_pos(lexfile);
  std::string raw;
  while (next_line(in, raw)) {
    if (trim(raw).empty()) {
      end_block();
      continue;
    }
    std::string_view text = trim(strip_comment(raw));
    if (text.empty()) continue;  // a comment line does not end a block
    std::vector<std::string_view> t = tokens(text);
    if (t[0] == "synset" || t[0] == "satellite") {
      // A new header closes the block before it, so blank lines between synsets are optional.
      end_block();
      // Everything after the keyword is the name, so "synset a b" is reported as a bad name
      // instead of losing "b".
      header(t[0], trim(text.substr(t[0].size())));
      continue;
    }
    if (!in_block_) {
      err("field outside a synset block (blocks start with \"synset NAME\" "
          "or \"satellite NAME\")");
      continue;
    }
    field(text);
  }
  // The last block of a file need not be followed by a blank line.
  end_block();
}

// Opens the block even when the name is bad or a duplicate. Otherwise each field below would be
// reported as lying outside a block, and its own mistakes would go unseen.
void FileParser::header(std::string_view kind, std::string_view name) {
  cur_ = SrcSynset{};
  cur_.satellite = kind == "satellite";
  cur_.lexfile = lexfile_;
  cur_.pos = pos_;
  cur_.loc = here();
  cur_.name = std::string(name);
  have_words_ = have_gloss_ = false;
  in_block_ = true;
  if (!valid_name(name)) {
    err(strf("bad synset name '%.*s' (letters, digits, _ - . ' only)",
             static_cast<int>(name.size()), name.data()));
  } else {
    // emplace leaves an existing entry alone, so a third use of a name is also reported against
    // the first line. Bad names are not recorded.
    auto [it, fresh] = names_.emplace(cur_.name, line_);
    if (!fresh)
      err(strf("duplicate synset name '%s' (first defined at line %d)",
               cur_.name.c_str(), it->second));
  }
  if (cur_.satellite && pos_ != kAdj)
    err("satellite outside an adjective file");
}

// Does nothing when no block is open, so it can be called at each blank line, header and end of
// file. Errors point at the header, since the current line is already past the block. have_words_
// tells that a words: field was seen, not that a word survived; a field of bad words is thus
// reported once, for the words themselves.
void FileParser::end_block() {
  if (!in_block_) return;
  in_block_ = false;
  if (!have_words_)
    diag_.error(cur_.loc, "synset '" + cur_.name + "' has no words");
  if (!have_gloss_)
    diag_.error(cur_.loc, "synset '" + cur_.name + "' has no gloss");
  lex_.synsets.push_back(std::move(cur_));
  cur_ = SrcSynset{};
}

// Refuses the characters that the words: syntax uses itself: ',' between words, '=' before a count
// and parentheses around a marker. `what` names the kind of word in the message.
bool FileParser::lemma_ok(std::string_view lemma, std::string_view what) {
  if (lemma.empty()) {
    err(strf("empty %.*s", static_cast<int>(what.size()), what.data()));
    return false;
  }
  for (unsigned char c : lemma) {
    if (c < 0x20 || c == 0x7f || c == '%' || c == '(' || c == ')' || c == ':' ||
        c == ',' || c == '=') {
      err(strf("%.*s '%.*s' contains '%c', which words may not hold",
               static_cast<int>(what.size()), what.data(),
               static_cast<int>(lemma.size()), lemma.data(),
               c < 0x20 ? '?' : c));
      return false;
    }
  }
  return true;
}

// Peels the text from the right: for "alone(p)=3" the count 3 is split off first, then the marker
// "(p)", which leaves the lemma "alone". On false, w may be half filled and the caller drops it.
bool FileParser::word(std::string_view text, SrcWord &w) {
  std::string_view lemma = text;
  size_t eq = text.find('=');
  if (eq != std::string_view::npos) {
    lemma = trim(text.substr(0, eq));
    std::string_view cnt = trim(text.substr(eq + 1));
    if (!parse_number(cnt, w.count)) {
      err(strf("bad count '%.*s' (a decimal number)",
               static_cast<int>(cnt.size()), cnt.data()));
      return false;
    }
  }
  // Any other text in parentheses stays part of the lemma, and lemma_ok then refuses it because of
  // the '('.
  for (std::string_view m : {"(a)", "(p)", "(ip)"}) {
    if (lemma.ends_with(m)) {
      if (pos_ != kAdj) {
        err(strf("position marker %.*s outside an adjective file",
                 static_cast<int>(m.size()), m.data()));
        return false;
      }
      w.marker = std::string(m);
      lemma = trim(lemma.substr(0, lemma.size() - m.size()));
      break;
    }
  }
  w.lemma = join_blanks(lemma);
  if (!lemma_ok(w.lemma, "word")) return false;
  // Measures the stored form, not the lemma, against the buffer limit: 255 bytes pass and 256 do
  // not.
  if (w.stored().size() > kMaxWord) {
    err(strf("word '%.40s...' is %zu bytes long (at most %zu)", w.lemma.c_str(),
             w.stored().size(), kMaxWord));
    return false;
  }
  return true;
}

// Reads NAME or FILE:NAME. Without a colon r.lexfile keeps its initial value, so the file was left
// open by the author of the line.
bool FileParser::ref(std::string_view text, SrcRef &r) {
  size_t colon = text.find(':');
  std::string_view name = text;
  if (colon != std::string_view::npos) {
    std::string_view file = trim(text.substr(0, colon));
    name = trim(text.substr(colon + 1));
    r.lexfile = find_lexfile(file);
    if (r.lexfile < 0) {
      err(strf("unknown lexicographer file '%.*s'",
               static_cast<int>(file.size()), file.data()));
      return false;
    }
  }
  if (!valid_name(name)) {
    err(strf("bad synset name '%.*s'", static_cast<int>(name.size()),
             name.data()));
    return false;
  }
  r.name = std::string(name);
  return true;
}

// Takes SRCWORD->FILE:NAME/TGTWORD, where both words and the file are optional. For "run ->
// noun.act:run/running" the arrow yields the source word "run", the slash yields the target word
// "running", and "noun.act:run" is left for ref. An arrow or slash with no word beside it is an
// error, not the same as leaving it out.
bool FileParser::target(std::string_view text, SrcTarget &t) {
  t.loc = here();
  size_t arrow = text.find("->");
  if (arrow != std::string_view::npos) {
    t.srcword = join_blanks(text.substr(0, arrow));
    text = trim(text.substr(arrow + 2));
    // Folding is for the check alone; the word is kept with the capitals it was written in.
    if (!lemma_ok(fold(t.srcword), "source word")) return false;
  }
  size_t slash = text.find('/');
  if (slash != std::string_view::npos) {
    t.tgtword = join_blanks(text.substr(slash + 1));
    text = trim(text.substr(0, slash));
    if (!lemma_ok(fold(t.tgtword), "target word")) return false;
  }
  return ref(text, t.ref);
}

// Splits at the first ':' so that a gloss or a FILE:NAME target may contain more of them. What
// stands left of it is the key and an optional qualifying word: "frames eat up: 8, 9" gives the
// key "frames", the qualifier "eat_up" and two frames.
void FileParser::field(std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    err(strf("expected \"FIELD: value\", found '%.*s'",
             static_cast<int>(text.size()), text.data()));
    return;
  }
  std::string_view left = trim(text.substr(0, colon));
  std::string_view value = trim(text.substr(colon + 1));
  std::vector<std::string_view> lt = tokens(left);
  std::string_view key = lt.empty() ? std::string_view() : lt[0];
  std::string qual = join_blanks(left.substr(key.size()));

  if (key == "frames" || key == "example") {
    if (pos_ != kVerb) {
      err(std::string(key) + " outside a verb file");
      return;
    }
    if (key == "frames") {
      // A bad number costs just itself: in "8, 99, 9" the 99 is reported, and frames 8 and 9 are
      // kept.
      for (std::string_view n : split(value, ',')) {
        SrcFrame f{qual, 0, here()};
        if (!parse_number(n, f.number) || f.number < 1 || f.number > 35) {
          err(strf("frame number '%.*s' outside 1 to 35",
                   static_cast<int>(n.size()), n.data()));
          continue;
        }
        cur_.frames.push_back(f);
      }
      return;
    }
    // The first "%s" must also be the first '%' and the last one. "50% of %s" fails the third test
    // and "%s and %s" the second, so a stored example has exactly one place for the verb.
    size_t at = value.find("%s");
    if (at == std::string_view::npos ||
        value.find('%', at + 1) != std::string_view::npos ||
        value.find('%') != at) {
      err("an example needs exactly one %s for the verb and no other %");
      return;
    }
    cur_.examples.push_back(SrcExample{qual, squeeze_blanks(value), here()});
    return;
  }
  if (key == "forms") {
    SrcForms f{qual, {}, here()};
    // Stray commas are ignored here, unlike in words:, but a field left with no flag at all is an
    // error.
    for (std::string_view flag : split(value, ','))
      if (!flag.empty()) f.flags.emplace_back(flag);
    if (f.flags.empty()) err("forms: field without a flag");
    cur_.forms.push_back(std::move(f));
    return;
  }
  // frames, example and forms have returned by now; the fields below apply to the whole synset, so
  // a qualifier is refused instead of being ignored.
  if (!qual.empty()) {
    err(strf("field '%.*s' takes no word before its ':'",
             static_cast<int>(key.size()), key.data()));
    return;
  }
  if (key == "words") {
    // The first field stands and the second is dropped whole, so the words of a synset come from
    // one line, the one words_loc points at.
    if (have_words_) {
      err("second words: field");
      return;
    }
    have_words_ = true;
    cur_.words_loc = here();
    for (std::string_view w : split(value, ',')) {
      SrcWord sw;
      if (word(w, sw)) cur_.words.push_back(std::move(sw));
    }
    return;
  }
  if (key == "gloss") {
    if (have_gloss_) {
      err("second gloss: field");
      return;
    }
    have_gloss_ = true;
    // Squeezed before it is measured, so runs of blanks in the source do not count towards the
    // limit.
    cur_.gloss = squeeze_blanks(value);
    if (cur_.gloss.empty()) err("empty gloss");
    if (cur_.gloss.size() > kMaxGloss)
      err(strf("gloss is %zu characters long (at most %zu)", cur_.gloss.size(),
               kMaxGloss));
    return;
  }
  // Relations are looked up last, so a key that is none of the fields above and no relation either
  // ends as an unknown field.
  int rel = find_relation(key);
  if (rel < 0) {
    err(strf("unknown field '%.*s'", static_cast<int>(key.size()), key.data()));
    return;
  }
  // Each target becomes a relation of its own, in the order written, and a bad one does not affect
  // its neighbours.
  for (std::string_view t : split(value, ',')) {
    SrcRelation r;
    r.rel = rel;
    if (target(t, r.target)) cur_.relations.push_back(std::move(r));
  }
}

// `seen` covers one file, so the same form may have a line for each part of speech. Lines refused
// before the duplicate test are not recorded in it.
void FileParser::exceptions(std::istream &in, int pos) {
  std::map<std::string, int> seen;
  std::string raw;
  while (next_line(in, raw)) {
    std::string_view text = trim(strip_comment(raw));
    if (text.empty()) continue;
    std::vector<std::string_view> t = tokens(text);
    SrcException e;
    e.form = std::string(t[0]);
    e.loc = here();
    if (t.size() < 2) {
      err("exception '" + e.form + "' has no base form");
      continue;
    }
    for (size_t i = 1; i < t.size(); ++i) e.bases.emplace_back(t[i]);
    if (fold(e.form) != e.form) {
      err("exception form '" + e.form + "' is not lower case");
      continue;
    }
    // The length of the line as written out, with one blank between words and a newline: "mice
    // mouse" is 4 + 1 + 5 + 1 = 11. Extra blanks and comments in the source do not count.
    size_t len = e.form.size() + 1;
    for (const std::string &b : e.bases) len += b.size() + 1;
    if (len > kMaxWord) {
      err(
          strf("exception line is %zu bytes long (at most %zu with its "
               "newline)",
               len, kMaxWord));
      continue;
    }
    auto [it, fresh] = seen.emplace(e.form, line_);
    if (!fresh) {
      err(strf("duplicate exception form '%s' (first at line %d)",
               e.form.c_str(), it->second));
      continue;
    }
    lex_.exceptions[pos].push_back(std::move(e));
  }
}

void FileParser::pairs(std::istream &in, std::vector<SrcPair> &out) {
  std::string raw;
  while (next_line(in, raw)) {
    std::string_view text = trim(strip_comment(raw));
    if (text.empty()) continue;
    std::vector<std::string_view> t = tokens(text);
    if (t.size() != 2) {
      err("expected two synset names, \"NAME NAME\"");
      continue;
    }
    SrcPair p;
    p.loc = here();
    // The && stops at a bad first name, so a line brings at most one message, and a pair is stored
    // only when both names parsed.
    if (ref(t[0], p.a) && ref(t[1], p.b)) out.push_back(std::move(p));
  }
}

}  // namespace

Lexicon parse_source(const std::string &dir, Diagnostics &diag) {
  namespace fs = std::filesystem;
  Lexicon lex;
  std::error_code ec;
  // With an error_code the test returns false for a missing or unreadable path instead of
  // throwing.
  if (!fs::is_directory(dir, ec)) {
    diag.error(dir, 0, "not a source directory");
    return lex;
  }
  auto path_of = [&](const std::string &name) {
    return (fs::path(dir) / name).string();
  };
  auto open = [&](const std::string &name, std::ifstream &in) -> bool {
    // Binary mode keeps a '\r' in the text on each platform, so that next_line and check_bytes see
    // the same bytes everywhere.
    in.open(path_of(name), std::ios::binary);
    return in.is_open();
  };

  // Names that look like lexicographer files but are none are probably
  // typing errors; say so instead of dropping the file without a word.
  for (const auto &entry : fs::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    bool known =
        find_lexfile(name) >= 0 || name == "cousin.tps" || name == "cousin.exc";
    for (int p = 1; p <= 4; ++p)
      known = known || name == std::string(partnames[p]) + ".exc";
    // Only names with one of these prefixes draw the warning, so other files, such as notes, can
    // lie in the directory unmentioned.
    bool looks = name.starts_with("noun.") || name.starts_with("verb.") ||
                 name.starts_with("adj.") || name.starts_with("adv.");
    if (!known && looks)
      diag.warning(Loc{lex.intern(path_of(name)), 0},
                   "not a lexicographer file name; file ignored");
  }

  int found = 0;
  for (int lf = 0; lf < kNumLexfiles; ++lf) {
    std::ifstream in;
    // A source need not have each lexicographer file; one is enough to avoid the error after the
    // loop.
    if (!open(lexfiles[lf], in)) continue;
    ++found;
    FileParser p(lex, diag, lex.intern(path_of(lexfiles[lf])));
    p.synsets(in, lf);
  }
  if (!found)
    diag.error(dir, 0, "no lexicographer files (noun.Tops, ...) here");
  // The files were read in the order of their numbers, so the synsets are
  // in source order: lexicographer file number, then position in the file.
  for (int pos = 1; pos <= 4; ++pos) {
    std::string name = std::string(partnames[pos]) + ".exc";
    std::ifstream in;
    // Exception lists are optional, as are the cousin files below, and an absent one brings no
    // message.
    if (!open(name, in)) continue;
    FileParser p(lex, diag, lex.intern(path_of(name)));
    p.exceptions(in, pos);
  }
  for (const char *name : {"cousin.tps", "cousin.exc"}) {
    std::ifstream in;
    if (!open(name, in)) continue;
    FileParser p(lex, diag, lex.intern(path_of(name)));
    p.pairs(in, std::string(name) == "cousin.tps" ? lex.cousin_tops
                                                  : lex.cousin_exc);
  }
  return lex;
}

}  // namespace qxdb
