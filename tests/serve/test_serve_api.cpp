// The request handler of qx serve, called directly: a table of requests
// on the bundled database with the status and the text each answer must
// hold (offsets, depths and counts read from the engine, so that the table
// holds as the lexicon grows), every search type by name, cache
// validators, the request limits, and a damaged database behind the handler.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "api.h"
#include "fixture.h"
#include "json.h"
#include "quorvex/quorvex.hpp"

namespace {

using quorvex::Pos;
using qx::serve::Api;
using qx::serve::Request;
using qx::serve::Response;

const std::string kDict = QX_BINARY_DIR "/dict";

// One handler serves all tests on this database and is opened at the first call. It is const, so
// tests share it without setting it up again.
const Api &bundled() {
  static const Api api(quorvex::Database::open(kDict));
  return api;
}

// The engine on the same database, for the values the answers must hold.
const quorvex::Database &engine() {
  // This is a second Database, apart from the one inside the handler, so the expected values come
  // straight from the library and not through the code under test.
  static const quorvex::Database db = quorvex::Database::open(kDict);
  return db;
}

// The offset of the first sense of a word, as its index line lists it.
long first_offset(const char *word, Pos pos) {
  // A missing word is reported here and gives -1, so the caller goes on with an offset that
  // matches no synset. ASSERT_TRUE is not possible in a function that returns a value.
  auto entry = engine().index_entry(word, pos);
  EXPECT_TRUE(entry && !entry->offsets.empty()) << word;
  return entry && !entry->offsets.empty() ? entry->offsets[0] : -1;
}

// A word as answers show it: blanks for underscores, quoted.
std::string shown(std::string lemma) {
  // "ice_cream" becomes "ice cream" in double quotes. Nothing is escaped, so this fits lemmas
  // without quotes or backslashes.
  for (char &c : lemma)
    if (c == '_') c = ' ';
  return "\"" + lemma + "\"";
}

// For the words dog and domestic_dog this gives "words":["dog","domestic dog"]. With both brackets
// present, a match needs the complete list in synset order.
std::string words_json(const quorvex::Synset &s) {
  std::string out = "\"words\":[";
  for (std::size_t i = 0; i < s.words.size(); ++i)
    out += (i ? "," : "") + shown(s.words[i].lemma);
  return out + "]";
}

// All fields but the target keep the defaults of Request. Tests that need a method, a body or
// headers build their own.
Response get(const Api &api, const std::string &target) {
  Request r;
  r.target = target;
  return api.handle(r);
}

// The test first asks the engine for everything the answers should show and turns it into JSON
// fragments, then runs the table of requests against them. The ASSERT lines guard the dereferences
// that follow, since a missing value would otherwise crash the test instead of failing it.
TEST(ServeApi, AnswersOnTheBundledDatabase) {
  const quorvex::Database &db = engine();
  // A synset is identified by its part of speech together with its offset, as each part of speech
  // has its own data file.
  const quorvex::SynsetId dog{Pos::noun, first_offset("dog", Pos::noun)},
      cat{Pos::noun, first_offset("cat", Pos::noun)};
  auto dog1 = db.synset(dog);
  ASSERT_TRUE(dog1);
  ASSERT_FALSE(dog1->examples.empty());
  // The first hypernym of dog's first sense.
  std::optional<quorvex::Synset> dog_up;
  // "@" marks a hypernym pointer. The test on dog_up keeps the first one that resolves and ignores
  // later ones, so a second hypernym cannot replace it.
  for (const auto &p : dog1->pointers)
    if (p.symbol == "@" && !dog_up) dog_up = db.synset(p.target);
  ASSERT_TRUE(dog_up);
  const std::string off = "\"offset\":" + std::to_string(dog.offset);
  const std::string dog_at = std::to_string(dog.offset);
  const std::string up_words = words_json(*dog_up);
  const std::string up_word = shown(dog_up->words[0].lemma);
  // The array is left open, so the fragment matches however many examples follow the first.
  const std::string example = "\"examples\":[\"" + dog1->examples[0] + "\"";
  const std::string lexfile = "\"lexfile\":\"" + dog1->lexfile_name + "\"";
  const std::string dog_words = words_json(*dog1);
  const int senses = db.index_entry("dog", Pos::noun)->polysemy;
  // The noun depends on the count: 1 gives "has 1 sense", 7 gives "has 7 senses".
  const std::string overview = "The noun dog has " + std::to_string(senses) +
                               (senses == 1 ? " sense" : " senses");
  auto key = db.sense_key("dog", Pos::noun, 1);
  ASSERT_TRUE(key);
  std::string key_param = *key;
  // A sense key contains '%', which starts an escape in a URL. So "dog%1:05:00::" has to be sent
  // as "dog%251:05:00::" for the handler to decode it back to the key.
  key_param.replace(key_param.find('%'), 1, "%25");
  // The answer holds the decoded key, so this is built from the original and not from key_param.
  const std::string key_json = "\"key\":\"" + *key + "\"";
  auto path_length = db.shortest_path_length(dog, cat);
  ASSERT_TRUE(path_length);
  const std::string path_len =
      "\"path_length\":" + std::to_string(*path_length);
  // The first sense of "carnivore" is expected to be the nearest common ancestor of dog and cat.
  // The list is left open, so more entries may follow.
  const std::string lowest =
      "\"lowest_common_hypernyms\":[{\"pos\":\"noun\","
      "\"offset\":" +
      std::to_string(first_offset("carnivore", Pos::noun));
  auto depth = db.min_depth(dog);
  ASSERT_TRUE(depth);
  const std::string min_depth = "\"min_depth\":" + std::to_string(*depth);
  // This requires the first path to begin at "entity", so paths run from the root down. The comma
  // at the end closes the number, so a longer offset with the same first digits does not match.
  const std::string root = "\"paths\":[[{\"pos\":\"noun\",\"offset\":" +
                           std::to_string(first_offset("entity", Pos::noun)) +
                           ",";
  // The first three index words of any part of speech that start with "do".
  std::set<std::string> all;
  // The set sorts the words and merges duplicates, so "do" counts once even if it is listed as
  // both a noun and a verb.
  for (Pos pos : {Pos::noun, Pos::verb, Pos::adj, Pos::adv})
    db.for_each_word(pos, [&](std::string_view w) {
      // substr cuts short at the end of the word, so a one-letter word is compared as it is and
      // does not match.
      if (w.substr(0, 2) == "do") all.emplace(w);
      // Returning true asks for the next word, as the whole index must be seen before the first
      // three are known.
      return true;
    });
  // The closing bracket makes the match exact: with limit=3 the answer must hold these words, in
  // this order, and no fourth. If fewer words exist, the loop stops at the end of the set.
  std::string three = "\"completions\":[";
  int n = 0;
  for (auto w = all.begin(); w != all.end() && n < 3; ++w, ++n)
    three += (n ? "," : "") + shown(*w);
  three += "]";

  // The targets are std::string and not char pointers, because several are put together from
  // offsets read above.
  struct Case {
    std::string target;
    int status;
    std::vector<std::string> holds;  // substrings of the body
  } cases[] = {
      // A word: base forms applied, every part of speech, relations with
      // their targets' words.
      {"/api/word?q=dogs",
       200,
       {"\"query\":\"dogs\"", "{\"pos\":\"noun\",\"lemmas\":[\"dog\"]", off,
        example, "\"relation\":\"hypernyms\"", up_words,
        "{\"pos\":\"verb\",\"lemmas\":[\"dog\"]"}},
      {"/api/word?q=DOGS", 200, {"\"lemmas\":[\"dog\"]"}},  // case folded
      {"/api/word?q=ice+cream", 200, {"\"ice cream\""}},    // '+' is a blank
      {"/api/word?q=went", 200, {"\"lemmas\":[\"go\"]"}},   // an exception
      {"/api/word?q=qqqzzz", 404, {"\"code\":\"not_found\""}},
      {"/api/word", 400, {"missing parameter q"}},
      {"/api/word?q=", 400, {"missing parameter q"}},
      {"/api/word?q=%ff%fe", 400, {"parameter q is not UTF-8"}},
      {"/api/word?q=%zz", 400, {"not a valid path and query"}},
      {"/api/word?q=%4", 400, {"not a valid path and query"}},
      // Synsets by part of speech and offset.
      {"/api/synset?pos=noun&offset=" + dog_at, 200, {off, lexfile}},
      {"/api/synset?pos=n&offset=" + dog_at, 200, {dog_words}},  // blanks
      {"/api/synset?pos=n&offset=" + std::to_string(dog.offset + 1),
       404,
       {"no synset starts"}},                                      // mid-line
      {"/api/synset?pos=n&offset=61", 404, {"no synset starts"}},  // notice
      {"/api/synset?pos=n&offset=99999999999", 404, {"no synset starts"}},
      {"/api/synset?pos=n&offset=-5", 400, {"parameter offset must be"}},
      {"/api/synset?pos=n&offset=1e3", 400, {"parameter offset must be"}},
      {"/api/synset?pos=n&offset=99999999999999999999", 400, {"offset"}},
      {"/api/synset?pos=thing&offset=1", 400, {"part of speech"}},
      {"/api/synset?offset=1", 400, {"missing parameter pos"}},
      // Searches by name: structured trees and texts.
      {"/api/search?q=dog&pos=n&type=hypernyms",
       200,
       {"\"results\":[{\"variant\":\"dog\"", "\"targets\":[", up_word}},
      {"/api/search?q=dog&pos=n&type=hypernyms&recursive=1", 200, {"entity"}},
      {"/api/search?q=dog&pos=n&type=hypernyms&format=text",
       200,
       {"\"text\":", dog_up->words[0].lemma}},
      {"/api/search?q=dog&pos=n&type=overview", 200, {overview}},
      {"/api/search?q=wet&pos=adj&type=antonyms", 200, {"dry"}},
      {"/api/search?q=dog&pos=n&type=frobnicate", 400, {"unknown search"}},
      {"/api/search?q=dog&pos=n&type=hypernyms&format=xml", 400, {"format"}},
      {"/api/search?q=dog&pos=n&type=hypernyms&recursive=2",
       400,
       {"recursive"}},
      // Sense keys both ways.
      {"/api/sensekey?key=" + key_param,
       200,
       {key_json, "\"word\":\"dog\"", off, "\"sense\":1"}},
      {"/api/sensekey?q=dog&pos=n&sense=1", 200, {key_json, off}},
      {"/api/sensekey?q=dog&pos=n&sense=99", 404, {"no such word sense"}},
      {"/api/sensekey?key=nothing%251:01:00::", 404, {"no such sense key"}},
      // Suggestions: completion in index order, then near spellings.
      {"/api/suggest?q=do&limit=3", 200, {three, "\"did_you_mean\":[]"}},
      {"/api/suggest?q=dgo", 200, {"\"did_you_mean\":[\"dog\","}},
      // Near spellings only when nothing starts with the text; "dog" is
      // one edit away (words one substitution away may come first).
      {"/api/suggest?q=dogq&limit=50",
       200,
       {"\"completions\":[],\"did_you_mean\":[\"", "\"dog\""}},
      {"/api/suggest?q=a%00b", 200, {"\"query\":\"a\\u0000b\""}},
      {"/api/suggest?q=Ice%20Cr", 200, {"\"completions\":[\"ice cream\""}},
      {"/api/suggest?q=do&limit=0", 400, {"limit"}},
      {"/api/suggest?q=do&limit=51", 400, {"limit"}},
      // Similarity and paths.
      {"/api/similarity?a=dog&b=cat",
       200,
       {"\"measure\":\"path\"", "\"status\":\"ok\"", path_len, lowest}},
      {"/api/similarity?a=dog&b=cat&measure=wup", 200, {"\"measure\":\"wup\""}},
      {"/api/similarity?a=dog&b=cat&measure=nope", 400, {"unknown measure"}},
      {"/api/similarity?a=dog&b=qqqzzz", 404, {"share no part of speech"}},
      {"/api/similarity?a=dog", 400, {"missing parameter b"}},
      {"/api/paths?pos=n&offset=" + dog_at, 200, {min_depth, root}},
      // Routes: unknown endpoints and pages, traversal attempts.
      {"/api/nothing", 404, {"no such API endpoint"}},
      {"/api/", 404, {"no such API endpoint"}},
      {"/etc/passwd", 404, {"no such page"}},
      {"/../CMakeLists.txt", 404, {"no such page"}},
      {"/%2e%2e/%2e%2e/etc/passwd", 404, {"no such page"}},
      {"/index.html/../app.js", 404, {"no such page"}},
      {"/app.js%00.html", 404, {"no such page"}},
      {"relative", 400, {"not a valid path"}},
      {"/api/version", 200, {"\"version\":\""}},
      {"/api/searches", 200, {"{\"number\":1,\"name\":\"antonyms\""}},
  };
  // Each row goes through the same checks, so errors are held to the same JSON rule as answers. A
  // new request needs only a new row.
  for (const Case &c : cases) {
    // The target is added to any failure message, as all rows share the same lines of checks.
    SCOPED_TRACE(c.target);
    Response r = get(bundled(), c.target);
    EXPECT_EQ(r.status, c.status) << r.body;
    EXPECT_TRUE(qx::serve::valid_json(r.body)) << r.body;
    // The fragments may stand anywhere in the body and in any order, but each must be present.
    for (const std::string &h : c.holds)
      EXPECT_NE(r.body.find(h), std::string::npos) << h << " in " << r.body;
    // Errors are never cached; answers carry a validator.
    EXPECT_EQ(r.cache_control == "no-store", c.status != 200);
    // Both checks compare two conditions, so they work in both directions: a 200 must have a tag
    // and must not say "no-store", while any other status must have no tag.
    EXPECT_EQ(r.etag.empty(), c.status != 200);
  }
}

// The list comes from the library, so a newly added search type is covered without a change here.
// Types that find nothing for the noun "dog" must still answer 200.
TEST(ServeApi, EverySearchTypeAnswersByName) {
  for (const auto &t : quorvex::search_types()) {
    SCOPED_TRACE(std::string(t.name));
    Response r =
        get(bundled(), "/api/search?q=dog&pos=n&type=" + std::string(t.name));
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_TRUE(qx::serve::valid_json(r.body));
    bool structured = r.body.find("\"results\":") != std::string::npos;
    // Types numbered up to 19 answer with a structured "results" list, and higher ones with plain
    // text. A new structured type above 19 would need this bound changed.
    EXPECT_EQ(structured, t.number <= 19);
    // The answer holds exactly one of the two forms, never both and never neither.
    EXPECT_EQ(r.body.find("\"text\":") != std::string::npos, !structured);
  }
}

TEST(ServeApi, PagesAreTheEmbeddedAssets) {
  Response page = get(bundled(), "/");
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
  EXPECT_NE(page.body.find("<script src=\"/app.js\""), std::string::npos);
  // Both paths must give the same page, byte for byte.
  EXPECT_EQ(get(bundled(), "/index.html").body, page.body);
  Response js = get(bundled(), "/app.js");
  EXPECT_EQ(js.content_type, "text/javascript; charset=utf-8");
  // Words and glosses reach the page as text nodes only.
  EXPECT_EQ(js.body.find("innerHTML"), std::string::npos);
  // Both names stand for ways to parse a string as markup, so the script must not contain either,
  // even in a comment.
  EXPECT_EQ(js.body.find("insertAdjacentHTML"), std::string::npos);
  // "no-cache" allows a stored copy but requires asking the server before using it, whereas word
  // lookups may be reused for an hour.
  EXPECT_EQ(page.cache_control, "no-cache");
}

TEST(ServeApi, MethodsAndBodies) {
  Request post;
  post.method = "POST";
  post.target = "/api/lemmatize";
  // "dogs" starts at offset 4, after the three letters of "The" and a blank, and is 4 long. The
  // check below expects these numbers.
  post.body = "The dogs were running.";
  Response r = bundled().handle(post);
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("{\"text\":\"dogs\",\"kind\":\"word\",\"offset\":4,"
                        "\"length\":4,\"lemmas\":[{\"lemma\":\"dog\","
                        "\"pos\":\"noun\"}"),
            std::string::npos)
      << r.body;
  // "were" is an irregular form, so the base form "be" cannot come from cutting off an ending.
  EXPECT_NE(r.body.find("{\"lemma\":\"be\",\"pos\":\"verb\"}"),
            std::string::npos);
  // An answer to POST is not cached even when its status is 200, unlike the GET answers in the
  // table above.
  EXPECT_EQ(r.cache_control, "no-store");
  EXPECT_TRUE(r.etag.empty());

