// Hostile databases: truncated and malformed files, counts and offsets that
// lie, pointer cycles, entries beyond the fixed tables, NUL bytes, CRLF line
// ends, unsorted and wrongly typed auxiliary files. Every search type runs
// over each; the library must give a defined result (and its message where
// it reports one), end in bounded time and never read or write past a
// buffer (the sanitizer build checks the latter).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"
#include "owned.h"
#include "qx.h"
#include "records.h"

namespace {

using Lines = std::vector<std::string>;

using qxtest::free_web;

// Records of a web, targets included, over every variant.
long count_web(const Synset *s) {
  long n = 0;
  for (; s; s = s->nextsyn ? s->nextsyn : s->nextvariant)
    n += 1 + count_web(s->targets);
  return n;
}

std::string text_search(const std::string &word, int pos, int type,
                        int sense = 0) {
  std::string w = word;
  const char *out = findtheinfo(w.data(), pos, type, sense);
  EXPECT_NE(out, nullptr);
  std::string text = out ? out : "";
  EXPECT_LT(text.size(), static_cast<std::size_t>(QX_SEARCHBUF));
  EXPECT_EQ(text.find('_'), std::string::npos);
  return text;
}

long structured_search(const std::string &word, int pos, int type) {
  std::string w = word;
  Synset *web = findtheinfo_ds(w.data(), pos, type, 0);
  long n = count_web(web);
  free_web(web);
  return n;
}

// Every entry of the library a host reaches with a word: all text and
// structured search types, both signs, and the morphology.
void every_search(const std::string &word, int pos) {
  for (int type = 1; type <= MAXSEARCH; ++type) {
    for (int sign : {1, -1}) {
      SCOPED_TRACE("search type " + std::to_string(sign * type));
      text_search(word, pos, sign * type);
      text_search(word, pos, sign * type, 2);
      structured_search(word, pos, sign * type);
    }
  }
  std::string w = word;
  is_defined(w.data(), pos);
  morphword(word.c_str(), pos);
  for (char *b = morphstr(word.c_str(), pos); b; b = morphstr(nullptr, pos)) {
  }
  w = word;
  if (IndexEntry *idx = GetValidIndexPointer(w.data(), pos)) {
    for (int s = 1; s <= idx->numsenses; ++s) std::free(QXSnsToStr(idx, s));
    free_index(idx);
  }
}

// A directory written from db, opened, with messages captured.
class HostileDb : public ::testing::Test {
 protected:
  qxtest::Offsets open(const qxtest::Db &db) {
    offsets_ = qxtest::write_db(dir_.path(), db);
    EXPECT_EQ(qxtest::open_db(dir_.path()), 0);
    return offsets_;
  }
  // Replaces one file of the open database and reopens it.
  void rewrite(const std::string &name, const std::string &text) {
    qxtest::write_file(dir_.path(), name, text);
    EXPECT_EQ(qxtest::open_db(dir_.path()), 0);
  }
  std::string file(const std::string &name) const {
    return qxtest::read_file(dir_.file(name));
  }
  bool has_message(const std::string &part) const {
    for (const std::string &m : capture_.messages)
      if (m.find(part) != std::string::npos) return true;
    return false;
  }

