// The lemmatiser: a window of at most max_collocation_words pending words
// (plus one token that ends their run), the longest-match search for a
// collocation at the head of the window, and the fall-backs for a word the
// database does not know (a clitic split off, hyphenated parts).
#include "lemmatize.h"

#include <algorithm>
#include <array>

namespace qx {

namespace {

constexpr std::size_t kMaxPrefixes = 16;  // per part of speech and length

constexpr std::string_view kClitics[] = {"'s", "'re", "'ve", "'ll", "'d", "'m"};

// The next hyphen (ASCII, U+2010, U+2011) in text from i: its position and
// length; npos when none.
std::pair<std::size_t, std::size_t> next_hyphen(std::string_view text,
                                                std::size_t i) {
  for (; i < text.size(); ++i) {
    if (text[i] == '-') return {i, 1};
    if (text.compare(i, 3, "\xe2\x80\x90") == 0 ||
        text.compare(i, 3, "\xe2\x80\x91") == 0)
      return {i, 3};
  }
  return {std::string_view::npos, 0};
}

// The start of the last apostrophe (ASCII, U+2018, U+2019) in text; npos.
std::size_t last_apostrophe(std::string_view text) {
  for (std::size_t i = text.size(); i-- > 0;) {
    if (text[i] == '\'') return i;
    if (i + 3 <= text.size() && (text.compare(i, 3, "\xe2\x80\x98") == 0 ||
                                 text.compare(i, 3, "\xe2\x80\x99") == 0))
      return i;
  }
  return std::string_view::npos;
}

void add_distinct(std::vector<std::string> &v, const std::string &s) {
  if (!s.empty() && std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
}

}  // namespace

std::string lookup_form(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if (text.compare(i, 2, "\xe2\x80") == 0 && i + 2 < text.size() &&
               (text[i + 2] == '\x98' || text[i + 2] == '\x99' ||
                text[i + 2] == '\x90' || text[i + 2] == '\x91')) {
      out += (text[i + 2] == '\x98' || text[i + 2] == '\x99') ? '\'' : '-';
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

Lemmatizer::Lemmatizer(const LemmaSource &source, Sink sink,
                       LemmatizerOptions options)
    : source_(source),
      sink_(std::move(sink)),
      options_(options),
      tokenizer_([this](RawToken &&t) { push(std::move(t)); },
                 options.max_token_bytes) {}

std::vector<Lemma> Lemmatizer::lemmas_of(std::string_view form) const {
  std::vector<Lemma> out;
  std::vector<std::string> bases;
  for (int pos = 1; pos <= 4; ++pos) {
    bases.clear();
    source_.base_forms(form, pos, bases);
    std::vector<std::string> distinct;
    for (const std::string &b : bases) add_distinct(distinct, b);
    for (std::string &b : distinct) out.push_back({std::move(b), pos});
  }
  return out;
}

Lemmatizer::Pending Lemmatizer::make_pending(RawToken raw) const {
  Pending p;
  p.raw = std::move(raw);
  if (p.raw.kind != TokenKind::kWord) return p;
  p.form = lookup_form(p.raw.text);
  p.lemmas = lemmas_of(p.form);
  if (options_.max_collocation_words < 2) return p;
  p.starts.push_back(p.form);
  for (const Lemma &l : p.lemmas) add_distinct(p.starts, l.lemma);
  return p;
}

void Lemmatizer::push(RawToken token) {
  window_.push_back(make_pending(std::move(token)));
  drain(false);
}

void Lemmatizer::finish() {
  tokenizer_.finish();
  drain(true);
}

// A length is possible in a part of speech when the words before its last
// one, each in written or base form, begin some collocation there. Only
// possible lengths are looked up, so a word that begins nothing costs no
// more than its own lemmas.
Lemmatizer::Reach Lemmatizer::reach_at_head(std::size_t run) const {
  Reach reach;
  const std::size_t limit = std::min<std::size_t>(
      run, static_cast<std::size_t>(options_.max_collocation_words));
  std::vector<std::string> prefixes, next;
  for (int pos = 1; pos <= 4; ++pos) {
    prefixes.clear();
    for (const std::string &s : window_[0].starts)
      if (source_.begins_collocation(s, pos)) prefixes.push_back(s);
    for (std::size_t k = 2; k <= limit && !prefixes.empty(); ++k) {
      reach.words[pos] = k;
      next.clear();
      for (const std::string &q : prefixes)
        for (const std::string &s : window_[k - 1].starts) {
          std::string longer = q + "_" + s;
          if (next.size() < kMaxPrefixes &&
              source_.begins_collocation(longer, pos))
            next.push_back(std::move(longer));
        }
      prefixes.swap(next);
    }
    if (limit == run && !prefixes.empty()) reach.open = true;
  }
  return reach;
}

// The number of words (2 or more) of the longest collocation at the head
// of the window, its lemmas in lemmas; 0 when none. The base-form search on
// the words as written decides (it reduces inflected collocations).
std::size_t Lemmatizer::collocation_at_head(const Reach &reach,
                                            std::vector<Lemma> &lemmas) const {
  const std::size_t longest =
      *std::max_element(std::begin(reach.words), std::end(reach.words));
  std::vector<std::string> bases, distinct;
  for (std::size_t k = longest; k >= 2; --k) {
    std::string joined = window_[0].form;
    for (std::size_t w = 1; w < k; ++w) joined += "_" + window_[w].form;
    lemmas.clear();
    for (int pos = 1; pos <= 4; ++pos) {
      if (reach.words[pos] < k) continue;
      bases.clear();
      distinct.clear();
      source_.base_forms(joined, pos, bases);
      for (const std::string &b : bases) add_distinct(distinct, b);
      for (std::string &b : distinct) lemmas.push_back({std::move(b), pos});
    }
    if (!lemmas.empty()) return k;
  }
  return 0;
}

void Lemmatizer::drain(bool at_end) {
  const auto max_words =
      static_cast<std::size_t>(std::max(1, options_.max_collocation_words));
  while (!window_.empty()) {
    Pending &head = window_.front();
    if (head.raw.kind != TokenKind::kWord) {
      sink_(LemmaToken{head.raw.kind,
                       head.raw.text,
                       head.raw.offset,
                       head.raw.text.size(),
                       {}});
      window_.pop_front();
      continue;
    }
    std::size_t run = 0;
    while (run < window_.size() && window_[run].raw.kind == TokenKind::kWord)
      ++run;
    std::vector<Lemma> lemmas;
    if (max_words >= 2) {
      const Reach reach = reach_at_head(run);
      if (reach.open && run < max_words && run == window_.size() && !at_end)
        return;  // the words still to come may extend a collocation
      if (const std::size_t k = collocation_at_head(reach, lemmas)) {
        emit_collocation(k, std::move(lemmas));
        continue;
      }
    }
    emit_word(head.raw.text, head.raw.offset, std::move(head.lemmas), true);
    window_.pop_front();
  }
}

void Lemmatizer::emit_collocation(std::size_t words,
                                  std::vector<Lemma> lemmas) {
  LemmaToken t;
  t.kind = TokenKind::kWord;
  t.offset = window_[0].raw.offset;
  for (std::size_t w = 0; w < words; ++w) {
    if (w) t.text += ' ';
    t.text += window_[w].raw.text;
  }
  const RawToken &last = window_[words - 1].raw;
  t.length = last.offset + last.text.size() - t.offset;
  t.lemmas = std::move(lemmas);
  sink_(t);
  window_.erase(window_.begin(), window_.begin() + words);
}

// A word alone. Without lemmas: a clitic ('s 're 've 'll 'd 'm n't) is
// split off the end, else the word with '_' for its hyphens is tried, else
// its hyphenated parts are taken one by one, the hyphens as punctuation.
void Lemmatizer::emit_word(std::string_view text, std::uint64_t offset,
                           std::vector<Lemma> lemmas, bool looked_up) {
  if (!looked_up) lemmas = lemmas_of(lookup_form(text));
  if (lemmas.empty()) {
    if (const std::size_t a = last_apostrophe(text);
        a != std::string_view::npos && a > 0) {
      const std::string suffix = lookup_form(text.substr(a));
      std::size_t cut = std::string_view::npos;
      if (std::find(std::begin(kClitics), std::end(kClitics), suffix) !=
          std::end(kClitics))
        cut = a;
      else if (suffix == "'t" && a >= 2 && (text[a - 1] | 0x20) == 'n')
        cut = a - 1;
      if (cut != std::string_view::npos) {
        emit_word(text.substr(0, cut), offset, {}, false);
        sink_(LemmaToken{TokenKind::kWord,
                         std::string(text.substr(cut)),
                         offset + cut,
                         text.size() - cut,
                         {}});
        return;
      }
    }
    if (next_hyphen(text, 0).first != std::string_view::npos) {
      std::string joined = lookup_form(text);
      std::replace(joined.begin(), joined.end(), '-', '_');
      lemmas = lemmas_of(joined);
      if (lemmas.empty()) {
        std::size_t start = 0;
        for (;;) {
          const auto [h, len] = next_hyphen(text, start);
          const std::size_t end = h == std::string_view::npos ? text.size() : h;
          if (end > start)
            emit_word(text.substr(start, end - start), offset + start, {},
                      false);
          if (h == std::string_view::npos) return;
          sink_(LemmaToken{TokenKind::kPunctuation,
                           std::string(text.substr(h, len)),
                           offset + h,
                           len,
                           {}});
          start = h + len;
        }
      }
    }
  }
  sink_(LemmaToken{TokenKind::kWord, std::string(text), offset, text.size(),
                   std::move(lemmas)});
}

std::vector<LemmaToken> lemmatize(const LemmaSource &source,
                                  std::string_view text,
                                  LemmatizerOptions options) {
  std::vector<LemmaToken> out;
  Lemmatizer l(
      source, [&](const LemmaToken &t) { out.push_back(t); }, options);
  l.feed(text);
  l.finish();
  return out;
}

}  // namespace qx
