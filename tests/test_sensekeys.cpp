// Sense keys and the sense index: keys built from index entries (nouns, head
// adjectives, satellites), their lookup and the parts taken from them, the
// bounds on sense-index lines and keys, GetQXStr's variant choice,
// GetValidIndexPointer's fallback, FmtSynset, the round trip over the
// bundled database and the round-trip check of qxdb.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "db_suite.h"
#include "fixture.h"
#include "qx.h"
#include "qxdb/qxdb_run.h"
#include "records.h"

namespace {

const std::string kLongGloss(3060, 'x');
const std::string kLemma255 = std::string(245, 'k');  // + "%1:05:00::" = 255

qxtest::Db sense_db() {
  qxtest::Db db;
  // Offset 0 means "no synset" to GetDataOffset, so each file starts with a
  // line that no key names.
  db.data["noun"] = {
      {"pad", "@self 03 n 01 pad 0 000 | nothing"},
      {"animal", "@self 05 n 01 animal 0 000 | a living creature"},
      {"dog",
       "@self 05 n 02 Dog 0 domestic_dog 1 001 @ @animal n 0000 | a pet"},
      {"dog2", "@self 18 n 01 dog c 000 | a fellow"},
      {"ox", "@self 05 n 01 ox 64 000 | a draught animal"},
      {"long", "@self 03 n 01 verbose 0 000 | " + kLongGloss},
  };
  db.data["adj"] = {
      {"pad", "@self 00 a 01 pad 0 000 | nothing"},
      {"hot", "@self 00 a 01 hot 0 002 ! @cold a 0101 & @warm s 0000 | high"},
      {"cold", "@self 00 a 01 cold 1 002 ! @hot a 0101 & @tepid s 0000 | low"},
      {"warm", "@self 00 s 01 warm(p) 3 001 & @hot a 0000 | somewhat hot"},
      {"tepid", "@self 00 s 01 Tepid 2 001 & @cold a 0000 | barely warm"},
      {"lone", "@self 00 s 01 lone 0 000 | a satellite without a head"},
  };
  db.index["noun"] = {
      "animal n 1 0 1 0 @n:animal",
      "dog n 2 1 @ 2 1 @n:dog @n:dog2",
      "domestic_dog n 1 1 @ 1 0 @n:dog",
      "ox n 1 0 1 0 @n:ox",
      "cat n 1 0 1 0 @n:dog",  // a sense whose synset lacks the word
      "verbose n 1 0 1 0 @n:long",
      "ice-cream n 1 0 1 0 @n:pad",
      "icecream n 1 0 1 0 @n:pad",
      "stjohn n 1 0 1 0 @n:pad",
      "jack_in_box n 1 0 1 0 @n:pad",
      "jackinbox n 1 0 1 0 @n:pad",
  };
  db.index["adj"] = {
      "hot a 1 2 ! & 1 1 @a:hot", "cold a 1 2 ! & 1 0 @a:cold",
      "warm a 3 1 & 1 0 @a:warm", "tepid a 1 1 & 1 0 @a:tepid",
      "lone a 1 0 1 0 @a:lone",
  };
  db.sense = {
      "animal%1:05:00:: @n:animal 1 0", "dog%1:05:00:: @n:dog 1 42",
      "dog%1:18:12:: @n:dog2 2 3", "domestic_dog%1:05:01:: @n:dog 1 0",
      "ox%1:05:100:: @n:ox 1 0", "hot%3:00:00:: @a:hot 1 5",
      "cold%3:00:01:: @a:cold 1 0", "warm%5:00:03:hot:00 @a:warm 1 2",
      "tepid%5:00:02:cold:01 @a:tepid 1 0",
      // Lines at and beyond the bounds of the key and offset fields.
      "fitoff%1:05:00:: 000@n:dog 1 0",    // 11-character offset
      "longoff%1:05:00:: 0000@n:dog 1 0",  // 12 characters: absent
      "nonum%1:05:00:: @n:dog",            // no numbers: absent
      kLemma255 + "%1:05:00:: @n:dog 7 1",
      kLemma255 + "k%1:05:00:: @n:dog 7 1",  // a 256-byte key: absent
  };
  return db;
}

class SenseKeys : public qxtest::DbSuite<sense_db> {
 protected:
  // The key of sense `sense` of the index entry of `word` (empty for null).
  static std::string key_of(const char *word, int pos, int sense) {
    IndexEntry *idx = index_lookup(word, pos);
    if (!idx) return "<no entry>";
    char *key = QXSnsToStr(idx, sense);
    std::string out = key ? key : "";
    std::free(key);
    free_index(idx);
    return out;
  }
};

struct SenseFreer {
  void operator()(SenseIndex *s) const { FreeSenseIndex(s); }
};
using SensePtr = std::unique_ptr<SenseIndex, SenseFreer>;
using qxtest::SynsetPtr;

// Sets a runtime flag for the guard's lifetime.
class ScopedFlag {
 public:
  ScopedFlag(int &flag, int value) : flag_(flag), old_(flag) { flag = value; }
  ~ScopedFlag() { flag_ = old_; }