  qxtest::TempDir dir_;
  qxtest::Offsets offsets_;
  qxtest::MessageCapture capture_;
};

// A small sound database that the cases below damage.
qxtest::Db small_db() {
  qxtest::Db db;
  db.data["noun"] = {
      {"entity", "@self 03 n 01 entity 0 001 ~ @dog n 0000 | that which is"},
      {"dog",
       "@self 05 n 02 dog 0 domestic_dog 0 003 @ @entity n 0000 %p @tail n "
       "0000 ^ @tail n 0000 | a tame canine"},
      {"tail", "@self 08 n 01 tail 0 001 #p @dog n 0000 | the hind part"},
  };
  db.index["noun"] = {"dog n 1 3 @ %p ^ 1 1 @n:dog",
                      "entity n 1 1 ~ 1 0 @n:entity",
                      "tail n 1 1 #p 1 0 @n:tail"};
  db.data["verb"] = {
      {"run", "@self 38 v 01 run 0 001 $ @self v 0000 02 + 02 00 + 08 01 | go"},
  };
  db.index["verb"] = {"run v 1 1 $ 1 1 @v:run"};
  db.data["adj"] = {
      {"big",
       "@self 00 a 01 big(a) 0 002 ! @small a 0101 & @huge a 0000 | "
       "large"},
      {"huge", "@self 00 s 01 huge 0 001 & @big a 0000 | very big"},
      {"small", "@self 00 a 01 small 0 001 ! @big a 0101 | not big"},
  };
  db.index["adj"] = {"big a 1 2 ! & 1 1 @a:big", "huge a 1 1 & 1 0 @a:huge",
                     "small a 1 1 ! 1 1 @a:small"};
  db.data["adv"] = {{"fast", "@self 02 r 01 fast 0 000 | quickly"}};
  db.index["adv"] = {"fast r 1 0 1 0 @r:fast"};
  db.exc["noun"] = {"dogs dog"};
  db.exc["verb"] = {"ran run"};
  db.sense = {"dog%1:05:00:: @n:dog 1 0", "run%2:38:00:: @v:run 1 0"};
  db.sentidx = {"run%2:38:00:: 1,2"};
  db.sents = {"1 They %s fast", "2 It %s"};
  return db;
}

void every_word() {
  for (const char *w : {"dog", "entity", "tail"}) every_search(w, NOUN);
  every_search("run", VERB);
  for (const char *w : {"big", "huge", "small"}) every_search(w, ADJ);
  every_search("fast", ADV);
}

TEST_F(HostileDb, SoundFixtureAnswersEverySearch) {
  open(small_db());
  every_word();
  EXPECT_NE(text_search("dog", NOUN, HYPERNYMPTR).find("entity"),
            std::string::npos);
}

// Every file of the database cut short at several points, down to nothing.
// The gloss of a word's first sense read through its index entry; empty
// when either line is missing or unusable.
std::string first_gloss(const char *word, int pos) {
  qx::IndexPtr idx(index_lookup(word, pos));
  if (!idx || idx->numsenses < 1) return "";
  qxtest::SynsetPtr s(read_synset(pos, idx->offset[0], word));
  return s && s->defn ? s->defn : "";
}

// Words of small_db() with the files that hold them and their glosses.
struct Word {
  const char *word;
  int pos;
  const char *part;
  const char *gloss;
};
constexpr Word kWords[] = {{"dog", NOUN, "noun", "(a tame canine)"},
                           {"tail", NOUN, "noun", "(the hind part)"},
                           {"run", VERB, "verb", "(go)"},
                           {"small", ADJ, "adj", "(not big)"},
                           {"fast", ADV, "adv", "(quickly)"}};

// Whether the damaged file is the word's index or data file.
bool holds(const std::string &file_name, const Word &w) {
  return file_name == std::string(w.part) + ".dat" ||
         file_name == std::string(w.part) + ".idx";
}

// A word's gloss after its file was damaged: the whole gloss, none, or the
// gloss cut short and closed (never text of another line).
void expect_gloss_within(const Word &w) {
  const std::string g = first_gloss(w.word, w.pos);
  if (g.empty() || g == w.gloss) return;
  ASSERT_GE(g.size(), 2u) << w.word;
  EXPECT_EQ(g.front(), '(') << g;
  EXPECT_EQ(g.back(), ')') << g;
  EXPECT_EQ(std::string(w.gloss).rfind(g.substr(0, g.size() - 1), 0), 0u)
      << w.word << ": " << g;
}

// A cut file loses what lies beyond the cut and nothing else: words whose
// files are whole keep their glosses, a file that lost only its last
// newline still answers, and an emptied file answers nothing.
TEST_F(HostileDb, TruncatedFilesLoseOnlyWhatWasCut) {
  const qxtest::Db db = small_db();
  open(db);
  for (const char *name :
       {"noun.dat", "noun.idx", "verb.dat", "verb.idx", "adj.dat", "adj.idx",
        "noun.exc", "sense.idx", "sentidx.vrb", "sents.vrb"}) {
    const std::string whole = file(name);
    for (std::size_t cut : {whole.size() - 1, whole.size() / 2,
                            whole.size() / 3, std::size_t{1}, std::size_t{0}}) {
      SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(cut));
      rewrite(name, whole.substr(0, cut));
      every_word();
      for (const Word &w : kWords) {
        SCOPED_TRACE(w.word);
        const bool cut_own = holds(name, w);
        if (!cut_own || cut == whole.size() - 1)
          EXPECT_EQ(first_gloss(w.word, w.pos), w.gloss);
        else if (cut <= 1)
          EXPECT_EQ(first_gloss(w.word, w.pos), "");
        else
          expect_gloss_within(w);
      }
      if (std::string(name) == "noun.exc" && cut == whole.size() - 1) {
        EXPECT_STREQ(morphword("dogs", NOUN), "dog");
      }
    }
    rewrite(name, whole);
  }
}

