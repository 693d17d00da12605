// The engine's hierarchy measures and lemmatiser: a HierarchySource and a
// LemmaSource over one database (its hypernym links and tagged counts read
// once into memory on first use), and the Database calls built on them.
#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

#include "engine.h"
#include "hierarchy.h"
#include "infocontent.h"
#include "lemmatize.h"
#include "owned.h"
#include "qxinternal.h"
#include "similarity.h"

namespace quorvex {

namespace {

using qx::engine::call;

// Plain casts between the public and the internal id, which rely on both using the same numbers
// for the parts of speech. No range is checked here; the Database calls do that with check()
// first.
qx::SynsetId to_qx(SynsetId id) {
  return {static_cast<int>(id.pos), id.offset};
}
SynsetId from_qx(qx::SynsetId id) {
  return {static_cast<Pos>(id.pos), id.offset};
}

// The links and counts of one database, read once per part of speech.
class EngineSource final : public qx::HierarchySource, public qx::LemmaSource {
 public:
  // The pointer is weak because the Impl owns its Measures, which own this source: a shared
  // pointer back would form a cycle, and the database would never be closed.
  explicit EngineSource(std::weak_ptr<Database::Impl> impl)
      : impl_(std::move(impl)) {}

  // A synset that is found replaces the contents of out; for one without an entry, out is left as
  // it was.
  void hypernyms(qx::SynsetId id,
                 std::vector<qx::SynsetId> &out) const override {
    const Table &t = table(id.pos);
    if (auto it = t.up.find(id.offset); it != t.up.end()) out = it->second;
  }

  // Visits the synsets in the order of the data file, including those that have no upward links.
  void for_each_synset(
      int pos, const std::function<void(qx::SynsetId)> &visit) const override {
    for (long offset : table(pos).order) visit({pos, offset});
  }

  // A synset the sense index gives no positive count is not in the map and counts as 0.
  long tagged_count(qx::SynsetId id) const override {
    std::call_once(counts_once_, [this] { read_counts(); });
    auto it = counts_.find(id);
    return it == counts_.end() ? 0 : it->second;
  }

  // Appends to out, the index's spelling of the form first and then morphstr's results. Base forms
  // already in out, whoever put them there, are not added again.
  void base_forms(std::string_view form, int pos,
                  std::vector<std::string> &out) const override {
    const std::string w(form);
    if (w.empty() || w.size() >= QX_WORDBUF) return;
    call(impl(), [&] {
      if (qx::IndexPtr idx{index_lookup(w.c_str(), pos)})
        out.push_back(idx->wd);
      for (char *b = morphstr(w.c_str(), pos); b; b = morphstr(nullptr, pos))
        if (std::find(out.begin(), out.end(), b) == out.end())
          out.emplace_back(b);
    });
  }

  // From the set of word-boundary prefixes of the index's collocations,
  // read once per part of speech (one scan of the index): a lookup per
  // call instead of a search of the index file.
  bool begins_collocation(std::string_view prefix, int pos) const override {
    // The limit is one byte tighter than for a whole word, since a collocation that starts with
    // this prefix needs at least the underscore after it.
    if (prefix.empty() || prefix.size() + 1 >= QX_WORDBUF) return false;
    // The number is used directly as an array index below, so it must be checked first.
    if (pos < NOUN || pos > ADV) return false;
    std::call_once(prefix_once_[pos], [this, pos] { read_prefixes(pos); });
    return prefixes_[pos].count(std::string(prefix)) != 0;
  }

 private:
  // order lists the offsets as they stand in the file; up maps an offset to its upward links.
  // Adverbs and adjectives other than satellites appear in order but have no entry in up.
  struct Table {
    std::vector<long> order;
    std::unordered_map<long, std::vector<qx::SynsetId>> up;
  };

  // The shared pointer returned keeps the database open while the caller works with it, even if
  // its last outside owner goes away meanwhile.
  std::shared_ptr<Database::Impl> impl() const {
    auto p = impl_.lock();
    if (!p) throw DatabaseError("the database was closed");
    return p;
  }

