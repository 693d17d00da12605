// The endpoints of the JSON API: words, synsets, searches, sense keys,
// suggestions, similarity, hypernym paths and lemmatising. Request and
// response of each: docs/http-api.md.
#include "endpoints.h"

#include <algorithm>
#include <array>

#include "json.h"
#include "render.h"
#include "suggest.h"

namespace qx::serve {
namespace {

using quorvex::Pos;
using quorvex::SynsetId;

// Answers the API's requests by reading checked parameters from the Context, querying the database
// and writing the result as JSON. Api::handle gets a GET handler from find_endpoint and calls
// lemmatize directly for its POST. Handlers report a bad parameter or a missing entry by throwing
// ApiError, which discards whatever JSON was begun, and otherwise finish through json_response.
// They set no validators or cache headers, since handle adds those. The limits declared first
// bound the offsets accepted and the size of some answers.
constexpr std::array<Pos, 4> kAllPos = {Pos::noun, Pos::verb, Pos::adj,
                                        Pos::adv};
constexpr long kMaxOffset = 1L << 40;
// Bounds the pairwise comparison in similarity to 16 x 16 = 256 pairs.
constexpr std::size_t kMaxSimilaritySenses = 16;  // per word
constexpr std::size_t kMaxPaths = 64;
// Counted from 0 at the root, so a tree has at most 65 levels. Each level opens an object and an
// array; with the four containers around the tree and the summary inside the last node, search
// nests 135 deep, under the 256 that valid_json accepts.
constexpr int kMaxTreeDepth = 64;

// Sets the body alone: status 200 and the JSON content type are the defaults of Response.
Response json_response(Json &j) {
  Response r;
  r.body = j.take();
  return r;
}

// The index form of a word typed by a person: lower case, '_' for blanks.
std::string index_form(std::string_view word) {
  std::string out;
  for (char c : word) {
    if (c == ' ') c = '_';
    // Only ASCII letters are folded, so the bytes of multi-byte UTF-8 characters pass unchanged:
    // "New York" becomes "new_york".
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    out += c;
  }
  return out;
}

SynsetId synset_id(const Params &p) {
  // Braced initialisers are evaluated left to right, so a bad pos is reported before a bad offset.
  // A missing offset becomes -1, which no request can send, as a minus sign is refused.
  return SynsetId{p.pos("pos"), p.number("offset", 0, kMaxOffset, -1)};
}

quorvex::Synset need_synset(const Context &cx, SynsetId id) {
  auto s = cx.db.synset(id);
  if (!s) throw ApiError(404, "not_found", "no synset starts at that offset");
  return *s;
}

Response version(const Context &) {
  Json j;
  j.begin_object().field("version", quorvex::version()).end_object();
  return json_response(j);
}

Response searches(const Context &) {
  Json j;
  j.begin_object().key("searches").begin_array();
  // The structured flag uses the same bound of 19 as search, which writes result trees up to that
  // number and text beyond it.
  for (const auto &t : quorvex::search_types())
    j.begin_object()
        .field("number", t.number)
        .field("name", t.name)
        .field("structured", t.number <= 19)
        .end_object();
  j.end_array().end_object();
  return json_response(j);
}

Response word(const Context &cx) {
  std::string q = cx.params.need("q");
  Json j;
  j.begin_object().field("query", q).key("parts").begin_array();
  bool any = false;
  for (Pos pos : kAllPos) {
    auto senses = cx.db.senses(q, pos);
    // A part of speech without senses is left out, so the parts array holds just those where the
    // word was found, in the order of kAllPos.
    if (senses.empty()) continue;
    any = true;
    j.begin_object().field("pos", quorvex::pos_name(pos));
    j.key("lemmas").begin_array();
    for (const auto &l : cx.db.lemmas(q, pos)) j.value(display_word(l));
    j.end_array().key("senses").begin_array();
    for (const auto &s : senses) write_synset(j, cx.db, s);
    j.end_array().end_object();
  }
  j.end_array().end_object();
  // Only after all four parts of speech have failed is the word unknown; the JSON written so far
  // is dropped with the exception.
  if (!any) throw ApiError(404, "not_found", "the word is not in the database");
  return json_response(j);
}

Response synset(const Context &cx) {
  auto s = need_synset(cx, synset_id(cx.params));
  Json j;
  write_synset(j, cx.db, s);
  return json_response(j);
}

void write_node(Json &j, const quorvex::SearchNode &node, int depth) {
  j.begin_object().key("synset");
  write_summary(j, node.synset);
  j.field("relation", search_name(node.type));
  // At the depth limit the targets key is left out, just as for a node without targets, so a
  // reader cannot tell a cut branch from a leaf.
  if (!node.targets.empty() && depth < kMaxTreeDepth) {
    j.key("targets").begin_array();
    for (const auto &t : node.targets) write_node(j, t, depth + 1);
    j.end_array();
  }
  j.end_object();
}

Response search(const Context &cx) {
  std::string q = cx.params.need("q");
  Pos pos = cx.params.pos("pos");
  std::string name = cx.params.need("type");
  auto type = quorvex::search_type(name);
  if (!type) throw ApiError(400, "bad_request", "unknown search " + name);
  int sense = static_cast<int>(cx.params.number("sense", 0, 100000, 0));
  // Accepts 0 or 1 and nothing else: "recursive=true" is a 400.
  bool recursive = cx.params.number("recursive", 0, 1, 0) == 1;
  auto format = cx.params.get("format").value_or("json");
  if (format != "json" && format != "text")
    throw ApiError(400, "bad_request", "format must be json or text");
  Json j;
  j.begin_object()
      .field("query", q)
      .field("pos", quorvex::pos_name(pos))
      .field("type", name);
  // Types above 19 have no tree form, so they fall to the text branch even when format is json.
  // Clients must look for "results" or "text" instead of relying on the format they asked for.
  if (*type <= 19 && format == "json") {
    auto results = cx.db.search(q, pos, *type, sense, recursive);
    j.key("results").begin_array();
    for (const auto &res : results) {
      j.begin_object().field("variant", display_word(res.variant));
      j.key("senses").begin_array();
      for (const auto &n : res.senses) write_node(j, n, 0);
      j.end_array().end_object();
    }
    j.end_array();
  } else {
    // search_text takes a recursive search as a negated type: type 2 with recursive=1 is passed as
    // -2. Types above 19 are passed unchanged, and recursive has no effect on them.
    int t = recursive && *type <= 19 ? -*type : *type;
    auto text = cx.db.search_text(q, pos, t, sense);
    j.field("text", text.text).field("truncated", text.truncated);
  }
  j.end_object();
  return json_response(j);
}

void write_key(Json &j, const quorvex::SenseKeyInfo &k) {
  j.begin_object()
      .field("key", k.key)
      .field("word", display_word(k.lemma))
      .field("pos", quorvex::pos_name(k.synset.pos))
      .field("offset", k.synset.offset)
      .field("sense", k.sense_number)
      .field("tag_count", k.tag_count)
      .end_object();
}

Response sensekey(const Context &cx) {
  Json j;
  // A key, when present, wins over q, pos and sense, which are then not read. An empty key is an
  // error and does not fall through to the word form.
  if (auto key = cx.params.get("key")) {
    if (key->empty()) throw ApiError(400, "bad_request", "empty sense key");
    auto info = cx.db.sense_of_key(*key);
    if (!info) throw ApiError(404, "not_found", "no such sense key");
    write_key(j, *info);
    return json_response(j);
  }
  std::string q = cx.params.need("q");
  Pos pos = cx.params.pos("pos");
  int sense = static_cast<int>(cx.params.number("sense", 1, 100000, 1));
  auto key = cx.db.sense_key(q, pos, sense);
  if (!key) throw ApiError(404, "not_found", "no such word sense");
  // The key just found is looked up again to fill in the full record. Should that lookup yield
  // nothing, the answer still carries the key by itself.
  if (auto info = cx.db.sense_of_key(*key)) {
    write_key(j, *info);
  } else {
    j.begin_object().field("key", *key).end_object();
  }
  return json_response(j);
}

Response suggest(const Context &cx) {
  std::string q = cx.params.need("q");
  std::size_t limit =
      static_cast<std::size_t>(cx.params.number("limit", 1, 50, 10));
  // Must come before complete and near, which search the list that load fills from the database.
  cx.words.load(cx.db);
  // Both lookups take the index form, while the answer echoes q as it was typed.
  std::string form = index_form(q);
  auto completions = cx.words.complete(form, limit);
  Json j;
  j.begin_object().field("query", q).key("completions").begin_array();
  for (const auto &w : completions) j.value(display_word(w));
  j.end_array().key("did_you_mean").begin_array();
  // Near spellings only when nothing starts with the text: while a word is
  // being typed the completions are what helps.
  if (completions.empty())
    for (const auto &w : cx.words.near(form, limit)) j.value(display_word(w));
  j.end_array().end_object();
  return json_response(j);
}

std::string_view status_name(quorvex::Score::Status s) {
  switch (s) {
    case quorvex::Score::Status::ok:
      return "ok";
    case quorvex::Score::Status::no_path:
      return "no_path";
    case quorvex::Score::Status::no_information:
      return "no_information";
  }
  return "";
}

Response similarity(const Context &cx) {
  std::string a = cx.params.need("a"), b = cx.params.need("b");
  std::string mname = cx.params.get("measure").value_or("path");
  auto measure = quorvex::parse_measure(mname);
  if (!measure) throw ApiError(400, "bad_request", "unknown measure " + mname);
  std::vector<Pos> tried;
  // The presence test only chooses between one part of speech and all four; pos() then reads the
  // value again and rejects an empty or unknown one.
  if (cx.params.get("pos"))
    tried.push_back(cx.params.pos("pos"));
  else
    tried.assign(kAllPos.begin(), kAllPos.end());
  for (Pos pos : tried) {
    auto sa = cx.db.senses(a, pos), sb = cx.db.senses(b, pos);
    // The first part of speech in which both words have senses settles the answer, since the loop
    // body ends in a return. Two words that are both nouns and verbs are compared as nouns, even
    // if no pair of noun senses scores.
    if (sa.empty() || sb.empty()) continue;
    // The cut comes before any address is taken: best_a and best_b point into these vectors, and a
    // later resize could leave them dangling.
    sa.resize(std::min(sa.size(), kMaxSimilaritySenses));
    sb.resize(std::min(sb.size(), kMaxSimilaritySenses));
    // The best-scoring pair of senses; the first pair when none scores.
    const quorvex::Synset *best_a = &sa[0], *best_b = &sb[0];
    quorvex::Score best = cx.db.similarity(*measure, sa[0].id, sb[0].id);
    for (const auto &x : sa)
      for (const auto &y : sb) {
        auto s = cx.db.similarity(*measure, x.id, y.id);
        // A scored pair replaces an unscored one whatever its value. Among scored pairs the strict
        // comparison keeps the earliest on a tie, so lower sense positions win.
        if (s.ok() && (!best.ok() || s.value > best.value)) {
          best = s;
          best_a = &x;
          best_b = &y;
        }
      }
    Json j;
    j.begin_object()
        .field("a", a)
        .field("b", b)
        .field("pos", quorvex::pos_name(pos))
        .field("measure", quorvex::measure_name(*measure))
        .field("status", status_name(best.status));
    if (best.ok())
      j.field("score", best.value);
    else
      j.key("score").null();
    j.key("a_sense");
    write_summary(j, *best_a);
    j.key("b_sense");
    write_summary(j, *best_b);
    // Path length and common hypernyms describe the chosen pair of senses, not the shortest path
    // over all pairs.
    if (auto len = cx.db.shortest_path_length(best_a->id, best_b->id))
      j.field("path_length", *len);
    else
      j.key("path_length").null();
    j.key("lowest_common_hypernyms").begin_array();
    for (auto id : cx.db.lowest_common_hypernyms(best_a->id, best_b->id))
      write_summary(j, cx.db, id);
    j.end_array().end_object();
    return json_response(j);
  }
  throw ApiError(404, "not_found",
                 "the two words share no part of speech in the database");
}

Response paths(const Context &cx) {
  auto s = need_synset(cx, synset_id(cx.params));
  auto all = cx.db.hypernym_paths(s.id);
  Json j;
  j.begin_object().key("synset");
  write_summary(j, s);
  if (auto d = cx.db.min_depth(s.id)) j.field("min_depth", *d);
  if (auto d = cx.db.max_depth(s.id)) j.field("max_depth", *d);
  // Exactly 64 paths count as complete; with 65 the flag is true and the last is dropped. The
  // depths come from the database, not from the paths listed.
  j.field("truncated", all.size() > kMaxPaths);
  j.key("paths").begin_array();
  for (std::size_t i = 0; i < all.size() && i < kMaxPaths; ++i) {
    j.begin_array();
    for (auto id : all[i]) write_summary(j, cx.db, id);
    j.end_array();
  }
  j.end_array().end_object();
  return json_response(j);
}

std::string_view kind_name(quorvex::LemmaToken::Kind k) {
  switch (k) {
    case quorvex::LemmaToken::Kind::word:
      return "word";
    case quorvex::LemmaToken::Kind::number:
      return "number";
    case quorvex::LemmaToken::Kind::punctuation:
      return "punctuation";
    case quorvex::LemmaToken::Kind::other:
      return "other";
  }
  return "";
}

}  // namespace

// Reads the raw request body instead of query parameters, so the limit on one parameter's length
// does not apply, only the one on the body.
Response lemmatize(const Context &cx) {
  Json j;
  j.begin_object().key("tokens").begin_array();
  for (const auto &t : cx.db.lemmatize(cx.body)) {
    j.begin_object()
        .field("text", t.text)
        .field("kind", kind_name(t.kind))
        .field("offset", static_cast<long>(t.offset))
        .field("length", static_cast<long>(t.length));
    j.key("lemmas").begin_array();
    for (const auto &[lemma, pos] : t.lemmas)
      j.begin_object()
          .field("lemma", lemma)
          .field("pos", quorvex::pos_name(pos))
          .end_object();
    j.end_array().end_object();
  }
  j.end_array().end_object();
  return json_response(j);
}

Endpoint find_endpoint(std::string_view name) {
  struct Route {
    std::string_view name;
    Endpoint fn;
  };
  // The table holds GET handlers only. Looking up "lemmatize" here gives nullptr, so handle has to
  // test for that name first.
  static constexpr Route routes[] = {
      {"version", version}, {"searches", searches},     {"word", word},
      {"synset", synset},   {"search", search},         {"sensekey", sensekey},
      {"suggest", suggest}, {"similarity", similarity}, {"paths", paths},
  };
  for (const auto &r : routes)
    if (r.name == name) return r.fn;
  return nullptr;
}

}  // namespace qx::serve