TEST_F(HostileDb, LastLineWithoutNewlineIsStillRead) {
  open(small_db());
  std::string idx = file("noun.idx");
  std::string dat = file("noun.dat");
  rewrite("noun.idx", idx.substr(0, idx.size() - 1));  // "tail" is last
  rewrite("noun.dat", dat.substr(0, dat.size() - 1));  // so is its synset
  std::string tail = "tail";
  Synset *s = findtheinfo_ds(tail.data(), NOUN, HOLONYMPTR, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->defn, "(the hind part)");
  free_web(s);
  every_word();
}

// Counts that announce more than the line holds, or that do not fit an
// int, or are negative: the line is malformed and gives no record.
TEST_F(HostileDb, LyingCountsGiveNoRecord) {
  qxtest::Db db = small_db();
  db.index["noun"] = {
      "dog n 1 3 @ %p ^ 99999999999999999999 1 @n:dog",
      "entity n 1 1 ~ -1 0 @n:entity",
      "tail n 1 2147483647 #p 1 0 @n:tail",
      "huge n 1 0 4000000000 0 @n:tail",
      "neg n -5 0 1 0 @n:tail",
      "many n 1 0 3 0 @n:tail",  // three senses announced, one given
  };
  db.data["noun"].push_back(
      {"w", "@self 05 n ffffffff dog 0 000 | huge word count"});
  db.data["noun"].push_back(
      {"p", "@self 05 n 01 dog 0 -3 @ @entity n 0000 | negative pointers"});
  db.data["noun"].push_back(
      {"q", "@self 05 n 01 dog 0 99999 @ @entity n 0000 | many pointers"});
  db.data["verb"].push_back(
      {"f", "@self 38 v 01 go 0 000 7fffffff + 02 00 | many frames"});
  db.data["verb"].push_back(
      {"g", "@self 38 v 01 go 0 000 01 + 99 00 | frame beyond the table"});
  db.index["noun"].push_back("odd n 3 0 3 0 @n:w @n:p @n:q");
  db.index["verb"].push_back("go v 2 0 2 0 @v:f @v:g");
  open(db);
  for (const char *w : {"dog", "entity", "tail", "huge", "neg", "many"}) {
    std::string word = w;
    EXPECT_EQ(index_lookup(w, NOUN), nullptr) << w;
    every_search(w, NOUN);
  }
  for (const char *label : {"n:w", "n:p", "n:q"})
    EXPECT_EQ(read_synset(NOUN, offsets_[label], ""), nullptr) << label;
  for (const char *label : {"v:f", "v:g"})
    EXPECT_EQ(read_synset(VERB, offsets_[label], ""), nullptr) << label;
  every_search("odd", NOUN);
  every_search("go", VERB);
}

// A sorted file whose first line is empty: the probe at position 1 reads
// the first line, and every other probe reads a line beginning at or after
// position 2, so the line at position 1 must be read by that first probe.
TEST_F(HostileDb, FileStartingWithAnEmptyLineIsStillSearched) {
  open(small_db());
  rewrite("noun.idx", "\n" + file("noun.idx"));
  rewrite("noun.exc", "\ndogs dog\n");
  for (const char *w : {"dog", "entity", "tail"}) {
    IndexEntry *idx = index_lookup(w, NOUN);
    ASSERT_NE(idx, nullptr) << w;
    free_index(idx);
  }
  EXPECT_STREQ(morphword("dogs", NOUN), "dog");
  FILE *fp = std::fopen(dir_.file("noun.exc").c_str(), "r+");
  ASSERT_NE(fp, nullptr);
  EXPECT_NE(insert_line("zebras zebra\n", "zebras", fp), nullptr);
  std::fclose(fp);
  EXPECT_EQ(file("noun.exc"), "\ndogs dog\nzebras zebra\n");
  every_word();
}

