// qxdb check: a freshly built database passes; each kind of fault, put into
// a copy of it by hand, is reported with its file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixture.h"
#include "qxdb/qxdb_run.h"

namespace {

using qxdbtest::run_qxdb;

// Builds the small database afresh for a test, spoils copies of it and runs the check command on
// them, looking at the exit status and the error text. The fixture builds first, and `broken` then
// makes a new copy with one text replacement, so the good database stays intact for the next
// fault. The table in EachFaultKindIsCaught pairs a replacement with the message it must cause.
// Status 0 stands for a clean database, 1 for reported faults and 2 for a wrong command line.
class CheckSmall : public ::testing::Test {
 protected:
  // Google Test makes a new fixture object for every TEST_F, so the build runs once per test. The
  // assertion is fatal: when the build fails, the test body is skipped instead of reporting
  // follow-on errors from an absent database.
  void SetUp() override {
    qxdbtest::Run r =
        run_qxdb({"build", qxdbtest::source_dir("small"), "-o", good()});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  std::string good() const { return tmp.file("good"); }
  // A copy of the good database with `from` replaced by `to` in one file.
  std::string broken(const std::string &file, const std::string &from,
                     const std::string &to) {
    // The counter gives every call its own directory, bad1, bad2 and so on. Reusing a name would
    // make the copy below fail, since by default it refuses to overwrite existing files. That
    // default also copies only the files directly inside the directory, not nested directories.
    std::string dir = tmp.file("bad" + std::to_string(++copies));
    std::filesystem::copy(good(), dir);
    std::string text = qxtest::read_file(dir + "/" + file);
    // Only the first occurrence is replaced, so `from` must be long enough to pick out the
    // intended line.
    size_t at = text.find(from);
    // An ASSERT cannot be used here because the function returns a value. When `from` is absent
    // the failure is recorded, the copy is written back unchanged, and the caller still gets a
    // usable directory.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    qxtest::write_file(dir, file, text);
    return dir;
  }
  qxtest::TempDir tmp;
  int copies = 0;
};

TEST_F(CheckSmall, BuiltDatabasePasses) {
  qxdbtest::Run r = run_qxdb({"check", good()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// One row of the fault table: `what` labels failures, `file` is relative to the database
// directory, and the first `from` in it becomes `to`.
struct Fault {
  std::string what, file, from, to;
  std::string
      message;  // "FILE:LINE: text" (checked after "qxdb: DIR/") or a bare text
};

TEST_F(CheckSmall, EachFaultKindIsCaught) {
  // The messages quote line numbers and byte offsets of the small database, so a change to its
  // source or layout means revising these rows. In the hypernym cycle row, animal at 314 gets an @
  // pointer to dog at 524, whose own @ pointer leads back to 314. In the last row, "zz ", 300
  // letters and the newline make 3 + 300 + 1 = 304 bytes.
  const Fault faults[] = {
      {"unsorted index", "noun.idx",
       "dog n 2 2 @ #m 2 2 00000616 00000524  \nentity",
       "entity n 1 1 ~ 1 1 00000226  \ndog n 2 2 @ #m 2 2 00000616 00000524  "
       "\nentity",
       "noun.idx:10: key 'dog' out of order (after 'entity')"},
      {"repeated exception key", "noun.exc", "dogs dog\n",
       "beasties beast\ndogs dog\n", "noun.exc:2: key 'beasties' repeated"},
      {"index offset of no synset", "noun.idx", "pack n 1 1 %m 1 0 00000703",
       "pack n 1 1 %m 1 0 00000704",
       "noun.idx:11: offset 00000704 of 'pack' starts no synset line of "
       "noun.dat"},
      {"index offset of another word", "noun.idx", "pack n 1 1 %m 1 0 00000703",
       "pack n 1 1 %m 1 0 00000616",
       "noun.idx:11: the synset at 00000616 has no word 'pack'"},
      {"offset field", "verb.dat", "00000311 38 v 01 walk",
       "00000312 38 v 01 walk",
       "verb.dat:6: the offset field says 312, but the line starts at byte "
       "311"},
      {"pointer to no synset", "noun.dat",
       "dog 0 Canis_familiaris 0 001 @ 00000314",
       "dog 0 Canis_familiaris 0 001 @ 00000315",
       "noun.dat:8: pointer @ 00000315 n: no synset line of noun.dat starts at "
       "315"},
      {"pointer with the wrong type letter", "adj.dat", "& 00000412 s 0000",
       "& 00000412 a 0000",
       "adj.dat:5: pointer & 00000412 a: the synset there has type 's'"},
      {"index pointer list", "noun.idx", "pack n 1 1 %m", "pack n 1 1 #m",
       "noun.idx:11: pointer types '#m' differ from the senses' pointers '%m'"},
      {"word number out of range", "adj.dat", "! 00000337 a 0101",
       "! 00000337 a 0201",
       "adj.dat:5: pointer ! 00000337 a: word numbers 0201 out of range (1 and "
       "1 words)"},
      {"satellite without head", "adj.dat", "001 & 00000226 a 0000 | somewhat",
       "000 | somewhat",
       "adj.dat:7: satellite without a similar-to pointer to a head"},
      {"missing reverse pointer", "noun.dat", "%m 00000616 n 0000",
       "%p 00000616 n 0000",
       "noun.dat:9: pointer #m 00000703 n: the synset there lacks the reverse "
       "pointer %m "
       "00000616 n 0000"},
      {"sense key of the wrong id", "sense.idx", "dog%1:05:01:: 00000616",
       "dog%1:05:02:: 00000616",
       "sense.idx:7: key 'dog%1:05:02::' does not match the synset at "
       "00000616, whose word "
       "gives 'dog%1:05:01::'"},
      {"sense key of a satellite's head", "sense.idx", "tepid%5:00:00:hot:00",
       "tepid%5:00:00:hut:00", "does not match the synset at 00000412"},
      {"verb example key", "sentidx.vrb", "run%2:38:00:: 1", "rum%2:38:00:: 1",
       "sentidx.vrb:1: example key 'rum%2:38:00::' names no verb sense"},
      {"sentence number", "sentidx.vrb", "sprint%2:38:00:: 2",
       "sprint%2:38:00:: 3", "sentidx.vrb:2: sentence '3' is not in sents.vrb"},
      {"cousin top of no synset", "cousin.tps", "00000314 00000226",
       "00000314 00000227", "cousin.tps:1: offset 00000227 is no noun synset"},
      {"cousin exception of no synset", "cousin.exc", "00000524 00000616",
       "00000524 00000617", "cousin.exc:1: offset 00000617 is no noun synset"},
      // Letters the library's readers would end the process on: the
      // checker reports them and keeps the library away from the line, also
      // when it is a satellite's head.
      {"pointer part-of-speech letter", "noun.dat",
       "dog 0 Canis_familiaris 0 001 @ 00000314 n",
       "dog 0 Canis_familiaris 0 001 @ 00000314 x",
       "noun.dat:8: pointer @ 00000314: part-of-speech letter 'x' is not n, v, "
       "a, s or r"},
      {"pointer letter in a satellite's head", "adj.dat", "! 00000337 a 0101",
       "! 00000337 q 0101",
       "adj.dat:5: pointer ! 00000337: part-of-speech letter 'q' is not n, v, "
       "a, s or r"},
      {"synset type letter", "verb.dat", "00000311 38 v 01 walk",
       "00000311 38 z 01 walk", "verb.dat:6: bad synset type letter"},
      // Pointers that a recursive search would follow for ever.
      {"hypernym cycle", "noun.dat", "~ 00000524 n 0000 ~ 00000616",
       "@ 00000524 n 0000 ~ 00000616",
       "noun.dat:8: cycle of hypernym/hyponym pointers: 00000314 animal -> "
       "00000524 dog -> 00000314 animal"},
      {"repeated pointer", "noun.dat", "001 %m 00000616 n 0000 |",
       "002 %m 00000616 n 0000 %m 00000616 n 0000 |",
       "noun.dat:10: pointer %m 00000616 n 0000 listed twice"},
      {"line too long", "noun.exc", "dogs dog\n",
       "dogs dog\nzz " + std::string(300, 'b') + "\n",
       "noun.exc:3: line of 304 bytes; the reader holds 255"},
  };
  // Checks inside the loop are non-fatal, so one fault that goes unreported does not hide the
  // results for the rows after it. The trace adds the row's label to a failure.
  for (const Fault &f : faults) {
    SCOPED_TRACE(f.what);
    std::string dir = broken(f.file, f.from, f.to);
    qxdbtest::Run r = run_qxdb({"check", dir});
    EXPECT_EQ(r.status, 1);
    const std::string &msg = f.message;
    // A colon before the first space marks a message that opens with FILE:LINE, as in
    // "noun.idx:10: key", and gets the directory prefix. A bare text such as "does not match the
    // synset at 00000412" has no colon, so the first find gives npos, the comparison is false and
    // the text is used as it stands.
    std::string want =
        msg.find(':') < msg.find(' ') ? "qxdb: " + dir + "/" + msg : msg;
    // A substring search lets the checker print further messages, since one edit can break more
    // than one rule.
    EXPECT_NE(r.err.find(want), std::string::npos) << r.err;
  }
}

// A missing file counts as a fault in the database and gives status 1, while a missing argument or
// a release the command does not accept gives status 2.
TEST_F(CheckSmall, MissingFileAndUsage) {
  std::string dir = tmp.file("partial");
  std::filesystem::copy(good(), dir);
  std::filesystem::remove(dir + "/cousin.exc");
  qxdbtest::Run r = run_qxdb({"check", dir});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("qxdb: " + dir + "/cousin.exc: missing"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(run_qxdb({"check"}).status, 2);
  EXPECT_EQ(run_qxdb({"check", good(), "--release", "1.4"}).status, 2);
}

// This test stands outside the fixture because it needs a database built with --release 1.5, which
// the fixture's build does not pass. The same directory is then checked twice, and only the
// matching release may pass.
TEST(QxdbCheck, Release15DatabasePassesAsRelease15) {
  qxtest::TempDir tmp;
  ASSERT_EQ(run_qxdb({"build", qxdbtest::source_dir("small"), "-o",
                      tmp.file("d"), "--release", "1.5"})
                .status,
            0);
  qxdbtest::Run r = run_qxdb({"check", tmp.file("d"), "--release", "1.5"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Read as release 1.6 the index lines lack a field.
  EXPECT_EQ(run_qxdb({"check", tmp.file("d")}).status, 1);
}

}  // namespace