  const Table &table(int pos) const {
    if (pos < NOUN || pos > ADV) {
      // An unknown part of speech gets a shared empty table, so callers see no synsets and no
      // links instead of an error.
      static const Table empty;
      return empty;
    }
    // The first caller reads the file while other threads asking for the same part of speech wait.
    // Afterwards the table is no longer changed, so it is read without a lock.
    std::call_once(once_[pos], [this, pos] { read_table(pos); });
    return tables_[pos];
  }

  // One pass over the data file: the hypernyms of each synset (a
  // satellite's head for adjectives).
  void read_table(int pos) const {
    Table &t = tables_[pos];
    const std::string name = std::string(partnames[pos]) + ".dat";
    call(impl(), [&] {
      qx::engine::each_line(name.c_str(), [&](std::string_view line, long off) {
        if (line.empty() || line[0] < '0' || line[0] > '9') return true;
        qx::SynsetPtr rec{read_synset(pos, off, "")};
        if (!rec) return true;
        // Recorded before the test of the part of speech below, so that for_each_synset also
        // reaches synsets that have no hierarchy.
        t.order.push_back(off);
        const bool satellite = rec->pos && rec->pos[0] == 's';
        const int wanted = satellite ? SIMILARPTR : HYPERNYMPTR;
        if (pos != NOUN && pos != VERB && !satellite) return true;
        // Creates the entry even when no pointer follows, so a top synset has an empty list rather
        // than none.
        std::vector<qx::SynsetId> &up = t.up[off];
        for (int i = 0; i < rec->numptrs; ++i)
          if (rec->ptrtyp[i] == wanted && rec->pfrm[i] == 0)
            up.push_back({rec->ppos[i], rec->ptroff[i]});
        return true;
      });
    });
  }

  void read_prefixes(int pos) const {
    const std::string name = std::string(partnames[pos]) + ".idx";
    call(impl(), [&] {
      qx::engine::each_line(name.c_str(), [&](std::string_view line, long) {
        if (line.empty() || line[0] == ' ') return true;
        const std::string_view key = line.substr(0, line.find(' '));
        // Takes the part before each underscore: "new_york_city" gives "new" and "new_york", but
        // not the full key. An underscore at position 0 is passed over, since its prefix would be
        // empty.
        for (std::size_t at = key.find('_'); at != std::string_view::npos;
             at = key.find('_', at + 1))
          if (at > 0) prefixes_[pos].emplace(key.substr(0, at));
        return true;
      });
    });
  }

  // One pass over the sense index: TAGCOUNT summed per synset.
  void read_counts() const {
    call(impl(), [&] {
      // Without a sense index the map stays empty and tagged_count answers 0 for any synset.
      if (!qx::ctx().sensefp) return;
      qx::engine::each_line("sense.idx", [&](std::string_view line, long) {
        // key offset sense_number count
        const std::size_t pct = line.find('%');
        const std::size_t b1 = line.find(' ');
        if (pct == std::string_view::npos || b1 == std::string_view::npos ||
            pct + 1 >= line.size())
          return true;
        // The digit after the percent sign is the synset type. In "dog%1:05:00:: 02084071 1 42" it
        // is 1, the offset is 2084071 and the count is 42.
        int type = line[pct + 1] - '0';
        // Type 5 is an adjective satellite. Satellites are stored in the adjective file, so their
        // ids carry ADJ, and the counts must use the same key.
        const int pos = type == 5 ? ADJ : type;
        if (pos < NOUN || pos > ADV) return true;
        const std::size_t b2 = line.find(' ', b1 + 1);
        const std::size_t b3 =
            b2 == std::string_view::npos ? b2 : line.find(' ', b2 + 1);
        if (b3 == std::string_view::npos) return true;
        long offset = 0, count = 0;
        std::from_chars(line.data() + b1 + 1, line.data() + b2, offset);
        // Parsing stops at the newline that ends the line; if no digits are found, count stays 0
        // and nothing is added.
        std::from_chars(line.data() + b3 + 1, line.data() + line.size(), count);
        // Several words of one synset have lines of their own, so the counts add up: 42 and 3 give
        // 45.
        if (count > 0) counts_[{pos, offset}] += count;
        return true;
      });
    });
  }