// Index offsets and pointer targets past the end of the data file or into
// the middle of a line: the reader reports the position and gives null.
TEST_F(HostileDb, OffsetsOutsideLinesAreReportedAndSkipped) {
  qxtest::Db db = small_db();
  db.data["noun"].push_back(
      {"stray",
       "@self 05 n 01 stray 0 003 @ 00999999 n 0000 @ 00000005 n 0000 @ "
       "@entity n 0000 | points at nothing"});
  db.index["noun"].push_back("stray n 1 1 @ 1 0 @n:stray");
  db.index["noun"].push_back("far n 1 0 3 0 99999999 00000003 @n:dog");
  db.index["noun"].push_back("huge n 1 0 1 0 9223372036854775807");
  open(db);
  EXPECT_EQ(read_synset(NOUN, 3, ""), nullptr);
  EXPECT_TRUE(has_message("Quorvex library error: no synset at location 3\n"));
  EXPECT_EQ(read_synset(NOUN, 99999999, ""), nullptr);
  EXPECT_EQ(read_synset(NOUN, -1, ""), nullptr);

  std::string stray = "stray";
  Synset *s = findtheinfo_ds(stray.data(), NOUN, HYPERNYMPTR, 0);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->targets, nullptr);  // only the readable hypernym is kept
  EXPECT_STREQ(s->targets->words[0], "entity");
  EXPECT_EQ(s->targets->nextsyn, nullptr);
  free_web(s);

  std::string far = "far";
  s = findtheinfo_ds(far.data(), NOUN, HYPERNYMPTR, 0);
  ASSERT_NE(s, nullptr);  // the third sense is sound
  EXPECT_STREQ(s->words[0], "dog");
  EXPECT_EQ(s->nextsyn, nullptr);
  free_web(s);
  every_search("stray", NOUN);
  every_search("far", NOUN);
  every_search("huge", NOUN);
}

// Synsets that are their own hypernym, two-synset cycles and cycles with
// several pointers per synset: recursive searches stop at the depth limit
// with the cycle message, in bounded time, whatever the branching.
TEST_F(HostileDb, PointerCyclesEndAtTheDepthLimit) {
  qxtest::Db db;
  db.data["noun"] = {
      {"self", "@self 03 n 01 self 0 002 @ @self n 0000 ~ @self n 0000 | me"},
      {"a", "@self 03 n 01 loopa 0 002 @ @b n 0000 %p @b n 0000 | a"},
      {"b", "@self 03 n 01 loopb 0 002 @ @a n 0000 %p @a n 0000 | b"},
      {"fan",
       "@self 03 n 01 fan 0 006 @ @self n 0000 @ @self n 0000 @ @self n 0000 "
       "%p @self n 0000 %p @self n 0000 %p @self n 0000 | branching cycle"},
      {"x3",
       "@self 03 n 01 x3 0 003 @ @self n 0000 @ @self n 0000 @ @self n "
       "0000 | hypernyms without parts"},
      {"leaf", "@self 03 n 01 leaf 0 000 | a part"},
      {"inh", "@self 03 n 01 inh 0 002 %p @leaf n 0000 @ @x3 n 0000 | whole"},
  };
  db.index["noun"] = {"self n 1 2 @ ~ 1 0 @n:self", "loopa n 1 2 @ %p 1 0 @n:a",
                      "fan n 1 2 @ %p 1 0 @n:fan", "inh n 1 2 @ %p 1 0 @n:inh"};
  db.data["verb"] = {
      {"v",
       "@self 38 v 01 spin 0 003 $ @self v 0000 $ @self v 0000 $ @self v "
       "0000 00 | turn"}};
  db.index["verb"] = {"spin v 1 1 $ 1 0 @v:v"};
  db.cousin_tops = {"@n:self @n:fan"};
  open(db);

  EXPECT_EQ(structured_search("self", NOUN, -HYPERNYMPTR), 1 + 21);
  EXPECT_TRUE(has_message("Quorvex library error: Error Cycle detected\n"));
  EXPECT_EQ(structured_search("loopa", NOUN, -HYPERNYMPTR), 1 + 21);
  for (const char *w : {"self", "loopa"}) every_search(w, NOUN);
  every_search("spin", VERB);

  // Branching cycles: the structured web, the inherited parts (whose
  // hypernym lines are cut back, so the full buffer does not end them) and
  // the cousin rule's hypernym trace would each grow by 3 per level.
  capture_.messages.clear();
  EXPECT_LT(structured_search("fan", NOUN, -HYPERNYMPTR), 1L << 17);
  EXPECT_TRUE(has_message("Quorvex library error: Trace too large, cut at\n"));
  const std::string parts = text_search("inh", NOUN, HMERONYMSEARCH);
  EXPECT_NE(parts.find("HAS PART: leaf"), std::string::npos);
  EXPECT_NE(text_search("fan", NOUN, RELATIVESSEARCH).find("fan"),
            std::string::npos);
  for (int type : {-HYPERNYMPTR, -PARTMEROPTR, +HMERONYMSEARCH, +COORDSEARCH,
                   -COORDSEARCH, +HHOLONYMSEARCH, -HOLONYMPTR})
    text_search("fan", NOUN, type);
}

