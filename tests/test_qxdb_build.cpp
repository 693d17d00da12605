// qxdb build: exact bytes of a small hand-verified database (offsets,
// reverse pointers, lexicographer ids, sense order, sense keys of heads and
// satellites, sorted exception and example files), release 1.5, determinism,
// replacement of an old database and refusal of any other directory, and one
// case per source error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixture.h"
#include "qxdb/qxdb_run.h"

namespace {

using qxdbtest::run_qxdb;

const std::string kNotice =
    "  1 A file of the Quorvex lexical database of English, compiled by qxdb\n"
    "  2 from a lexicon source. Do not edit it by hand: edit the source and\n"
    "  3 compile it again. Its line format is described in\n"
    "  4 docs/database-format.md.\n";

class BuildSmall : public ::testing::Test {
 protected:
  void SetUp() override {
    qxdbtest::Run r = run_qxdb(
        {"build", qxdbtest::source_dir("small"), "-o", tmp.file("dict")});
    ASSERT_EQ(r.status, 0) << r.err;
    files = qxdbtest::read_dir(tmp.file("dict"));
  }
  qxtest::TempDir tmp;
  std::map<std::string, std::string> files;
};

TEST_F(BuildSmall, WritesExactlyTheDatabaseFiles) {
  std::vector<std::string> names;
  for (const auto &f : files) names.push_back(f.first);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "adj.dat", "adj.exc", "adj.idx", "adv.dat", "adv.exc",
                       "adv.idx", "cousin.exc", "cousin.tps", "noun.dat",
                       "noun.exc", "noun.idx", "sense.idx", "sentidx.vrb",
                       "sents.vrb", "verb.dat", "verb.exc", "verb.idx"}));
  // Nothing is left behind beside the target.
  int entries = 0;
  for (const auto &e : std::filesystem::directory_iterator(tmp.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST_F(BuildSmall, NounDataHasOffsetsReversePointersAndLexids) {
  EXPECT_EQ(files["noun.dat"],
            kNotice +
                "00000226 03 n 01 entity 0 002 ~ 00000314 n 0000 ~ 00000436 n "
                "0000 | that which exists  \n"
                "00000314 03 n 02 animal 0 beast 0 003 @ 00000226 n 0000 ~ "
                "00000524 n 0000 ~ 00000616 n 0000 | a living thing that "
                "moves  \n"
                "00000436 03 n 01 cold 0 002 @ 00000226 n 0000 = 00000226 a "
                "0000 | the absence of heat  \n"
                "00000524 05 n 02 dog 0 Canis_familiaris 0 001 @ 00000314 n "
                "0000 | a tame wolf-like animal  \n"
                "00000616 05 n 01 dog 1 002 @ 00000314 n 0000 #m 00000703 n "
                "0000 | a worthless person  \n"
                "00000703 05 n 01 pack 0 001 %m 00000616 n 0000 | a group of "
                "hunting animals  \n");
}

TEST_F(BuildSmall, IndexOrdersSensesByCountAndListsPointerTypes) {
  EXPECT_EQ(files["noun.idx"], kNotice +
                                   "animal n 1 2 @ ~ 1 1 00000314  \n"
                                   "beast n 1 2 @ ~ 1 0 00000314  \n"
                                   "canis_familiaris n 1 1 @ 1 0 00000524  \n"
                                   "cold n 1 2 @ = 1 1 00000436  \n"
                                   "dog n 2 2 @ #m 2 2 00000616 00000524  \n"
                                   "entity n 1 1 ~ 1 1 00000226  \n"
                                   "pack n 1 1 %m 1 0 00000703  \n");
  // Word-level pointers count only for their own word: "tepid" and "warm"
  // share the satellite, and only "hot" has the antonym.
  EXPECT_EQ(files["adj.idx"], kNotice +
                                  "cold a 1 1 ! 1 0 00000337  \n"
                                  "hot a 1 3 ! & = 1 1 00000226  \n"
                                  "tepid a 1 1 & 1 0 00000412  \n"
                                  "warm a 1 1 & 1 1 00000412  \n");
}

TEST_F(BuildSmall, AdjectivesAdverbsAndVerbs) {
  EXPECT_EQ(files["adj.dat"],
            kNotice +
                "00000226 00 a 01 hot 0 003 ! 00000337 a 0101 & 00000412 s "
                "0000 = 00000436 n 0000 | having a high temperature  \n"
                "00000337 00 a 01 cold 0 001 ! 00000226 a 0101 | having a low "
                "temperature  \n"
                "00000412 00 s 02 warm(p) 0 tepid 0 001 & 00000226 a 0000 | "
                "somewhat hot  \n");
  EXPECT_EQ(files["adv.dat"], kNotice +
                                  "00000226 02 r 01 hotly 0 001 \\ 00000226 "
                                  "a 0101 | in a hot way  \n");
  EXPECT_EQ(files["verb.dat"],
            kNotice +
                "00000226 38 v 02 run 0 sprint 0 000 03 + 02 00 + 22 00 + 08 "
                "02 | move fast on foot  \n"
                "00000311 38 v 01 walk 0 001 * 00000226 v 0000 00 | move on "
                "foot at an easy pace  \n");
}

TEST_F(BuildSmall, SenseKeysOfHeadsAndSatellites) {
  EXPECT_EQ(files["sense.idx"],
            "animal%1:03:00:: 00000314 1 5\n"
            "beast%1:03:00:: 00000314 1 0\n"
            "canis_familiaris%1:05:00:: 00000524 1 0\n"
            "cold%1:03:00:: 00000436 1 3\n"
            "cold%3:00:00:: 00000337 1 0\n"
            "dog%1:05:00:: 00000524 2 4\n"
            "dog%1:05:01:: 00000616 1 7\n"
            "entity%1:03:00:: 00000226 1 2\n"
            "hot%3:00:00:: 00000226 1 9\n"
            "hotly%4:02:00:: 00000226 1 0\n"
            "pack%1:05:00:: 00000703 1 0\n"
            "run%2:38:00:: 00000226 1 3\n"
            "sprint%2:38:00:: 00000226 1 0\n"
            "tepid%5:00:00:hot:00 00000412 1 0\n"
            "walk%2:38:00:: 00000311 1 0\n"
            "warm%5:00:00:hot:00 00000412 1 1\n");
}

TEST_F(BuildSmall, ExceptionCousinAndExampleFiles) {
  // Hand-written lines, then the derived ones the library needs.
  EXPECT_EQ(files["noun.exc"], "beasties beast\ndogs dog\nentities entity\n");
  EXPECT_EQ(files["verb.exc"], "ran run\nrunning run\n");
  EXPECT_EQ(files["cousin.tps"], "00000314 00000226\n");
  // Written as dog2 dog1; keyed by the smaller offset.
  EXPECT_EQ(files["cousin.exc"], "00000524 00000616\n");
  EXPECT_EQ(files["sents.vrb"],
            "1 The children %s across the yard\n2 They %s to the bus\n");
  EXPECT_EQ(files["sentidx.vrb"], "run%2:38:00:: 1\nsprint%2:38:00:: 2\n");
}

TEST(QxdbBuild, Release15HasNoTaggedCountsNorExamples) {
  qxtest::TempDir tmp;
  qxdbtest::Run r = run_qxdb({"build", qxdbtest::source_dir("small"), "-o",
                              tmp.file("dict"), "--release", "1.5"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto files = qxdbtest::read_dir(tmp.file("dict"));
  EXPECT_EQ(files.count("sents.vrb"), 0u);
  EXPECT_EQ(files.count("sentidx.vrb"), 0u);
  EXPECT_NE(files["noun.idx"].find("dog n 2 2 @ #m 2 00000616 00000524  \n"),
            std::string::npos);
}

TEST(QxdbBuild, SameSourceSameBytesAndOldDatabaseReplaced) {
  qxtest::TempDir tmp;
  std::string dict = tmp.file("dict");
  std::filesystem::create_directories(dict);  // an empty directory is taken
  ASSERT_EQ(
      run_qxdb({"build", qxdbtest::source_dir("small"), "-o", dict}).status, 0);
  auto first = qxdbtest::read_dir(dict);
  ASSERT_EQ(
      run_qxdb({"build", qxdbtest::source_dir("small"), "-o", dict}).status, 0);
  EXPECT_EQ(qxdbtest::read_dir(dict), first);
}

// The output directory is replaced, and its old contents deleted, only when
// it is a database qxdb wrote; a directory overlapping the source is never
// written, whatever the options.
TEST(QxdbBuild, NeverDeletesWhatItDidNotWrite) {
  struct Case {
    const char *what;
    std::string out;  // relative to the temporary directory
    std::vector<std::string> extra;
    int status;
    const char *message;  // after "qxdb: DIR: "
  };
  const char *overlap =
      "the database directory may not be the source directory, lie inside it "
      "or contain it";
  const char *foreign =
      "not a database written by qxdb build; it would be deleted (use --force "
      "to replace it)";
  const std::vector<Case> cases = {
      {"the source itself", "src", {}, 2, overlap},
      {"the source through a detour", "src/../src/", {}, 2, overlap},
      {"the source, forced", "src", {"--force"}, 2, overlap},
      {"a parent of the source", ".", {"--force"}, 2, overlap},
      {"inside the source", "src/dict", {}, 2, overlap},
      {"a directory of other files", "mine", {}, 1, foreign},
      {"database names without the notice", "lookalike", {}, 1, foreign},
      {"a regular file",
       "file",
       {"--force"},
       1,
       "exists and is not a directory"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    qxtest::TempDir tmp;
    qxdbtest::write_source(tmp.file("src"),
                           {{"noun.Tops", "synset x1\nwords: x\ngloss: g\n"},
                            {"notes.txt", "keep me\n"}});
    qxdbtest::write_source(tmp.file("mine"), {{"thesis.tex", "years\n"}});
    qxdbtest::write_source(tmp.file("lookalike"),
                           {{"noun.dat", "my own data\n"}});
    qxtest::write_file(tmp.path(), "file", "a file\n");
    auto before = [&] {
      std::map<std::string, std::map<std::string, std::string>> all;
      for (const char *d : {"src", "mine", "lookalike"})
        all[d] = qxdbtest::read_dir(tmp.file(d));
      all["."]["file"] = qxtest::read_file(tmp.file("file"));
      return all;
    };
    const auto was = before();
    std::vector<std::string> args = {"build", tmp.file("src"), "-o",
                                     tmp.file(c.out)};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    qxdbtest::Run r = run_qxdb(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "qxdb: " + tmp.file(c.out) + ": " + c.message + "\n");
    EXPECT_EQ(before(), was);
    EXPECT_FALSE(std::filesystem::exists(tmp.file("src/dict")));
  }
}

TEST(QxdbBuild, ForceReplacesADirectoryOfOtherFiles) {
  qxtest::TempDir tmp;
  qxdbtest::write_source(tmp.file("mine"), {{"thesis.tex", "years\n"}});
  qxdbtest::Run r = run_qxdb({"build", qxdbtest::source_dir("small"), "-o",
                              tmp.file("mine"), "--force"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto files = qxdbtest::read_dir(tmp.file("mine"));
  EXPECT_EQ(files.count("thesis.tex"), 0u);
  EXPECT_EQ(files.count("noun.dat"), 1u);
}

TEST(QxdbBuild, SenseOrderTiesKeepSourceOrderAndLexidsCountPerFile) {
  qxtest::TempDir tmp;
  qxdbtest::write_source(
      tmp.file("src"), {{"noun.Tops",
                         "synset a1\nwords: bank=2\ngloss: one\n\n"
                         "synset a2\nwords: Bank=2, shore\ngloss: two\n\n"
                         "synset a3\nwords: bank=5\ngloss: three\n"},
                        {"noun.act", "synset b1\nwords: bank\ngloss: four\n"}});
  qxdbtest::Run r =
      run_qxdb({"build", tmp.file("src"), "-o", tmp.file("dict")});
  ASSERT_EQ(r.status, 0) << r.err;
  auto files = qxdbtest::read_dir(tmp.file("dict"));
  // a3 (5) first, then a1 and a2 (2, in file order), then noun.act's b1 (0).
  EXPECT_NE(files["noun.idx"].find(
                "bank n 4 0 4 3 00000306 00000226 00000262 00000344  \n"),
            std::string::npos)
      << files["noun.idx"];
  EXPECT_NE(files["noun.dat"].find("00000262 03 n 02 Bank 1 shore 0 000"),
            std::string::npos);
  EXPECT_NE(files["sense.idx"].find("bank%1:03:02:: 00000306 1 5\n"),
            std::string::npos);
  EXPECT_NE(files["sense.idx"].find("bank%1:04:00:: 00000344 4 0\n"),
            std::string::npos);
}

TEST(QxdbBuild, BareNameMeansTheReferringFilesOwnSynset) {
  qxtest::TempDir tmp;
  const std::string x = "synset x1\nwords: x\ngloss: g\n\n";
  qxdbtest::write_source(
      tmp.file("src"),
      {{"noun.Tops", x},
       {"noun.act", x + "synset y1\nwords: y\ngloss: g\nhypernym: x1\n"}});
  qxdbtest::Run r =
      run_qxdb({"build", tmp.file("src"), "-o", tmp.file("dict")});
  ASSERT_EQ(r.status, 0) << r.err;
  // noun.Tops:x1 is at 226 and noun.act:x1 at 257; y1 points to the latter.
  EXPECT_NE(qxtest::read_file(tmp.file("dict/noun.dat"))
                .find("00000306 04 n 01 y 0 001 @ 00000257 n 0000 | g  \n"),
            std::string::npos);
}

// The closing line of a failed build.
std::string strf_errors(size_t n) {
  return "qxdb: " + std::to_string(n) + (n == 1 ? " error" : " errors") +
         "; nothing written\n";
}

struct BadSource {
  const char *what;
  std::map<std::string, std::string> files;
  const char *message;  // expected after "qxdb: SRC/"
};

TEST(QxdbBuild, EachSourceErrorIsReportedAndNothingWritten) {
  const std::string ok = "synset x1\nwords: x\ngloss: g\n\n";
  const std::vector<BadSource> cases = {
      {"undefined name",
       {{"noun.Tops", ok + "synset y1\nwords: y\ngloss: g\nhypernym: z1\n"}},
       "noun.Tops:8: undefined synset name 'z1'"},
      {"ambiguous name",
       {{"noun.Tops", ok},
        {"noun.act", ok},
        {"noun.animal", "synset y1\nwords: y\ngloss: g\nhypernym: x1\n"}},
       "noun.animal:4: ambiguous synset name 'x1', defined in noun.Tops, "
       "noun.act; write LEXFILE:x1"},
      {"duplicate name",
       {{"noun.Tops", ok + "synset x1\nwords: y\ngloss: g\n"}},
       "noun.Tops:5: duplicate synset name 'x1' (first defined at line 1)"},
      {"unknown relation",
       {{"noun.Tops", ok + "synset y1\nwords: y\ngloss: g\nkin-of: x1\n"}},
       "noun.Tops:8: unknown field 'kin-of'"},
      {"frame number",
       {{"verb.body", "synset v1\nwords: v\ngloss: g\nframes: 36\n"}},
       "verb.body:4: frame number '36' outside 1 to 35"},
      {"wrong part of speech",
       {{"noun.Tops", ok},
        {"verb.body", "synset v1\nwords: v\ngloss: g\nhypernym: x1\n"}},
       "verb.body:4: 'hypernym' from a verb cannot lead to 'x1', a noun synset "
       "of noun.Tops"},
      {"satellite to satellite",
       {{"adj.all",
         "synset h1\nwords: h\ngloss: g\n\nsatellite s1\nwords: s\ngloss: g\n"
         "similar-to: h1\n\nsatellite s2\nwords: t\ngloss: g\nsimilar-to: "
         "s1\n"}},
       "adj.all:13: similar-to of satellite 's2' must lead to a head "
       "adjective, not to satellite 's1'"},
      {"satellite without head",
       {{"adj.all", "satellite s1\nwords: s\ngloss: g\n"}},
       "adj.all:1: satellite 's1' has no similar-to head"},
      {"satellite with two heads",
       {{"adj.all",
         "synset h1\nwords: h\ngloss: g\n\nsynset h2\nwords: i\ngloss: g\n\n"
         "satellite s1\nwords: s\ngloss: g\nsimilar-to: h1, h2\n"}},
       "adj.all:9: satellite 's1' has 2 similar-to heads (a satellite has "
       "exactly one)"},
      {"antonym not word-level",
       {{"adj.all",
         "synset h1\nwords: h\ngloss: g\nantonym: h2\n\nsynset h2\nwords: "
         "i\ngloss: g\n"}},
       "adj.all:4: 'antonym' links words: write WORD -> NAME/WORD"},
      {"word not in synset",
       {{"adj.all",
         "synset h1\nwords: h\ngloss: g\nantonym: h -> h2/j\n\nsynset "
         "h2\nwords: i\ngloss: g\n"}},
       "adj.all:4: word 'j' is not in synset 'h2'"},
      {"long word",
       {{"noun.Tops",
         "synset x1\nwords: " + std::string(256, 'w') + "\ngloss: g\n"}},
       "noun.Tops:2: word 'wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww...' is 256 "
       "bytes long (at most 255)"},
      {"long gloss",
       {{"noun.Tops",
         "synset x1\nwords: x\ngloss: " + std::string(3071, 'g') + "\n"}},
       "noun.Tops:3: gloss is 3071 characters long (at most 3070)"},
      {"duplicate exception",
       {{"verb.exc", "went go\nran run\nwent wend\n"}},
       "verb.exc:3: duplicate exception form 'went' (first at line 1)"},
      {"exception line too long",
       {{"noun.exc", "x " + std::string(254, 'b') + "\n"}},
       "noun.exc:1: exception line is 257 bytes long (at most 255 with its "
       "newline)"},
      {"cousin pair of a verb",
       {{"verb.body", "synset v1\nwords: v\ngloss: g\n"},
        {"cousin.tps", "v1 v1\n"}},
       "cousin.tps:1: a cousin pair cannot lead to 'v1', a verb synset of "
       "verb.body"},
      {"example without verb place",
       {{"verb.body", "synset v1\nwords: v\ngloss: g\nexample: they do it\n"}},
       "verb.body:4: an example needs exactly one %s for the verb and no other "
       "%"},
      {"field outside a block",
       {{"noun.Tops", "words: x\n"}},
       "noun.Tops:1: field outside a synset block"},
      {"duplicate word",
       {{"noun.Tops", "synset x1\nwords: Dog, dog\ngloss: g\n"}},
       "noun.Tops:2: word 'dog' appears twice in synset 'x1'"},
      // Bytes the database readers would cut at or show as garbage.
      {"NUL in a gloss",
       {{"noun.Tops",
         "synset x1\nwords: x\ngloss: a " + std::string(1, '\0') + " b\n"}},
       "noun.Tops:3: control character 0x00 at byte 10 (source text holds "
       "none but tabs)"},
      {"NUL in an exception form",
       {{"verb.exc", "ran run\nwe" + std::string(1, '\0') + "nt go\n"}},
       "verb.exc:2: control character 0x00 at byte 3"},
      {"carriage return inside a line",
       {{"noun.Tops", "synset x1\nwords: x\r, y\ngloss: g\n"}},
       "noun.Tops:2: control character 0x0d at byte 9"},
      {"bytes that are not UTF-8",
       {{"noun.Tops", "synset x1\nwords: caf\xe9\ngloss: g\n"}},
       "noun.Tops:2: byte 0xe9 at byte 11 is not valid UTF-8"},
      {"an overlong UTF-8 form",
       {{"noun.Tops", "synset x1\nwords: x\ngloss: \xc0\xaf\n"}},
       "noun.Tops:3: byte 0xc0 at byte 8 is not valid UTF-8"},
  };
  for (const BadSource &c : cases) {
    SCOPED_TRACE(c.what);
    qxtest::TempDir tmp;
    qxdbtest::write_source(tmp.file("src"), c.files);
    qxdbtest::Run r =
        run_qxdb({"build", tmp.file("src"), "-o", tmp.file("dict")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("qxdb: " + tmp.file("src") + "/" + c.message),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(tmp.file("dict")));
  }
}

// Tabs, CRLF line ends and UTF-8 beyond ASCII are source text like any other.
TEST(QxdbBuild, TabsLineEndsAndUtf8AreAccepted) {
  qxtest::TempDir tmp;
  qxdbtest::write_source(
      tmp.file("src"),
      {{"noun.Tops",
        "synset x1\r\nwords:\tcaf\xc3\xa9, \xe6\x97\xa5\r\ngloss: "
        "a \xf0\x9f\x8d\xb5 drink\r\n"}});
  qxdbtest::Run r =
      run_qxdb({"build", tmp.file("src"), "-o", tmp.file("dict")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(qxtest::read_file(tmp.file("dict/noun.idx")).find("caf\xc3\xa9 n"),
            std::string::npos);
}

TEST(QxdbBuild, AUtf16FileIsNamedAsSuchOnce) {
  const std::string text = "synset x1\nwords: x\ngloss: g\n";
  std::string le = "\xff\xfe", bare;
  for (char c : text) {
    le += std::string{c, '\0'};
    bare += std::string{c, '\0'};
  }
  for (const std::string &utf16 : {le, bare}) {
    qxtest::TempDir tmp;
    qxdbtest::write_source(tmp.file("src"), {{"noun.Tops", utf16}});
    qxdbtest::Run r =
        run_qxdb({"build", tmp.file("src"), "-o", tmp.file("dict")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qxdb: " + tmp.file("src") +
                         "/noun.Tops:1: the file is UTF-16 text; source files "
                         "are UTF-8\nqxdb: 1 error; nothing written\n");
  }
}

// Relations that the recursive searches follow may not go round: each cycle
// is named at the line of the relation that closes it, whichever end wrote
// the relation. Shared ancestors and relations that are symmetric by nature
// are no cycles.
TEST(QxdbBuild, RelationCyclesAreRefusedAtTheLineThatClosesThem) {
  const std::string g = "gloss: g\n";
  std::string fan = "synset x\nwords: x\n" + g;  // 64 hypernyms, each back
  for (int i = 0; i < 64; ++i) fan += "hypernym: h" + std::to_string(i) + "\n";
  for (int i = 0; i < 64; ++i)
    fan += "\nsynset h" + std::to_string(i) + "\nwords: h" + std::to_string(i) +
           "\n" + g + "hypernym: x\n";
  struct Case {
    const char *what;
    std::map<std::string, std::string> files;
    std::vector<std::string> messages;  // every error, after "qxdb: SRC/"
  };
  const std::vector<Case> cases = {
      {"hyponyms round three synsets",
       {{"noun.Tops", "synset a\nwords: a\n" + g +
                          "hyponym: b\n\nsynset "
                          "b\nwords: b\n" +
                          g +
                          "hyponym: c\n\nsynset c\nwords: "
                          "c\n" +
                          g + "hyponym: a\n"}},
       {"noun.Tops:4: cycle of hypernym/hyponym pointers: a -> c -> b -> a"}},
      {"a word's hypernym in its own synset",
       {{"noun.Tops", "synset a\nwords: a, b\n" + g + "hypernym: a -> a/b\n"}},
       {"noun.Tops:4: cycle of hypernym/hyponym pointers: a -> a"}},
      {"has-part and part-of round three synsets",
       {{"noun.act", "synset p1\nwords: p\n" + g +
                         "has-part: p2\npart-of: p3\n\nsynset p2\nwords: q\n" +
                         g + "\nsynset p3\nwords: r\n" + g + "part-of: p2\n"}},
       {"noun.act:4: cycle of part-of/has-part pointers: p1 -> p3 -> p2 -> "
        "p1"}},
      {"cause both ways",
       {{"verb.body", "synset v1\nwords: v\n" + g +
                          "cause: v2\n\nsynset "
                          "v2\nwords: w\n" +
                          g + "cause: v1\n"}},
       {"verb.body:9: cycle of cause pointers: v1 -> v2 -> v1"}},
      {"entailment across files",
       {{"verb.body", "synset v1\nwords: v\n" + g + "entails: v2\n"},
        {"verb.motion", "synset v2\nwords: w\n" + g + "entails: v1\n"}},
       {"verb.motion:4: cycle of entails pointers: v1 -> v2 -> v1"}},
      {"the fan-out cycle",
       {{"noun.Tops", fan}},
       [] {
         std::vector<std::string> all;
         for (int i = 0; i < 64; ++i)
           all.push_back("noun.Tops:" + std::to_string(72 + 5 * i) +
                         ": cycle of hypernym/hyponym pointers: x -> h" +
                         std::to_string(i) + " -> x");
         return all;
       }()},
      {"shared ancestors and symmetric relations",
       {{"noun.Tops", "synset top\nwords: t\n" + g + "\nsynset l\nwords: l\n" +
                          g + "hypernym: top\n\nsynset r\nwords: r\n" + g +
                          "hypernym: top\n\nsynset x\nwords: x\n" + g +
                          "hypernym: l, r\n"},
        {"verb.body", "synset v1\nwords: v\n" + g + "verb-group: v2\n" +
                          "antonym: v -> v2/w\n\nsynset v2\nwords: w\n" + g}},
       {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    qxtest::TempDir tmp;
    qxdbtest::write_source(tmp.file("src"), c.files);
    qxdbtest::Run r =
        run_qxdb({"build", tmp.file("src"), "-o", tmp.file("dict")});
    std::string want;
    for (const std::string &m : c.messages)
      want += "qxdb: " + tmp.file("src") + "/" + m + "\n";
    if (c.messages.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, want + strf_errors(c.messages.size()));
    }
  }
}

TEST(QxdbBuild, AllErrorsOfARunAreListed) {
  qxtest::TempDir tmp;
  qxdbtest::write_source(
      tmp.file("src"),
      {{"noun.Tops", "synset x1\nwords: x\ngloss: g\nhypernym: a1, b1\n"},
       {"noun.exc", "a b\na c\n"}});
  qxdbtest::Run r =
      run_qxdb({"build", tmp.file("src"), "-o", tmp.file("dict")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("undefined synset name 'a1'"), std::string::npos);
  EXPECT_NE(r.err.find("undefined synset name 'b1'"), std::string::npos);
  EXPECT_NE(r.err.find("duplicate exception form 'a'"), std::string::npos);
  EXPECT_NE(r.err.find("qxdb: 3 errors; nothing written"), std::string::npos);
}

TEST(QxdbBuild, ASourceWithoutLexicographerFilesIsRefused) {
  qxtest::TempDir tmp;
  qxdbtest::write_source(tmp.file("src"),
                         {{"README", "notes\n"}, {"noun.animals", "typo\n"}});
  qxdbtest::Run r =
      run_qxdb({"build", tmp.file("src"), "-o", tmp.file("dict")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("qxdb: " + tmp.file("src") + ": no lexicographer files"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("noun.animals: warning: not a lexicographer file name"),
            std::string::npos);
  EXPECT_EQ(
      run_qxdb({"build", tmp.file("nothing"), "-o", tmp.file("dict")}).status,
      1);
}

TEST(QxdbBuild, AFailedBuildKeepsTheOldDatabase) {
  qxtest::TempDir tmp;
  std::string dict = tmp.file("dict");
  ASSERT_EQ(
      run_qxdb({"build", qxdbtest::source_dir("small"), "-o", dict}).status, 0);
  auto before = qxdbtest::read_dir(dict);
  qxdbtest::write_source(tmp.file("bad"),
                         {{"noun.Tops", "synset x1\nwords: x\n"}});
  EXPECT_EQ(run_qxdb({"build", tmp.file("bad"), "-o", dict}).status, 1);
  EXPECT_EQ(qxdbtest::read_dir(dict), before);
}

TEST(QxdbBuild, UsageAndHelp) {
  EXPECT_EQ(run_qxdb({}).status, 2);
  EXPECT_EQ(run_qxdb({"frobnicate"}).status, 2);
  qxdbtest::Run no_out = run_qxdb({"build", "src"});
  EXPECT_EQ(no_out.status, 2);
  EXPECT_EQ(no_out.err,
            "qxdb: no -o DICT_DIR given; see 'qxdb build --help'\n");
  EXPECT_EQ(run_qxdb({"build", "a", "-o", "b", "--release", "2.0"}).status, 2);
  for (const char *cmd : {"build", "check", "synth", "stats"}) {
    qxdbtest::Run h = run_qxdb({cmd, "--help"});
    EXPECT_EQ(h.status, 0) << cmd;
    EXPECT_NE(h.out.find(std::string("usage: qxdb ") + cmd), std::string::npos)
        << cmd;
  }
  EXPECT_EQ(run_qxdb({"--help"}).status, 0);
}

}  // namespace