  // The length counts every byte: 4 for the first word, 1 blank, 2 stray bytes, 1 blank and 3 for
  // the tag make 11.
  post.body = std::string("caf\xe9 \xff\xfe <b>", 11);  // not UTF-8
  r = bundled().handle(post);
  EXPECT_EQ(r.status, 200);
  // JSON must be valid UTF-8, so the stray bytes cannot be copied into the answer as they came.
  EXPECT_TRUE(qx::serve::valid_json(r.body)) << r.body;
  EXPECT_EQ(r.body.find("<b>"), std::string::npos);  // "<" is escaped

  // One byte over the limit is enough for a 413. The method and target are still those of the
  // valid request above, so the size alone is the cause.
  post.body.assign(bundled().limits().max_body + 1, 'a');
  EXPECT_EQ(bundled().handle(post).status, 413);

  struct Case {
    const char *method, *target;
    int status;
    // A 405 must name the methods the path does accept. Other answers leave this empty.
    const char *allow;
  } cases[] = {
      {"GET", "/api/lemmatize", 405, "POST"},
      {"POST", "/api/word?q=dog", 405, "GET, HEAD"},
      {"DELETE", "/", 405, "GET, HEAD"},
      {"HEAD", "/api/word?q=dog", 200, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.target);
    // A fresh request for each row keeps a body or method from one case out of the next.
    Request q;
    q.method = c.method;
    q.target = c.target;
    Response a = bundled().handle(q);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.allow, c.allow);
  }
}