// 300 and more senses, hypernyms and words: past the fixed tables (75
// senses per group and duplicate list, 300 set elements and table words,
// 300 top nodes) the searches go on without writing past them.
TEST_F(HostileDb, EntriesBeyondTheFixedTables) {
  constexpr int kMany = 320;
  qxtest::Db db;
  auto &noun = db.data["noun"];
  std::string hypers, words;
  for (int i = 0; i < kMany; ++i) {
    const std::string n = std::to_string(i);
    noun.push_back({"h" + n, "@self 03 n 01 top" + n + " 0 000 | top " + n});
    hypers += " @ @h" + n + " n 0000";
    words += " w" + n + " 0";
  }
  char wide_words[16];
  std::snprintf(wide_words, sizeof wide_words, "%x", kMany);
  // Two wide senses share their words (twins) and hypernyms (sisters).
  for (const char *label : {"wide1", "wide2"})
    noun.push_back({label, "@self 05 n " + std::string(wide_words) + words +
                               " " + std::to_string(kMany) + hypers +
                               " | one of two wide senses"});
  std::string senses = " @n:wide1 @n:wide2";
  for (int i = 0; i < kMany; ++i) {
    const std::string n = std::to_string(i);
    noun.push_back({"s" + n, "@self 05 n 01 many 0 001 @ @h" + n +
                                 " n 0000 | sense " + n});
    senses += " @n:s" + n;
    db.cousin_tops.push_back("@n:h" + n + " @n:h" +
                             std::to_string((i + 1) % kMany));
  }
  const std::string count = std::to_string(kMany + 2);
  db.index["noun"] = {"many n " + count + " 1 @ " + count + " 10" + senses,
                      "w0 n 2 1 @ 2 2 @n:wide1 @n:wide2"};
  for (int i = 0; i < kMany; ++i)
    db.index["noun"].push_back("top" + std::to_string(i) + " n 1 0 1 0 @n:h" +
                               std::to_string(i));
  open(db);

  EXPECT_EQ(structured_search("many", NOUN, HYPERNYMPTR),
            (kMany + 2) + 2 * kMany + kMany);
  const std::string overview = text_search("many", NOUN, OVERVIEWSEARCH);
  EXPECT_NE(overview.find(std::to_string(kMany + 2) + ". many"),
            std::string::npos);
  const std::string groups = text_search("w0", NOUN, RELATIVESSEARCH);
  EXPECT_NE(groups.find("Sense 2"), std::string::npos);
  every_search("many", NOUN);
  every_search("w0", NOUN);
  every_search("top0", NOUN);
}

// NUL bytes inside index, data, exception and sense-index lines.
TEST_F(HostileDb, NulBytesEndTheLineText) {
  open(small_db());
  for (const char *name :
       {"noun.idx", "noun.dat", "noun.exc", "sense.idx", "verb.dat",
        "sentidx.vrb", "sents.vrb", "cousin.tps", "adj.dat"}) {
    const std::string whole = file(name);
    for (std::size_t at : {std::size_t{0}, whole.size() / 4, whole.size() / 2,
                           whole.size() - 2}) {
      if (at >= whole.size()) continue;
      std::string damaged = whole;
      damaged[at] = '\0';
      SCOPED_TRACE(std::string(name) + " NUL at " + std::to_string(at));
      rewrite(name, damaged);
      every_word();
      for (const Word &w : kWords) {
        SCOPED_TRACE(w.word);
        if (holds(name, w))
          expect_gloss_within(w);
        else
          EXPECT_EQ(first_gloss(w.word, w.pos), w.gloss);
      }
    }
    rewrite(name, whole);
  }
  // A NUL inside a gloss cuts the gloss there; the next line is whole.
  std::string dat = file("noun.dat");
  dat[dat.find("tame canine") + 4] = '\0';
  rewrite("noun.dat", dat);
  EXPECT_EQ(first_gloss("dog", NOUN), "(a tame)");
  EXPECT_EQ(first_gloss("tail", NOUN), "(the hind part)");
}

