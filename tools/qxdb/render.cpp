// Rendering of a resolved lexicon into database files held in memory. Data
// lines have fixed-width numeric fields, so a line's length does not depend
// on the offsets it names: one pass lays the files out, the next writes them.
// Line formats: docs/database-format.md.
#include "render.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>

#include "qx.h"

namespace qxdb {

const char *const kNotice =
    "  1 A file of the Quorvex lexical database of English, compiled by qxdb\n"
    "  2 from a lexicon source. Do not edit it by hand: edit the source and\n"
    "  3 compile it again. Its line format is described in\n"
    "  4 docs/database-format.md.\n";

char type_letter(const SrcSynset &s) {
  if (s.satellite) return 's';
  return " nvar"[s.pos];
}

namespace {

constexpr size_t kDataLine = QX_DATALINE - 1;  // newline included
constexpr size_t kSortedLine = QX_SORTLINE - 1;
constexpr size_t kIndexLine = 1023;  // the compound search's piece
constexpr size_t kMaxKey = 255;
constexpr size_t kSentenceList = 254;  // list and newline in 256
constexpr size_t kExpandedSentence = 511;
constexpr size_t kExcTail = 1023;      // cousin.exc after the key
constexpr long kMaxOffset = 99999999;  // eight digits

// Pointer symbol of each search type, for index lines.
std::string_view symbol_of(int ptrtype) {
  for (const Relation &r : kRelations)
    if (r.ptrtype == ptrtype) return r.symbol;
  return "";
}

void append(std::string &out, const char *fmt, ...)
    __attribute__((format(printf, 2, 3)));
void append(std::string &out, const char *fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof buf) {
    out.append(buf, static_cast<size_t>(n));
  } else {
    // Only the callers' %s of long words gets here; format again in full.
    va_start(ap, fmt);
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    va_end(ap);
    big.resize(static_cast<size_t>(n));
    out += big;
  }
}

class Renderer {
 public:
  Renderer(const Lexicon &lex, Compiled &out, Release release,
           const RenderInput &in, Diagnostics &diag)
      : lex_(lex), out_(out), release_(release), in_(in), diag_(diag) {}
  void run();

 private:
  void data_line(std::string &s, int id) const;
  void layout();
  void data_files();
  void index_files();
  void sense_index();
  void exception_files();
  void cousin_files();
  void example_files();
  std::string sorted_file(
      std::vector<std::pair<std::string, std::string>> &lines,
      const std::string &name);