TEST(ServeApi, LimitsOnTargetHeadersAndParameters) {
  const auto &limits = bundled().limits();
  Request r;
  // The value alone is as long as the limit, so the 12 characters of "/api/word?q=" push the
  // target past it.
  r.target = "/api/word?q=" + std::string(limits.max_target, 'a');
  EXPECT_EQ(bundled().handle(r).status, 414);
  r.target = "/api/word?q=dog";
  // The handler judges headers by this number alone, so no real headers are needed to test the
  // limit.
  r.header_bytes = limits.max_headers + 1;
  Response h = bundled().handle(r);
  EXPECT_EQ(h.status, 431);
  EXPECT_NE(h.body.find("\"code\":\"headers_too_large\""), std::string::npos);
  // The count is reset, or the 431 would hide the answer to the next case.
  r.header_bytes = 0;
  // One character too many in a value gives 400, not 414: the target as a whole is still within
  // its own limit.
  r.target = "/api/word?q=" + std::string(limits.max_param + 1, 'a');
  EXPECT_EQ(bundled().handle(r).status, 400);
  // A long value within the limit is looked up, and not found.
  r.target = "/api/suggest?q=" + std::string(limits.max_param, 'a');
  Response s = bundled().handle(r);
  // Finding no suggestion is a normal answer with two empty lists, unlike a word lookup, which
  // gives 404.
  EXPECT_EQ(s.status, 200);
  EXPECT_NE(s.body.find("\"completions\":[],\"did_you_mean\":[]"),
            std::string::npos);
}

