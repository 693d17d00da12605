// The re-entrant engine (quorvex.hpp): opening by path and its errors,
// lookups and searches against the global-state interface's answers, whole
// results past the fixed buffer, two databases at once, many threads on one
// database, and fatal conditions turned into errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fixture.h"
#include "quorvex/quorvex.hpp"
#include "qx.h"

namespace {

using quorvex::Database;
using quorvex::DatabaseError;
using quorvex::Pos;

// The macro and "/dict" are joined at compile time, so QX_BINARY_DIR must expand to a string
// literal.
const std::string kDict = QX_BINARY_DIR "/dict";

// Opens kDict on the first call and hands the same Database to later callers; the reference holds
// until the program ends. If open throws, the static stays unset and the next call tries again.
const Database &bundled() {
  static const Database db = Database::open(kDict);
  return db;
}

// The message of the DatabaseError that opening dir throws ("" if none).
std::string open_error(const std::string &dir) {
  // The opened Database is a temporary, gone at the end of the statement. An exception of another
  // type passes through and fails the calling test.
  try {
    Database::open(dir);
  } catch (const DatabaseError &e) {
    return e.what();
  }
  return "";
}

TEST(Engine, OpenNamesTheDirectoryAndTheFirstMissingFile) {
  qxtest::TempDir tmp;
  const std::string file = qxtest::write_file(tmp.path(), "plain", "x");
  const std::string partial = tmp.file("partial");
  // Without the recursive option, copy creates the target directory and copies the files directly
  // inside kDict, leaving one file to take away for each broken case.
  std::filesystem::copy(kDict, partial);
  std::filesystem::remove(partial + "/verb.idx");
  const std::string fifo = tmp.file("fifo");
  std::filesystem::copy(kDict, fifo);
  std::filesystem::remove(fifo + "/adj.dat");
  // The name exists here but is no regular file, so a check for existence alone would pass. The
  // copied adj.dat has to go first, because mkfifo fails on an existing path.
  ASSERT_EQ(mkfifo((fifo + "/adj.dat").c_str(), 0600), 0);
  std::filesystem::create_directory(tmp.file("empty"));

  struct Case {
    std::string dir, expected;  // the message holds dir and expected
  } cases[] = {
      {tmp.file("absent"), "cannot open database directory"},
      {file, "cannot open database directory"},
      {tmp.file("empty"), "noun.dat is missing"},
      {partial, "verb.idx is missing"},
      {fifo, "adj.dat is missing"},  // a FIFO is no database file
  };
  for (const Case &c : cases) {
    const std::string msg = open_error(c.dir);
    EXPECT_NE(msg.find(c.dir), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
  }
  // The intact directory is the control: the empty string means that nothing was thrown.
  EXPECT_EQ(open_error(kDict), "");
}

TEST(Engine, LookupsApplyBaseFormsAndCase) {
  const Database &db = bundled();
  ASSERT_TRUE(db.index_entry("dog", Pos::noun));
  EXPECT_FALSE(db.index_entry("dogs", Pos::noun));  // exact lookup only
  EXPECT_TRUE(db.index_entry("DOG", Pos::noun));
  EXPECT_TRUE(db.index_entry("ice cream", Pos::noun));

  struct Case {
    const char *word;
    Pos pos;
    const char *lemma;  // expected among lemmas(word)
  } cases[] = {
      {"dogs", Pos::noun, "dog"},
      {"ran", Pos::verb, "run"},
      {"ice creams", Pos::noun, "ice_cream"},
      {"Dog", Pos::noun, "dog"},
  };
  for (const Case &c : cases) {
    const auto lemmas = db.lemmas(c.word, c.pos);
    // A word may have several lemmas, so the test looks for the expected one anywhere in the list
    // and does not fix its place.
    EXPECT_NE(std::find(lemmas.begin(), lemmas.end(), c.lemma), lemmas.end())
        << c.word;
    const auto senses = db.senses(c.word, c.pos);
    ASSERT_FALSE(senses.empty()) << c.word;
    EXPECT_EQ(senses[0].id.pos, c.pos);
    EXPECT_FALSE(senses[0].gloss.empty());
  }
  // An unknown word, an empty one and one of 1,048,576 letters all give an empty list, not an
  // exception.
  EXPECT_TRUE(db.senses("qwxzzy", Pos::noun).empty());
  EXPECT_TRUE(db.senses("", Pos::noun).empty());
  EXPECT_TRUE(db.senses(std::string(1 << 20, 'a'), Pos::noun).empty());
}

TEST(Engine, SynsetsMatchTheRecordsOfTheLibrary) {
  const Database &db = bundled();
  const auto entry = db.index_entry("dog", Pos::noun);
  ASSERT_TRUE(entry);
  // The index lists offsets in sense order, so offsets[0] is the synset of dog's first sense; the
  // loop below expects sense_number 1 for that reason.
  const auto s = db.synset({Pos::noun, entry->offsets[0]});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->id.offset, entry->offsets[0]);
  EXPECT_EQ(s->type, 'n');
  EXPECT_EQ(s->lexfile_name.rfind("noun.", 0), 0u);
  bool has_dog = false;
  for (const auto &w : s->words)
    if (w.lemma == "dog") has_dog = w.sense_number == 1;
  EXPECT_TRUE(has_dog);
  // The text searches print a gloss inside parentheses; this field has to hold it without them.
  EXPECT_EQ(s->gloss.find('('), std::string::npos);
  EXPECT_FALSE(db.hypernyms(s->id).empty());
  // An offset inside a line names no synset.
  EXPECT_FALSE(db.synset({Pos::noun, entry->offsets[0] + 1}));
}

// The engine's text searches give the global-state interface's texts,
// byte for byte, wherever those fit the fixed buffer.
TEST(Engine, TextSearchesEqualTheGlobalInterface) {
  qxtest::ScopedEnv env("QXSEARCHDIR", kDict.c_str());
  ASSERT_EQ(qxtest::open_db(kDict), 0);
  const Database &db = bundled();
  const char *words[] = {"dog", "run", "good", "quickly", "bank", "tree"};
  // Counts the comparisons so that a loop that skipped its work could not pass unnoticed.
  int compared = 0;
  for (const char *word : words) {
    for (int pos = NOUN; pos <= ADV; ++pos) {
      for (int type = 1; type <= MAXSEARCH; ++type) {
        if (type == CONCORDSEARCH) continue;
        // A fresh writable copy for each call, so whatever findtheinfo does to its argument
        // reaches neither the literal nor the next round.
        char buf[QX_WORDBUF];
        std::snprintf(buf, sizeof buf, "%s", word);
        // The result is copied into a string at once, because findtheinfo returns a pointer into
        // storage shared by its calls.
        const std::string expected = findtheinfo(buf, pos, type, 0);
        const auto got = db.search_text(word, static_cast<Pos>(pos), type);
        ASSERT_EQ(got.text, expected) << word << " " << pos << " " << type;
        ++compared;
      }
    }
  }
  // Six words, four parts of speech and 28 types make 672 comparisons; 28 is MAXSEARCH less the
  // skipped CONCORDSEARCH.
  EXPECT_EQ(compared, 6 * 4 * 28);
}

TEST(Engine, TextResultsAreWholeAndOptionsAreValues) {
  const Database &db = bundled();
  // The negative type asks for the recursive search. Everything below animal outgrows
  // QX_SEARCHBUF, the size at which the global interface gives its notice in place of a result.
  const auto whole = db.search_text("animal", Pos::noun, -HYPOPTR);
  EXPECT_GT(whole.text.size(), std::size_t{QX_SEARCHBUF});
  EXPECT_FALSE(whole.truncated);
  EXPECT_EQ(whole.text.find("Search too large"), std::string::npos);

  quorvex::TextOptions plain;
  plain.glosses = false;
  const auto bare = db.search_text("dog", Pos::noun, HYPERNYMPTR, 1, plain);
  const auto full = db.search_text("dog", Pos::noun, HYPERNYMPTR, 1);
  EXPECT_LT(bare.text.size(), full.text.size());
  EXPECT_EQ(dflag, 1);  // the global setting is untouched

  // The limit belongs to one Database, so small cuts its text at 1000 bytes while bundled(), open
  // on the same files, returned the whole.
  const Database small =
      Database::open(kDict, quorvex::Options{.max_result_bytes = 1000});
  const auto cut = small.search_text("animal", Pos::noun, -HYPOPTR);
  EXPECT_TRUE(cut.truncated);
  EXPECT_LE(cut.text.size(), 1000u);
}

TEST(Engine, StructuredSearchesAreOwnedTrees) {
  const Database &db = bundled();
  // Sense 1 with recursion on: one word form holding one sense, whose targets nest up to the root.
  const auto result = db.search("dog", Pos::noun, HYPERNYMPTR, 1, true);
  ASSERT_EQ(result.size(), 1u);
  ASSERT_EQ(result[0].senses.size(), 1u);
  // Follow the chain to its top: every node has one more general node
  // until a root, which has none.
  const quorvex::SearchNode *node = &result[0].senses[0];
  int depth = 0;
  // Takes the first target at each step; the cap of 40 ends the walk if the data ever held a
  // cycle.
  while (!node->targets.empty() && depth < 40) {
    node = &node->targets[0];
    ++depth;
  }
  // A search without recursion would stop at depth 1, so a depth above 2 shows that the levels
  // were followed.
  EXPECT_GT(depth, 2);
  // The last node must be a real root, not a place where the tree was cut or the cap was reached.
  EXPECT_TRUE(db.hypernyms(node->synset.id).empty());
  EXPECT_THROW(db.search("dog", Pos::noun, 25), std::invalid_argument);
  EXPECT_THROW(db.search_text("dog", Pos::noun, 30), std::invalid_argument);
  // The cast accepts any number, so the range check falls to the engine; 0 and 5 lie just outside
  // the four parts of speech.
  EXPECT_THROW(db.senses("dog", static_cast<Pos>(0)), std::invalid_argument);
  EXPECT_THROW(db.senses("dog", static_cast<Pos>(5)), std::invalid_argument);
}

TEST(Engine, SenseKeysBothWays) {
  const Database &db = bundled();
  const auto key = db.sense_key("dog", Pos::noun, 1);
  ASSERT_TRUE(key);
  const auto info = db.sense_of_key(*key);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->lemma, "dog");
  EXPECT_EQ(info->synset.offset, db.index_entry("dog", Pos::noun)->offsets[0]);
  std::string upper = *key;
  for (char &c : upper) c = static_cast<char>(std::toupper(c));
  EXPECT_TRUE(db.sense_of_key(upper));  // keys match case-insensitively
  EXPECT_FALSE(db.sense_key("dog", Pos::noun, 999));
  EXPECT_FALSE(db.sense_of_key("no%such:key"));
  // A synset has a key for each of its words, so the test searches the list for dog's key.
  const auto keys = db.sense_keys(info->synset);
  EXPECT_NE(std::find_if(keys.begin(), keys.end(),
                         [&](const auto &k) { return k.key == *key; }),
            keys.end());
}

