// qx --json, run in-process on the fixture database: each line parses back
// as JSON and agrees with the library, trees of targets, merged relations,
// sense keys, and the escaping of any bytes.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "golden.h"
#include "json_reader.h"
#include "json_writer.h"
#include "options.h"
#include "programs.h"
#include "qx.h"
#include "qx_fixture.h"
#include "qx_version.h"
#include "run.h"

namespace {

using namespace qxtooltest;
using qxtest::Json;
using qxtest::json_lines;

// ---- JSON ---------------------------------------------------------------

TEST_F(QxTest, JsonOverviewMatchesTheLibrary) {
  // The plural is looked up through its base form, so the document keeps the word as typed,
  // "dogs", while the noun result carries form "dog" and base_form_of "dogs". The --keys option is
  // there for the key comparison further down.
  Result r = run_qx({"dogs", "--json", "--keys"});
  EXPECT_EQ(r.status, 0);
  std::vector<Json> docs = json_lines(r.out);
  // A fatal check, since docs[0] on an empty vector would be undefined; the later size checks
  // before indexing are ASSERTs for the same reason.
  ASSERT_EQ(docs.size(), 1u);
  const Json &doc = docs[0];
  EXPECT_EQ(doc.at("word").string, "dogs");
  const Json &results = doc.at("results");
  ASSERT_EQ(results.items.size(), 2u);  // noun dog, verb dog

  const Json &noun = results.items[0];
  EXPECT_EQ(noun.at("search").string, "overview");
  EXPECT_EQ(noun.get("type"), nullptr);  // the option name says it
  EXPECT_EQ(noun.at("pos").string, "noun");
  EXPECT_EQ(noun.at("form").string, "dog");
  EXPECT_EQ(noun.at("base_form_of").string, "dogs");
  EXPECT_FALSE(noun.at("recursive").boolean);

  // Expected values are taken from the library's own structures instead of literals, so the test
  // follows the fixture when offsets or pointer counts shift. The entry must stay alive until its
  // polycount has been compared, after the loop.
  IndexEntry *idx = index_lookup("dog", NOUN);
  ASSERT_NE(idx, nullptr);
  const Json &entries = noun.at("entries");
  ASSERT_EQ(entries.items.size(), 1u);
  EXPECT_EQ(entries.items[0].at("lemma").string, "dog");
  const Json &senses = entries.items[0].at("senses");
  ASSERT_EQ(senses.items.size(), 2u);
  // Senses are numbered from 1 but stored from 0: n = 0 checks sense 1 against idx->offset[0], and
  // n = 1 checks sense 2 against idx->offset[1].
  for (int n = 0; n < 2; ++n) {
    const Json &sense = senses.items[n];
    EXPECT_EQ(sense.at("sense").num(), n + 1);
    EXPECT_EQ(sense.at("offset").num(), idx->offset[n]);
    // The key is allocated for the caller, so it is released with std::free once compared.
    char *key = QXSnsToStr(idx, n + 1);
    EXPECT_EQ(sense.at("key").string, key);
    std::free(key);
    Synset *s = read_synset(NOUN, idx->offset[n], "dog");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(sense.at("lexfile").string, lexfiles[s->lexfile]);
    EXPECT_EQ(sense.at("pos").string, "noun");
    EXPECT_EQ(sense.at("match").num(), 1);
    EXPECT_EQ(sense.at("pointers").items.size(),
              static_cast<std::size_t>(s->numptrs));
    for (int i = 0; i < s->numptrs; ++i)
      EXPECT_EQ(sense.at("pointers").items[i].at("offset").num(), s->ptroff[i]);
    const Json &words = sense.at("words");
    ASSERT_EQ(words.items.size(), static_cast<std::size_t>(s->wordcount));
    for (int j = 0; j < s->wordcount; ++j) {
      EXPECT_EQ(words.items[j].at("word").string, s->words[j]);
      EXPECT_EQ(words.items[j].at("lexid").num(), s->lexid[j]);
      // getsearchsense counts words from 1, hence j + 1 for the word at index j.
      EXPECT_EQ(words.items[j].at("sense").num(), getsearchsense(s, j + 1));
    }
    // The JSON splits the stored definition into gloss and examples, so the test joins them again
    // and compares with the whole. For sense 1, "a tame canine" and "the dog barked" become (a
    // tame canine; "the dog barked"), parentheses included; any text lost or misplaced in the
    // split shows up here.
    std::string gloss = sense.at("gloss").string;
    for (const Json &e : sense.at("examples").items)
      gloss += "; \"" + e.string + "\"";
    EXPECT_EQ("(" + gloss + ")", s->defn);
    // An overview follows no relation, so the key must be absent altogether, not present with an
    // empty list; get returns a null pointer for a missing key.
    EXPECT_EQ(sense.get("targets"), nullptr);
    free_synset(s);
  }
  EXPECT_EQ(entries.items[0].at("polysemy").num(), idx->polycount);
  free_index(idx);
  EXPECT_EQ(senses.items[0].at("gloss").string, "a tame canine");
  ASSERT_EQ(senses.items[0].at("examples").items.size(), 1u);
  EXPECT_EQ(senses.items[0].at("examples").items[0].string, "the dog barked");

  // The first word of the second synset is "dog" again, and its own sense number is 2: the number
  // belongs to the word in that synset, not to its place in the list.
  EXPECT_EQ(senses.items[1].at("words").items[0].at("sense").num(), 2);

  // The searches available, by option name, as is_defined gives them.
  std::string word = "dog";
  // The mask has one bit for each search type, so a search counts as available when bit 1u << type
  // is set. SIMILARPTR is left out of the expected list even if its bit is set. The vectors are
  // compared in order, so the JSON must list options in the order of qxtool::searches().
  unsigned mask = is_defined(word.data(), NOUN);
  std::vector<std::string> expected, listed;
  for (const qxtool::SearchInfo &s : qxtool::searches())
    if ((mask & (1u << s.type)) && s.type != SIMILARPTR)
      expected.emplace_back(s.option);
  for (const Json &a : noun.at("available").items) listed.push_back(a.string);
  EXPECT_EQ(listed, expected);

  // Results are ordered by part of speech, noun before verb, and the verb's senses also carry
  // sentence frames. The frame text keeps its ---- placeholder and is not filled in with the word.
  EXPECT_EQ(results.items[1].at("pos").string, "verb");
  EXPECT_EQ(results.items[1]
                .at("entries")
                .items[0]
                .at("senses")
                .items[0]
                .at("frames")
                .items[0]
                .at("text")
                .string,
            "Somebody ----s somebody");
}

// A recursive search nests each level's targets in the one above; a named
// relation search lists only the parts of speech where it finds targets.
TEST_F(QxTest, JsonTreeOfTargets) {
  // The noun chain is dog, animal, entity, one nesting level for each step. The verb has a
  // hypernym as well, which is why two results are expected.
  Result r = run_qx({"--json", "dog", "--hypernyms", "-r", "--sense", "1"});
  std::vector<Json> docs = json_lines(r.out);
  ASSERT_EQ(docs.size(), 1u);
  const Json &results = docs[0].at("results");
  ASSERT_EQ(results.items.size(), 2u);
  const Json &noun = results.items[0];
  EXPECT_TRUE(noun.at("recursive").boolean);
  EXPECT_EQ(noun.at("sense").num(), 1);
  const Json &dog = noun.at("entries").items[0].at("senses").items[0];
  ASSERT_EQ(dog.at("targets").items.size(), 1u);
  const Json &animal = dog.at("targets").items[0];
  EXPECT_EQ(animal.at("relation").string, "hypernym");
  EXPECT_EQ(animal.at("words").items[1].at("word").string, "beast");
  EXPECT_EQ(animal.at("words").items[0].at("sense").num(), 1);
  ASSERT_EQ(animal.at("targets").items.size(), 1u);
  const Json &entity = animal.at("targets").items[0];
  EXPECT_EQ(entity.at("words").items[0].at("word").string, "entity");
  // The top of the chain has no hypernym, so its targets key is left out instead of being written
  // as an empty array.
  EXPECT_EQ(entity.get("targets"), nullptr);
  // Ties the nested tree to the raw pointers: the offset in animal's first pointer must be that of
  // the synset nested beneath it.
  EXPECT_EQ(animal.at("pointers").items[0].at("offset").num(),
            entity.at("offset").num());

  // A known word without the relation gives an empty results array and status 1. Comparing the
  // whole text also rules out a "found" field or suggestions here.
  r = run_qx({"--json", "dog", "--antonyms"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "{\"word\":\"dog\",\"results\":[]}\n");
}

// The meronym search merges its three kinds; a satellite names its head;
// markers and sense-key lookups are given their own fields.
TEST_F(QxTest, JsonMergedRelationsAndSenseKeys) {
  // The compound is passed as one argument with a space. The result keeps the name of the search
  // asked for, "meronyms", and the exact kind appears only in each target's relation, here
  // "substance-meronym".
  std::vector<Json> docs =
      json_lines(run_qx({"--json", "--meronyms", "ice cream"}).out);
  ASSERT_EQ(docs.size(), 1u);
  const Json &ice_cream = docs[0].at("results").items[0];
  EXPECT_EQ(ice_cream.at("search").string, "meronyms");
  const Json &targets =
      ice_cream.at("entries").items[0].at("senses").items[0].at("targets");
  ASSERT_EQ(targets.items.size(), 1u);
  EXPECT_EQ(targets.items[0].at("relation").string, "substance-meronym");

  docs = json_lines(run_qx({"--json", "--similar", "damp"}).out);
  ASSERT_EQ(docs.size(), 1u);
  const Json &damp = docs[0]
                         .at("results")
                         .items[0]
                         .at("entries")
                         .items[0]
                         .at("senses")
                         .items[0];
  // A satellite is reported under the plain part of speech "adj"; the separate boolean and the
  // head word are what set it apart.
  EXPECT_EQ(damp.at("pos").string, "adj");
  EXPECT_TRUE(damp.at("satellite").boolean);
  EXPECT_EQ(damp.at("head").at("word").string, "wet");

  // Each sense key produces its own document, in command-line order. The first holds both the
  // synset the key names and the results of the hypernym search on it; the unknown key still gets
  // a document, with found false and no synset.
  docs = json_lines(run_qx({"--json", "--sense-key", "dog%1:18:00::",
                            "--hypernyms", "--sense-key", "nope%1:00:00::"})
                        .out);
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_TRUE(docs[0].at("found").boolean);
  EXPECT_EQ(docs[0].at("lemma").string, "dog");
  EXPECT_EQ(docs[0].at("sense").num(), 2);
  EXPECT_EQ(docs[0].at("synset").at("words").items[1].at("word").string, "cad");
  const Json &hyper = docs[0].at("results").items[0];
  EXPECT_EQ(hyper.at("entries")
                .items[0]
                .at("senses")
                .items[0]
                .at("targets")
                .items[0]
                .at("words")
                .items[0]
                .at("word")
                .string,
            "person");
  EXPECT_FALSE(docs[1].at("found").boolean);
  EXPECT_EQ(docs[1].get("synset"), nullptr);
}

// Every string is valid JSON whatever its bytes: quotes, backslashes and
// control characters are escaped, UTF-8 kept, other bytes \u00XX.
TEST(QxJson, EscapesAnyBytes) {
  // The string with a NUL is built with an explicit length of 5, because a plain literal would end
  // at the NUL. In malformed UTF-8 each offending byte is escaped by itself and reading resumes at
  // the next one, so "\xc3(" keeps its parenthesis.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"tab\there\nline\r", "\"tab\\there\\nline\\r\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\x95",
       "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\x95\""},
      {"\xff", "\"\\u00ff\""},
      {"\xc3", "\"\\u00c3\""},                        // cut sequence
      {"\xc3(", "\"\\u00c3(\""},                      // bad continuation
      {"\xc0\x80", "\"\\u00c0\\u0080\""},             // overlong
      {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},  // surrogate
      {"\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},  // > U+10FFFF
      {"</script>", "\"\\u003c/script>\""},  // safe inside a page
  };
  for (const auto &[input, expected] : cases) {
    std::string quoted = qxtool::json_quote(input);
    EXPECT_EQ(quoted, expected);
    std::optional<Json> back = qxtest::parse_json(quoted);
    ASSERT_TRUE(back.has_value()) << quoted;
    EXPECT_EQ(back->type, Json::kString);
  }
  // Text that is valid UTF-8 reads back unchanged.
  for (std::string s : {"a\"b\\c", "tab\there", "caf\xc3\xa9"})
    EXPECT_EQ(qxtest::parse_json(qxtool::json_quote(s))->string, s);
}

// Numbers read back exactly; a number JSON cannot hold is written null.
TEST(QxJson, NumbersReadBackOrAreNull) {
  qxtool::JsonWriter w;
  w.begin_array().value(0.1).value(1.0 / 3).value(-2.5e-300).value(42);
  w.value(std::numeric_limits<double>::infinity());
  w.value(std::numeric_limits<double>::quiet_NaN()).end_array();
  // Doubles are written with just enough digits to read back exactly: 0.1 stays 0.1, and 1.0 / 3
  // needs sixteen threes. JSON has no spelling for infinity or NaN, so both become null and the
  // array still parses.
  EXPECT_EQ(w.text(), "[0.1,0.3333333333333333,-2.5e-300,42,null,null]");
  ASSERT_TRUE(qxtest::parse_json(w.text()).has_value());
}

}  // namespace