// The first answer supplies the tag, and each case sends it back in a different If-None-Match
// form. A match gives 304, anything else the full answer.
TEST(ServeApi, EntityTagsRevalidate) {
  Response first = get(bundled(), "/api/word?q=cat");
  ASSERT_EQ(first.status, 200);
  // An entity tag includes its double quotes, so the cases below can join it into a header without
  // adding any.
  ASSERT_EQ(first.etag.front(), '"');
  EXPECT_EQ(first.cache_control, "public, max-age=3600");
  struct Case {
    std::string header;
    int status;
  } cases[] = {
      {first.etag, 304},
      {"\"0000\", " + first.etag, 304},  // one of a list
      {"W/" + first.etag, 304},          // weak comparison
      {"*", 304},
      {"\"0000\"", 200},
      {get(bundled(), "/api/word?q=dog").etag, 200},  // another answer's tag
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.header);
    Request r;
    r.target = "/api/word?q=cat";
    r.if_none_match = c.header;
    Response a = bundled().handle(r);
    EXPECT_EQ(a.status, c.status);
    // The tag belongs to the content and not to the outcome, so it is the same on a 304 and on a
    // 200.
    EXPECT_EQ(a.etag, first.etag);
    // A 304 tells the client to use its stored copy, so it carries no body.
    EXPECT_EQ(a.body.empty(), c.status == 304);
  }
}