TEST(Engine, ScansVisitEveryWordAndSynset) {
  const Database &db = bundled();
  long words = 0;
  bool sorted = true;
  std::string last;
  db.for_each_word(Pos::adv, [&](std::string_view w) {
    // The strict comparison also rejects a repeated word. last is a string, so it keeps its own
    // copy after the callback's view is gone.
    sorted &= last < w;
    last = w;
    ++words;
    return true;
  });
  EXPECT_TRUE(sorted);
  EXPECT_GT(words, 100);
  long synsets = 0;
  db.for_each_synset(Pos::adv,
                     [&](const quorvex::Synset &) { return ++synsets < 10; });
  EXPECT_EQ(synsets, 10);
}

// Builds a database of one noun without pointers. The word is also the record's key, which the
// index line names after "@n:", so the two must agree: dog gives "dog n 1 0 1 0 @n:dog".
qxtest::Db one_noun_db(const std::string &word, const std::string &gloss) {
  qxtest::Db db;
  db.data["noun"] = {{word, "@self 03 n 01 " + word + " 0 000 | " + gloss}};
  db.index["noun"] = {word + " n 1 0 1 0 @n:" + word};
  return db;
}

TEST(Engine, TwoDatabasesAnswerEachForItself) {
  qxtest::TempDir a, b;
  qxtest::write_db(a.path(), one_noun_db("dog", "a pet that barks"));
  qxtest::write_db(b.path(), one_noun_db("cat", "a pet that purrs"));
  const Database da = Database::open(a.path());
  const Database db = Database::open(b.path());
  EXPECT_EQ(da.senses("dog", Pos::noun).at(0).gloss, "a pet that barks");
  EXPECT_TRUE(da.senses("cat", Pos::noun).empty());
  EXPECT_EQ(db.senses("cat", Pos::noun).at(0).gloss, "a pet that purrs");
  EXPECT_TRUE(db.senses("dog", Pos::noun).empty());
  EXPECT_FALSE(bundled().senses("dog", Pos::noun).empty());
}