 private:
  int &flag_;
  int old_;
};

TEST_F(SenseKeys, KeysOfIndexEntriesRoundTrip) {
  const struct {
    const char *word;
    int pos, sense;
    const char *key;
    const char *label;
    int count;
  } cases[] = {
      {"animal", NOUN, 1, "animal%1:05:00::", "n:animal", 0},
      {"dog", NOUN, 1, "dog%1:05:00::", "n:dog", 42},  // stored as "Dog"
      {"dog", NOUN, 2, "dog%1:18:12::", "n:dog2", 3},  // hex id c
      {"domestic_dog", NOUN, 1, "domestic_dog%1:05:01::", "n:dog", 0},
      {"ox", NOUN, 1, "ox%1:05:100::", "n:ox", 0},  // ids of 100 in full
      {"hot", ADJ, 1, "hot%3:00:00::", "a:hot", 5},
      {"cold", ADJ, 1, "cold%3:00:01::", "a:cold", 0},
      // Satellites: type 5, the head's first word and its id; the word
      // itself is found without its marker and in lower case.
      {"warm", ADJ, 1, "warm%5:00:03:hot:00", "a:warm", 2},
      {"tepid", ADJ, 1, "tepid%5:00:02:cold:01", "a:tepid", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(key_of(c.word, c.pos, c.sense), c.key);
    SensePtr s(GetSenseIndex(c.key));
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->sensekey, c.key);
    EXPECT_STREQ(s->word, c.word);
    EXPECT_EQ(s->dataoffset, at(c.label));
    EXPECT_EQ(s->sensenum, c.sense);
    EXPECT_EQ(s->count, c.count);
    EXPECT_EQ(s->next, nullptr);
    EXPECT_EQ(GetDataOffset(c.key), at(c.label));
    const char *rest = std::strchr(c.key, '%') + 1;
    EXPECT_EQ(GetQXSense(c.word, rest), c.sense);
  }
}

TEST_F(SenseKeys, NoKeyWithoutTheWordOrTheHead) {
  EXPECT_EQ(key_of("cat", NOUN, 1), "");  // the synset lacks the word
  EXPECT_EQ(key_of("lone", ADJ, 1), "");  // a satellite without a head
  EXPECT_EQ(key_of("dog", NOUN, 0), "");  // senses count from 1
  EXPECT_EQ(key_of("dog", NOUN, 3), "");  // beyond numsenses
  EXPECT_EQ(QXSnsToStr(nullptr, 1), nullptr);
}

TEST_F(SenseKeys, SynsetPolyCountWordAndPos) {
  SynsetPtr sat(GetSynsetForSense("warm%5:00:03:hot:00"));
  ASSERT_NE(sat, nullptr);  // read from the adjective file
  EXPECT_EQ(sat->fileoff, at("a:warm"));
  EXPECT_EQ(sat->matchword, 1);
  SynsetPtr dog(GetSynsetForSense("domestic_dog%1:05:01::"));
  ASSERT_NE(dog, nullptr);
  EXPECT_EQ(dog->fileoff, at("n:dog"));
  EXPECT_EQ(dog->matchword, 2);
  EXPECT_EQ(GetSynsetForSense("dog%1:05:07::"), nullptr);

  EXPECT_EQ(GetPolyCount("dog%1:18:12::"), 2);
  EXPECT_EQ(GetPolyCount("warm%5:00:03:hot:00"), 3);
  EXPECT_EQ(GetPolyCount("wolf%1:05:00::"), 0);

  EXPECT_STREQ(GetWORD("domestic_dog%1:05:01::"), "domestic_dog");
  EXPECT_STREQ(GetWORD("nopercent"), "nopercent");
  EXPECT_STREQ(GetWORD(""), "");
  const struct {
    const char *key;
    int pos;
  } pos_cases[] = {
      {"dog%1:05:00::", NOUN},
      {"run%2:38:00::", VERB},
      {"hot%3:00:00::", ADJ},
      {"warm%5:00:03:hot:00", ADJ},
      {"fast%4:02:00::", ADV},
      {"dog", 0},
      {"dog%", 0},
      {"dog%x:05", 0},
  };
  for (const auto &c : pos_cases) EXPECT_EQ(GetPOS(c.key), c.pos) << c.key;
}

// Keys without '%' and a digit, and sense-index lines whose fields do not
// fit, give the not-found results.
TEST_F(SenseKeys, MalformedKeysAndOversizedFields) {
  for (const char *key : {"dog", "dog%", "dog%x:05:00::", "longoff%1:05:00::",
                          "nonum%1:05:00::", "", "%"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(GetSenseIndex(key), nullptr);
    EXPECT_EQ(GetDataOffset(key), 0);
    EXPECT_EQ(GetSynsetForSense(key), nullptr);
    EXPECT_EQ(GetPolyCount(key), 0);
  }
  EXPECT_EQ(GetDataOffset("fitoff%1:05:00::"), at("n:dog"));

  const std::string key255 = kLemma255 + "%1:05:00::";
  ASSERT_EQ(key255.size(), 255u);
  SensePtr fits(GetSenseIndex(key255.c_str()));
  ASSERT_NE(fits, nullptr);
  EXPECT_EQ(fits->sensenum, 7);
  const std::string key256 = kLemma255 + "k%1:05:00::";
  EXPECT_EQ(GetSenseIndex(key256.c_str()), nullptr);
  EXPECT_EQ(GetDataOffset(key256.c_str()), 0);
  EXPECT_EQ(GetQXSense(kLemma255.c_str(), "1:05:00::"), 7);
  EXPECT_EQ(GetQXSense((kLemma255 + "k").c_str(), "1:05:00::"), 0);

  const std::string huge(5000, 'h');
  EXPECT_EQ(GetSenseIndex((huge + "%1:05:00::").c_str()), nullptr);
  EXPECT_STREQ(GetWORD((huge + "%1").c_str()), "");  // no lemma is that long
  EXPECT_EQ(GetQXSense(huge.c_str(), "1:05:00::"), 0);
  FreeSenseIndex(nullptr);
}

TEST_F(SenseKeys, SenseIndexNotOpen) {
  FILE *saved = sensefp;
  sensefp = nullptr;
  {
    qxtest::MessageCapture cap;
    EXPECT_EQ(GetSenseIndex("dog%1:05:00::"), nullptr);
    EXPECT_EQ(GetQXSense("dog", "1:05:00::"), 0);
    EXPECT_TRUE(cap.messages.empty());
    EXPECT_EQ(GetDataOffset("dog%1:05:00::"), 0);
    EXPECT_EQ(GetSynsetForSense("dog%1:05:00::"), nullptr);
    EXPECT_EQ(cap.messages,
              std::vector<std::string>(
                  2, "Quorvex library error: Sense index file not open\n"));
  }
  sensefp = saved;
}

TEST_F(SenseKeys, GetQXStrChoosesTheFirstIndexedVariant) {
  const struct {
    const char *in;
    const char *lowered, *result;
  } cases[] = {
      // No separator or period: the lowered word, index not consulted.
      {"Zebra", "zebra", "zebra"},
      {"Big(A)", "big(a)", "big(a)"},  // lowered but not cut
      // ice_cream is not indexed; ice-cream (variant 1) beats icecream (3).
      {"Ice_Cream", "ice_cream", "ice-cream"},
      {"ICE-CREAM", "ice-cream", "ice-cream"},
      {"St.John", "st.john", "stjohn"},
      // Both separators: no all-underscore form is tried, so jack_in_box is
      // never found; the form without separators is.
      {"Jack-in_Box", "jack-in_box", "jackinbox"},
      {"no_such-thing", "no_such-thing", "no_such-thing"},
  };
  for (const auto &c : cases) {
    char buf[64];
    std::strcpy(buf, c.in);
    EXPECT_STREQ(GetQXStr(buf, NOUN), c.result) << c.in;
    EXPECT_STREQ(buf, c.lowered) << c.in;
  }
  std::string huge(300, 'A');
  huge += "_b";
  EXPECT_EQ(std::strlen(GetQXStr(huge.data(), NOUN)), 255u);
  EXPECT_EQ(GetQXStr(nullptr, NOUN), nullptr);
}

TEST_F(SenseKeys, GetValidIndexPointerFallsBackOnBaseForms) {
  const struct {
    const char *in;
    int pos;
    const char *lowered, *wd;
  } cases[] = {
      {"Dog", NOUN, "dog", "dog"},
      {"Domestic-Dog", NOUN, "domestic-dog", "domestic_dog"},  // a variant
      {"Dogs", NOUN, "dogs", "dog"},
      {"domestic dogs", NOUN, "domestic dogs", "domestic_dog"},
      {"Warmer(p)", ADJ, "warmer", "warm"},
      {"wolves", NOUN, "wolves", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.in);
    char buf[64];
    std::strcpy(buf, c.in);
    IndexEntry *idx = GetValidIndexPointer(buf, c.pos);
    EXPECT_STREQ(buf, c.lowered);
    if (!c.wd) {
      EXPECT_EQ(idx, nullptr);
      continue;
    }
    ASSERT_NE(idx, nullptr);
    EXPECT_STREQ(idx->wd, c.wd);
    free_index(idx);
  }
  EXPECT_EQ(GetValidIndexPointer(nullptr, NOUN), nullptr);
}

TEST_F(SenseKeys, FmtSynset) {
  SynsetPtr dog(read_synset(NOUN, at("n:dog"), ""));
  SynsetPtr animal(read_synset(NOUN, at("n:animal"), ""));
  ASSERT_NE(dog, nullptr);
  ASSERT_NE(animal, nullptr);
  ScopedFlag plain(fileinfoflag, 0);
  EXPECT_STREQ(FmtSynset(dog.get(), 0), "{ Dog, domestic_dog }");
  EXPECT_STREQ(FmtSynset(dog.get(), 1), "{ Dog, domestic_dog ((a pet))  }");
  EXPECT_STREQ(FmtSynset(animal.get(), 0), "{ animal }");
  {
    ScopedFlag info(fileinfoflag, 1);
    EXPECT_STREQ(FmtSynset(dog.get(), 0),
                 "<noun.animal> { Dog, domestic_dog }");
    EXPECT_STREQ(FmtSynset(animal.get(), 1),
                 "<noun.animal> { animal ((a living creature))  }");
  }
  // A text beyond the 3072-byte buffer is cut.
  SynsetPtr verbose(read_synset(NOUN, at("n:long"), ""));
  ASSERT_NE(verbose, nullptr);
  const std::string text = FmtSynset(verbose.get(), 1);
  EXPECT_EQ(text.size(), 3071u);
  EXPECT_EQ(text.substr(0, 14), "{ verbose ((xx");
  EXPECT_STREQ(FmtSynset(nullptr, 1), "");
}

// Every sense of the bundled database: index entry -> key -> sense index ->
// the same synset and sense number.
TEST(BundledDatabase, EverySenseRoundTrips) {
  const std::string dict = std::string(QX_BINARY_DIR) + "/dict";
  if (!std::filesystem::exists(dict + "/sense.idx"))
    GTEST_SKIP() << "the bundled database is not built";
  ASSERT_EQ(qxtest::open_db(dict), 0);
  int senses = 0;
  for (int pos = NOUN; pos <= ADV; ++pos) {
    std::istringstream lines(
        qxtest::read_file(dict + "/" + partnames[pos] + ".idx"));
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line[0] == ' ') continue;  // notice lines
      const std::string lemma = line.substr(0, line.find(' '));
      IndexEntry *idx = index_lookup(lemma.c_str(), pos);
      ASSERT_NE(idx, nullptr) << lemma;
      for (int s = 1; s <= idx->numsenses; ++s, ++senses) {
        SCOPED_TRACE(lemma + " sense " + std::to_string(s));
        char *key = QXSnsToStr(idx, s);
        ASSERT_NE(key, nullptr);
        SensePtr found(GetSenseIndex(key));
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(found->dataoffset, idx->offset[s - 1]) << key;
        EXPECT_EQ(found->sensenum, s) << key;
        EXPECT_EQ(GetQXSense(lemma.c_str(), std::strchr(key, '%') + 1), s);
        SynsetPtr syn(GetSynsetForSense(key));
        ASSERT_NE(syn, nullptr) << key;
        EXPECT_EQ(syn->fileoff, idx->offset[s - 1]) << key;
        EXPECT_GT(syn->matchword, 0) << key;
        std::free(key);
      }
      free_index(idx);
    }
  }
  EXPECT_GT(senses, 0);
}