  std::weak_ptr<Database::Impl> impl_;
  // These arrays are indexed by the part-of-speech number itself, which starts at NOUN, so slot 0
  // is unused.
  mutable std::once_flag once_[5];
  mutable Table tables_[5];
  mutable std::once_flag prefix_once_[5];
  mutable std::unordered_set<std::string> prefixes_[5];
  mutable std::once_flag counts_once_;
  mutable std::unordered_map<qx::SynsetId, long, qx::SynsetIdHash> counts_;
};

}  // namespace

struct Database::Impl::Measures {
  static qx::HierarchyOptions options(bool virtual_root) {
    qx::HierarchyOptions o;
    o.virtual_root = virtual_root;
    return o;
  }
  explicit Measures(std::weak_ptr<Impl> impl)
      : source(std::move(impl)),
        plain(source, options(false)),
        rooted(source, options(true)),
        ic(source),
        plain_sim(plain, &ic),
        rooted_sim(rooted, &ic) {}
  // The order of these members matters: they are constructed from top to bottom, and each group
  // refers to the ones above it. Both hierarchies share one source, so the files are not read a
  // second time for the rooted variant.
  EngineSource source;
  qx::Hierarchy plain, rooted;
  qx::InformationContent ic;
  qx::Similarity plain_sim, rooted_sim;
};

// Defined here because engine.h only declares Measures, and delete needs the complete type.
void Database::Impl::MeasuresDeleter::operator()(Measures *m) const {
  delete m;
}

namespace {

Database::Impl::Measures &measures(
    const std::shared_ptr<Database::Impl> &impl) {
  // Threads that ask at the same moment get the same object: one builds it and the others wait.
  // The Measures receive the pointer as a weak one.
  std::call_once(impl->measures_once, [&] {
    impl->measures.reset(new Database::Impl::Measures(impl));
  });
  return *impl->measures;
}

const qx::Hierarchy &hierarchy(const std::shared_ptr<Database::Impl> &impl,
                               const MeasureOptions &o) {
  auto &m = measures(impl);
  return o.virtual_root ? m.rooted : m.plain;
}

// Throws std::invalid_argument for a bad part of speech, before to_qx casts it unchecked.
void check(SynsetId id) { qx::engine::pos_number(id.pos); }

}  // namespace

std::optional<Measure> parse_measure(std::string_view name) {
  auto m = qx::measure_from_name(name);
  if (!m) return std::nullopt;
  // The two Measure enumerations are matched by number, here and in measure_name and similarity,
  // so their values have to stay in step.
  return static_cast<Measure>(static_cast<int>(*m));
}

std::string_view measure_name(Measure measure) {
  return qx::measure_name(static_cast<qx::Measure>(static_cast<int>(measure)));
}

std::vector<std::vector<SynsetId>> Database::hypernym_paths(
    SynsetId id, const MeasureOptions &o) const {
  check(id);
  std::vector<std::vector<SynsetId>> out;
  for (const auto &path : hierarchy(impl_, o).hypernym_paths(to_qx(id)).paths) {
    std::vector<SynsetId> p;
    // The virtual root is no synset of the database and has no id a caller could use, so it is
    // left out of the path.
    for (qx::SynsetId s : path)
      if (!s.is_virtual_root()) p.push_back(from_qx(s));
    out.push_back(std::move(p));
  }
  return out;
}

std::optional<int> Database::min_depth(SynsetId id,
                                       const MeasureOptions &o) const {
  check(id);
  return hierarchy(impl_, o).min_depth(to_qx(id));
}

std::optional<int> Database::max_depth(SynsetId id,
                                       const MeasureOptions &o) const {
  check(id);
  return hierarchy(impl_, o).max_depth(to_qx(id));
}

std::vector<SynsetId> Database::lowest_common_hypernyms(
    SynsetId a, SynsetId b, const MeasureOptions &o) const {
  check(a);
  check(b);
  // When the virtual root is the sole common ancestor, the result is empty, although
  // shortest_path_length can still count a path through it.
  std::vector<SynsetId> out;
  for (const auto &c :
       hierarchy(impl_, o).lowest_common_hypernyms(to_qx(a), to_qx(b)))
    if (!c.id.is_virtual_root()) out.push_back(from_qx(c.id));
  return out;
}

std::optional<int> Database::shortest_path_length(
    SynsetId a, SynsetId b, const MeasureOptions &o) const {
  check(a);
  check(b);
  return hierarchy(impl_, o).shortest_path_length(to_qx(a), to_qx(b));
}

std::optional<double> Database::information_content(SynsetId id) const {
  check(id);
  return measures(impl_).ic.ic(to_qx(id));
}

Score Database::similarity(Measure measure, SynsetId a, SynsetId b,
                           const MeasureOptions &o) const {
  check(a);
  check(b);
  auto &m = measures(impl_);
  const qx::Similarity &sim = o.virtual_root ? m.rooted_sim : m.plain_sim;
  const qx::Score s = sim.score(
      static_cast<qx::Measure>(static_cast<int>(measure)), to_qx(a), to_qx(b));
  Score out;
  out.value = s.value;
  // Any status other than kOk and kNoPath is reported as no_information. The value is copied
  // whatever the status, so callers should look at the status first.
  out.status = s.status == qx::Score::Status::kOk ? Score::Status::ok
               : s.status == qx::Score::Status::kNoPath
                   ? Score::Status::no_path
                   : Score::Status::no_information;
  return out;
}

namespace {

LemmaToken to_token(const qx::LemmaToken &t) {
  LemmaToken out;
  switch (t.kind) {
    case qx::TokenKind::kWord:
      out.kind = LemmaToken::Kind::word;
      break;
    case qx::TokenKind::kNumber:
      out.kind = LemmaToken::Kind::number;
      break;
    case qx::TokenKind::kPunctuation:
      out.kind = LemmaToken::Kind::punctuation;
      break;
    // Any other kind of token, including one added to qx::TokenKind later, comes out as other.
    default:
      out.kind = LemmaToken::Kind::other;
  }
  out.text = t.text;
  out.offset = t.offset;
  out.length = t.length;
  for (const qx::Lemma &l : t.lemmas)
    out.lemmas.emplace_back(l.lemma, static_cast<Pos>(l.pos));
  return out;
}

}  // namespace

std::vector<LemmaToken> Database::lemmatize(std::string_view text) const {
  std::vector<LemmaToken> out;
  // The sink keeps a reference to out, so tokens are added while feed and finish run; finish has
  // to come before the return because it ends the text.
  TextLemmatizer lem(*this, [&](const LemmaToken &t) { out.push_back(t); });
  lem.feed(text);
  lem.finish();
  return out;
}

// The lemmatizer's callback captures this, so a State must stay at its address. TextLemmatizer
// holds it through a unique_ptr, which keeps that address fixed.
struct TextLemmatizer::State {
  State(std::shared_ptr<Database::Impl> i, Sink s)
      : impl(std::move(i)),
        sink(std::move(s)),
        lemmatizer(measures(impl).source,
                   [this](const qx::LemmaToken &t) { sink(to_token(t)); }) {}
  // Must be declared before lemmatizer, whose initialiser calls measures(impl); by then the
  // parameter i has been moved from. The source itself holds a weak pointer, so this shared one
  // keeps its lock() succeeding.
  std::shared_ptr<Database::Impl> impl;  // keeps the database open
  Sink sink;
  qx::Lemmatizer lemmatizer;
};

TextLemmatizer::TextLemmatizer(const Database &db, Sink sink)
    : state_(std::make_unique<State>(db.impl_, std::move(sink))) {}
TextLemmatizer::~TextLemmatizer() = default;
void TextLemmatizer::feed(std::string_view bytes) {
  state_->lemmatizer.feed(bytes);
}
void TextLemmatizer::finish() { state_->lemmatizer.finish(); }

}  // namespace quorvex