TEST(Engine, SearchesLeaveTheHostsGlobalsAlone) {
  // Arbitrary marks: a search that wrote to either global would replace them.
  sense = 42;
  prflag = 7;
  bundled().search_text("dog", Pos::noun, HYPERNYMPTR);
  bundled().search("dog", Pos::noun, HYPERNYMPTR);
  EXPECT_EQ(sense, 42);
  EXPECT_EQ(prflag, 7);
  // Other tests in the process share these globals, so they go back to 0; the EXPECT checks above
  // do not return early, so this line is reached even when they fail.
  sense = prflag = 0;
}

// A part-of-speech letter no file has ends the process in the global
// interface; in the engine it is an error of the call.
TEST(Engine, FatalDataIsAnError) {
  qxtest::TempDir dir;
  qxtest::Db bad;
  bad.data["noun"] = {
      {"dog", "@self 03 n 01 dog 0 001 @ @self x 0000 | a pet"}};
  bad.index["noun"] = {"dog n 1 1 @ 1 0 @n:dog"};
  qxtest::write_db(dir.path(), bad);
  // Opening succeeds although the record is bad; the error comes when senses reads the pointer
  // with the letter x.
  const Database db = Database::open(dir.path());
  qxtest::MessageCapture capture;  // the global interface's hook
  try {
    db.senses("dog", Pos::noun);
    ADD_FAILURE() << "no error";
  } catch (const DatabaseError &e) {
    // The library's own message is in the error, not given to the hook.
    EXPECT_NE(std::string(e.what()).find("unknown part of speech"),
              std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(capture.messages.empty());
  EXPECT_TRUE(db.index_entry("dog", Pos::noun));  // the database stays usable
}

// One lookup pass of the thread test: lookups and searches mixed.
std::vector<std::string> lookup_pass(const Database &db) {
  std::vector<std::string> out;
  const char *words[] = {"dogs",    "ran",       "good",   "banks", "trees",
                         "quickly", "ice cream", "better", "house", "running"};
  for (const char *w : words) {
    for (int pos = NOUN; pos <= ADV; ++pos) {
      const Pos p = static_cast<Pos>(pos);
      // A word may have no senses as a given part of speech and then adds nothing here, while the
      // two searches below add one entry each even when their text is empty.
      for (const auto &s : db.senses(w, p)) out.push_back(s.gloss);
      out.push_back(db.search_text(w, p, OVERVIEWSEARCH).text);
      out.push_back(db.search_text(w, p, -HYPERNYMPTR).text);
      for (const auto &b : db.base_forms(w, p)) out.push_back(b);
    }
  }
  return out;
}

TEST(Engine, ThreadsShareOneDatabase) {
  const Database db = Database::open(kDict);
  // The reference answers come from a single thread before the others start.
  const std::vector<std::string> expected = lookup_pass(db);
  // The searches alone give 10 * 4 * 2 = 80 entries, so passing 100 requires glosses or base forms
  // as well.
  ASSERT_GT(expected.size(), 100u);
  // Sized before the threads start, so each writes to its own element without a lock and the outer
  // vector does not move.
  std::vector<std::vector<std::string>> got(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      // t is captured by value because the loop goes on changing it. Each round replaces the one
      // before, so the third is compared.
      for (int round = 0; round < 3; ++round) got[t] = lookup_pass(db);
    });
  // All threads must finish before got is read, and destroying a thread that is still joinable
  // would end the process.
  for (auto &th : threads) th.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(got[t], expected) << "thread " << t;
}

}  // namespace