// CRLF line ends: the carriage return is part of the last token, so an
// index line's last offset no longer reads as a number.
TEST_F(HostileDb, CrlfLineEndsGiveDefinedResults) {
  open(small_db());
  for (const char *name : {"noun.idx", "noun.dat", "noun.exc", "verb.dat",
                           "sense.idx", "sentidx.vrb", "cousin.tps"}) {
    std::string text = file(name), crlf;
    for (char c : text)
      crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    rewrite(name, crlf);
  }
  EXPECT_EQ(index_lookup("dog", NOUN), nullptr);
  every_word();
}

// An exception file out of order: bisection may miss lines, but every
// lookup ends with a defined answer.
TEST_F(HostileDb, UnsortedExceptionFileEndsEveryLookup) {
  qxtest::Db db = small_db();
  open(db);
  rewrite("noun.exc", "zebras zebra\ndogs dog\naardvarks aardvark\n\n \n");
  rewrite("verb.exc", "ran run\nabc\n   \nran  \n");
  for (const char *w : {"dogs", "zebras", "aardvarks", "x", ""}) {
    morphword(w, NOUN);
    for (char *b = morphstr(w, NOUN); b; b = morphstr(nullptr, NOUN)) {
    }
  }
  EXPECT_EQ(exc_lookup("abc", VERB), nullptr);
  // A search of an unsorted file may miss a line, but what it finds is the
  // line's own base form; the rules still reduce a regular plural.
  const std::pair<const char *, const char *> exc[] = {
      {"zebras", "zebra"}, {"dogs", "dog"}, {"aardvarks", "aardvark"}};
  for (const auto &[form, base] : exc) {
    std::string w = form;
    if (const char *b = exc_lookup(w.data(), NOUN)) {
      EXPECT_STREQ(b, base);
    }
  }
  EXPECT_STREQ(morphword("dogs", NOUN), "dog");
  std::string ran = "ran";
  EXPECT_EQ(exc_lookup(ran.data(), VERB),
            nullptr);  // "ran run" is out of order
  every_word();
}

// The tops table is built once per process, so each tops file is read in a
// fresh child process ("threadsafe" death tests re-run the test binary).
// Offset 0 names the first synset of the file, whose key equals that of
// every free slot of the table.
TEST_F(HostileDb, CousinTopsFileWithWordsEndsTheReading) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  open(small_db());
  const Lines files = {
      "dog cat\n",
      "00000000 00000000\nthe end\n12 13\n",
      "0 5\n5 0\n0 0\n",
      "1 2 3\n",
      "99999999999999999999999 1\n",
      "-5 -6\n",
      std::string(5000, '7') + " 1\n",
  };
  for (const std::string &tops : files) {
    rewrite("cousin.tps", tops);
    EXPECT_EXIT(
        {
          for (int t : {RELATIVESSEARCH, VERBGROUPPTR})
            text_search("dog", NOUN, t);
          std::exit(read_cousintops() == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << tops.substr(0, 40);
  }
}

// A pointer or synset type letter outside n, v, a, s, r ends the process
// with the library's message: the one exit the library has.
TEST_F(HostileDb, UnknownPartOfSpeechLetterEndsTheProcess) {
  qxtest::Db db = small_db();
  db.data["noun"].push_back(
      {"badptr", "@self 05 n 01 badptr 0 001 @ @entity x 0000 | bad"});
  db.data["noun"].push_back({"badtype", "@self 05 q 01 badtype 0 000 | bad"});
  db.index["noun"].push_back("badptr n 1 1 @ 1 0 @n:badptr");
  db.index["noun"].push_back("badtype n 1 0 1 0 @n:badtype");
  db.index["noun"].push_back("badidx x 1 0 1 0 @n:dog");
  open(db);
  display_message = [](char *msg) {
    std::fputs(msg, stderr);
    return 0;
  };
  EXPECT_EXIT(text_search("badptr", NOUN, SYNONYMSEARCH),
              testing::ExitedWithCode(255),
              "Quorvex library error: unknown part of speech x\n");
  EXPECT_EXIT(structured_search("badtype", NOUN, HYPERNYMPTR),
              testing::ExitedWithCode(255),
              "Quorvex library error: Unknown synset type q\n");
  EXPECT_EXIT(text_search("badidx", NOUN, FREQSEARCH),
              testing::ExitedWithCode(255),
              "Quorvex library error: unknown part of speech x\n");
}

}  // namespace