// Dangling pointers, a hypernym cycle and a truncated data file behind the
// handler: answers or error objects, valid JSON, never a crash.
TEST(ServeApi, DamagedDatabaseGivesAnswersOrErrors) {
  qxtest::TempDir dir;
  qxtest::Db db;
  // "dog" has three hypernym pointers: two to offsets where no synset starts, and one to "loop".
  // "loop" is its own hypernym, so a walk upward from "dog" or "cat" never reaches a root.
  db.data["noun"] = {
      {"dog",
       "@self 05 n 01 dog 0 003 @ 00999999 n 0000 @ 00000005 n 0000 @ "
       "@loop n 0000 | points at nothing"},
      {"loop", "@self 03 n 01 loop 0 002 @ @self n 0000 ~ @dog n 0000 | me"},
      {"cat", "@self 05 n 01 cat 0 001 @ @loop n 0000 | a cat"},
  };
  // "far" is listed with two offsets, 99999999 and 00000003, and neither is the start of a synset.
  // The word is in the index but has no readable sense.
  db.index["noun"] = {"dog n 1 1 @ 1 0 @n:dog", "loop n 1 2 @ ~ 1 0 @n:loop",
                      "cat n 1 1 @ 1 0 @n:cat",
                      "far n 2 1 @ 2 0 99999999 00000003"};
  db.sense = {"dog%1:05:00:: @n:dog 1 0"};
  // write_db returns the offset each synset was given, under keys such as "n:dog". The files must
  // be written before the database is opened on the next line.
  auto offsets = qxtest::write_db(dir.path(), db);
  Api api(quorvex::Database::open(dir.path()));
  const std::string dog = std::to_string(offsets.at("n:dog"));
  const std::string loop = std::to_string(offsets.at("n:loop"));

  Response s = get(api, "/api/synset?pos=n&offset=" + dog);
  EXPECT_EQ(s.status, 200);
  // The dangling targets keep their ids, without words.
  EXPECT_NE(s.body.find("\"target\":{\"pos\":\"noun\",\"offset\":999999}"),
            std::string::npos)
      << s.body;
  // With both senses unreadable the word counts as not found, not as a server error.
  EXPECT_EQ(get(api, "/api/word?q=far").status, 404);

  std::vector<std::string> targets = {"/api/word?q=dog",
                                      "/api/word?q=loop",
                                      "/api/paths?pos=n&offset=" + loop,
                                      "/api/paths?pos=n&offset=" + dog,
                                      "/api/similarity?a=dog&b=cat",
                                      "/api/suggest?q=d",
                                      "/api/suggest?q=xx",
                                      "/api/sensekey?key=dog%251:05:00::"};
  // Each search type adds 6 requests: 3 words, each with and without recursion. The recursive ones
  // on "loop" finish only if the walk stops at the cycle.
  for (const auto &t : quorvex::search_types())
    for (const char *w : {"dog", "loop", "far"})
      for (const char *rec : {"0", "1"})
        targets.push_back("/api/search?pos=n&q=" + std::string(w) +
                          "&recursive=" + rec + "&type=" + std::string(t.name));
  for (const auto &t : targets) {
    SCOPED_TRACE(t);
    Response r = get(api, t);
    // The status may vary with how much of the damage a request meets. 400 is left out because
    // every request here is well formed.
    EXPECT_TRUE(r.status == 200 || r.status == 404 || r.status == 500)
        << r.status;
    EXPECT_TRUE(qx::serve::valid_json(r.body)) << r.body;
  }

  // The data file cut short under the running handler.
  qxtest::write_file(dir.path(), "noun.dat", "");
  // The same request gave 200 before the file was emptied. Now the synset may be reported as
  // missing or as a failed read, but not shown from data that is gone.
  Response cut = get(api, "/api/synset?pos=n&offset=" + dog);
  EXPECT_TRUE(cut.status == 404 || cut.status == 500) << cut.body;
  EXPECT_TRUE(qx::serve::valid_json(cut.body));
}

// The other tests trust valid_json for every body, so it is checked here by itself. The whole text
// must be one JSON value with optional blanks around it: "{} x" fails for what follows the value,
// and the empty text for having none.
TEST(ServeJson, CheckerAcceptsJsonOnly) {
  struct Case {
    const char *text;
    bool valid;
  } cases[] = {
      {"{}", true},
      {" [1, -2.5e3, \"a\\u00e9\", true, null, {\"k\": []}] ", true},
      {"{\"a\":1,}", false},
      {"[1 2]", false},
      {"\"\x01\"", false},  // a control character inside a string
      {"\"\xff\"", false},  // not UTF-8
      {"01", false},
      {"{} x", false},
      {"", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(qx::serve::valid_json(c.text), c.valid) << c.text;
}

}  // namespace