  const Lexicon &lex_;
  Compiled &out_;
  Release release_;
  const RenderInput &in_;
  Diagnostics &diag_;
  std::vector<std::vector<int>> sensenum_;  // per synset, per word
};

void Renderer::data_line(std::string &s, int id) const {
  const SrcSynset &src = lex_.synsets[id];
  const Synset &c = out_.synsets[id];
  append(s, "%08ld %02d %c %02zx", c.offset, src.lexfile, type_letter(src),
         src.words.size());
  for (size_t w = 0; w < src.words.size(); ++w)
    append(s, " %s %x", src.words[w].stored().c_str(), c.lexid[w]);
  append(s, " %03zu", c.ptrs.size());
  for (const Pointer &p : c.ptrs) {
    const std::string_view sym = kRelations[p.rel].symbol;
    append(s, " %.*s %08ld %c %02x%02x", static_cast<int>(sym.size()),
           sym.data(), out_.synsets[p.target].offset,
           type_letter(lex_.synsets[p.target]), p.srcword, p.tgtword);
  }
  if (src.pos == kVerb) {
    append(s, " %02zu", c.frames.size());
    for (const auto &[num, word] : c.frames)
      append(s, " + %02d %02d", num, word);
  }
  s += " | ";
  s += src.gloss;
  s += "  \n";
}

void Renderer::layout() {
  long next[5] = {0, 0, 0, 0, 0};
  const long notice = static_cast<long>(std::string_view(kNotice).size());
  std::fill(next, next + 5, notice);
  bool too_big[5] = {};
  std::string scratch;
  for (int id = 0; id < static_cast<int>(lex_.synsets.size()); ++id) {
    const SrcSynset &src = lex_.synsets[id];
    out_.synsets[id].offset = next[src.pos];
    scratch.clear();
    data_line(scratch, id);
    if (scratch.size() > kDataLine)
      diag_.error(src.loc, strf("the data line of synset '%s' is %zu bytes "
                                "long (at most %zu)",
                                src.name.c_str(), scratch.size(), kDataLine));
    next[src.pos] += static_cast<long>(scratch.size());
    if (next[src.pos] > kMaxOffset && !too_big[src.pos]) {
      too_big[src.pos] = true;
      diag_.error(src.loc, strf("the %s data file passes %ld bytes here; "
                                "offsets have eight digits",
                                partnames[src.pos], kMaxOffset));
    }
  }
}

void Renderer::data_files() {
  std::string files[5];
  for (int p = 1; p <= 4; ++p) files[p] = kNotice;
  for (int id = 0; id < static_cast<int>(lex_.synsets.size()); ++id)
    data_line(files[lex_.synsets[id].pos], id);
  for (int p = 1; p <= 4; ++p)
    out_.files[std::string(partnames[p]) + ".dat"] = std::move(files[p]);
}

void Renderer::index_files() {
  for (int p = 1; p <= 4; ++p) {
    std::string text = kNotice;
    for (const IndexWord &iw : out_.index[p]) {
      bool used[32] = {};
      int tagged = 0;
      for (const Sense &sn : iw.senses) {
        for (const Pointer &ptr : out_.synsets[sn.synset].ptrs)
          if (ptr.srcword == 0 || ptr.srcword == sn.word + 1)
            used[kRelations[ptr.rel].ptrtype] = true;
        if (lex_.synsets[sn.synset].words[sn.word].count > 0) ++tagged;
      }
      std::string line;
      int nsym = 0;
      for (bool u : used) nsym += u;
      append(line, "%s %c %zu %d", iw.lemma.c_str(), " nvar"[p],
             iw.senses.size(), nsym);
      for (int t = 0; t < 32; ++t)
        if (used[t]) {
          std::string_view sym = symbol_of(t);
          line += ' ';
          line += sym;
        }
      append(line, " %zu", iw.senses.size());
      if (release_ == Release::k16) append(line, " %d", tagged);
      for (const Sense &sn : iw.senses)
        append(line, " %08ld", out_.synsets[sn.synset].offset);
      line += "  \n";
      if (line.size() > kIndexLine)
        diag_.error(
            lex_.synsets[iw.senses[0].synset].words_loc,
            strf("the %s index line of '%s' is %zu bytes long (at "
                 "most %zu): too many senses",
                 partnames[p], iw.lemma.c_str(), line.size(), kIndexLine));
      text += line;
    }
    out_.files[std::string(partnames[p]) + ".idx"] = std::move(text);
  }
}

// Sorts lines by key (byte order) and joins them; reports lines too long for
// the sorted-file reader and repeated keys.
std::string Renderer::sorted_file(
    std::vector<std::pair<std::string, std::string>> &lines,
    const std::string &name) {
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 && lines[i].first == lines[i - 1].first)
      diag_.error(name, 0, "key '" + lines[i].first + "' appears twice");
    if (lines[i].second.size() > kSortedLine)
      diag_.error(
          name, 0,
          strf("the line of key '%.60s' is %zu bytes long "
               "(at most %zu)",
               lines[i].first.c_str(), lines[i].second.size(), kSortedLine));
    text += lines[i].second;
  }
  return text;
}

void Renderer::sense_index() {
  sensenum_.resize(lex_.synsets.size());
  for (size_t i = 0; i < lex_.synsets.size(); ++i)
    sensenum_[i].assign(lex_.synsets[i].words.size(), 0);
  for (int p = 1; p <= 4; ++p)
    for (const IndexWord &iw : out_.index[p])
      for (size_t k = 0; k < iw.senses.size(); ++k)
        sensenum_[iw.senses[k].synset][iw.senses[k].word] =
            static_cast<int>(k) + 1;

  std::vector<std::pair<std::string, std::string>> lines;
  for (int id = 0; id < static_cast<int>(lex_.synsets.size()); ++id) {
    const SrcSynset &s = lex_.synsets[id];
    const Synset &c = out_.synsets[id];
    for (size_t w = 0; w < s.words.size(); ++w) {
      std::string key;
      if (s.satellite) {
        const Synset &h = out_.synsets[c.head];
        append(key, "%s%%%-1.1d:%-2.2d:%-2.2d:%s:%-2.2d",
               fold(s.words[w].lemma).c_str(), SATELLITE, s.lexfile, c.lexid[w],
               lex_.synsets[c.head].words[0].stored().c_str(), h.lexid[0]);
      } else {
        append(key,
               "%s%%%-1.1d:%-2.2d:%-2.2d::", fold(s.words[w].lemma).c_str(),
               s.pos, s.lexfile, c.lexid[w]);
      }
      if (key.size() > kMaxKey)
        diag_.error(s.words_loc,
                    strf("the sense key of '%s' is %zu bytes "
                         "long (at most %zu)",
                         s.words[w].lemma.c_str(), key.size(), kMaxKey));
      std::string line = key;
      append(line, " %08ld %d %d\n", c.offset, sensenum_[id][w],
             s.words[w].count);
      lines.emplace_back(std::move(key), std::move(line));
    }
  }
  out_.files["sense.idx"] = sorted_file(lines, "sense.idx");
}