// qxdb check walks the same round trip through the library: a key whose line
// the library cannot use (its offset field is too long) or whose sense
// number is wrong is reported where it is.
TEST(QxdbCheck, SenseKeyRoundTrip) {
  if (!std::filesystem::exists(qxdbtest::qxdb_path()))
    GTEST_SKIP() << "qxdb is not built";
  qxtest::TempDir tmp;
  const std::string good = tmp.file("good");
  ASSERT_EQ(
      qxdbtest::run_qxdb({"build", qxdbtest::source_dir("small"), "-o", good})
          .status,
      0);
  const struct {
    const char *from, *to, *message;
  } faults[] = {
      {"walk%2:38:00:: 00000311 1", "walk%2:38:00:: 0000000000311 1",
       "verb.idx:7: sense 1 of 'walk' has no sense.idx line the library can "
       "read for its key "
       "'walk%2:38:00::'"},
      {"dog%1:05:01:: 00000616 1", "dog%1:05:01:: 00000616 2",
       "sense.idx:7: key 'dog%1:05:01::' gives sense number 2, but the synset "
       "at 00000616 is "
       "sense 1 of 'dog'"},
  };
  int n = 0;
  for (const auto &f : faults) {
    SCOPED_TRACE(f.to);
    const std::string dir = tmp.file("bad" + std::to_string(++n));
    std::filesystem::copy(good, dir);
    std::string text = qxtest::read_file(dir + "/sense.idx");
    const std::size_t at = text.find(f.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen(f.from), f.to);
    qxtest::write_file(dir, "sense.idx", text);
    qxdbtest::Run r = qxdbtest::run_qxdb({"check", dir});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("qxdb: " + dir + "/" + f.message), std::string::npos)
        << r.err;
  }
}

}  // namespace