void Renderer::exception_files() {
  for (int p = 1; p <= 4; ++p) {
    std::vector<std::pair<std::string, std::string>> lines;
    for (const SrcException &e : lex_.exceptions[p]) {
      std::string line = e.form;
      for (const std::string &b : e.bases) line += " " + b;
      line += "\n";
      lines.emplace_back(e.form, std::move(line));
    }
    std::string name = std::string(partnames[p]) + ".exc";
    out_.files[name] = sorted_file(lines, name);
  }
}

void Renderer::cousin_files() {
  std::string tops;
  for (const auto &[a, b] : in_.cousin_tops)
    append(tops, "%08ld %08ld\n", out_.synsets[a].offset,
           out_.synsets[b].offset);
  out_.files["cousin.tps"] = std::move(tops);

  std::map<long, std::set<long>> exc;
  for (const auto &[a, b] : in_.cousin_exc) {
    long x = out_.synsets[a].offset, y = out_.synsets[b].offset;
    exc[std::min(x, y)].insert(std::max(x, y));
  }
  std::string text;
  for (const auto &[small, larges] : exc) {
    std::string tail;
    for (long l : larges) append(tail, "%s%08ld", tail.empty() ? "" : " ", l);
    tail += "\n";
    if (tail.size() > kExcTail)
      diag_.error(lex_.cousin_exc.empty() ? std::string("cousin.exc")
                                          : *lex_.cousin_exc[0].loc.file,
                  0,
                  strf("synset at offset %08ld is excepted with %zu others; "
                       "a line holds at most %zu",
                       small, larges.size(), (kExcTail) / 9));
    append(text, "%08ld ", small);
    text += tail;
  }
  out_.files["cousin.exc"] = std::move(text);
}

void Renderer::example_files() {
  std::unordered_map<std::string, int> number;  // template -> sentence
  std::vector<const std::string *> templates;
  std::map<std::pair<int, int>, std::vector<int>> uses;  // (synset, word)
  for (const ExampleUse &u : in_.examples) {
    const std::string &t = u.example->text;
    auto [it, fresh] =
        number.emplace(t, static_cast<int>(templates.size()) + 1);
    if (fresh) templates.push_back(&t);
    std::vector<int> &list = uses[{u.synset, u.word}];
    if (std::find(list.begin(), list.end(), it->second) == list.end())
      list.push_back(it->second);
    const std::string &verb = lex_.synsets[u.synset].words[u.word].lemma;
    size_t expanded = 1 + t.size() - 2 + verb.size() + 1;
    if (expanded > kExpandedSentence)
      diag_.error(u.example->loc,
                  strf("the example is %zu bytes long with the verb (at most "
                       "%zu)",
                       expanded, kExpandedSentence));
  }
  std::vector<std::pair<std::string, std::string>> sents;
  for (size_t i = 0; i < templates.size(); ++i) {
    std::string n = std::to_string(i + 1);
    sents.emplace_back(n, n + " " + *templates[i] + "\n");
  }
  out_.files["sents.vrb"] = sorted_file(sents, "sents.vrb");

  std::vector<std::pair<std::string, std::string>> idx;
  for (const auto &[sw, list] : uses) {
    const SrcSynset &s = lex_.synsets[sw.first];
    std::string key;
    append(key,
           "%s%%%-1.1d:%-2.2d:%-2.2d::", s.words[sw.second].stored().c_str(),
           kVerb, s.lexfile, out_.synsets[sw.first].lexid[sw.second]);
    std::string nums;
    for (int n : list) append(nums, "%s%d", nums.empty() ? "" : ",", n);
    if (nums.size() > kSentenceList)
      diag_.error(s.loc, strf("word '%s' of synset '%s' has too many examples "
                              "(the list of sentence numbers is %zu bytes, at "
                              "most %zu)",
                              s.words[sw.second].lemma.c_str(), s.name.c_str(),
                              nums.size(), kSentenceList));
    if (key.size() > kMaxKey)
      diag_.error(s.loc,
                  strf("the example key of '%s' is %zu bytes long (at "
                       "most %zu)",
                       s.words[sw.second].lemma.c_str(), key.size(), kMaxKey));
    idx.emplace_back(key, key + " " + nums + "\n");
  }
  out_.files["sentidx.vrb"] = sorted_file(idx, "sentidx.vrb");
}

void Renderer::run() {
  layout();
  if (diag_.failed()) return;
  data_files();
  index_files();
  sense_index();
  exception_files();
  cousin_files();
  if (release_ == Release::k16) example_files();
  if (diag_.failed()) out_.files.clear();
}

}  // namespace

void render(const Lexicon &lex, Compiled &out, Release release,
            const RenderInput &in, Diagnostics &diag) {
  Renderer(lex, out, release, in, diag).run();
}

}  // namespace qxdb
