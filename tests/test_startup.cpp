// Library start-up: the database directory rule, the files opened and the
// messages for missing ones, the path limit, qxinit's once-per-process
// result, re_qxinit, closefps and the exception-file start-up. Tests that
// need a process in which nothing has started yet run in a child process.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixture.h"
#include "fresh_process.h"
#include "qx.h"
#include "qxinternal.h"

namespace {

using qxtest::in_fresh_process;
using qxtest::MessageCapture;
using qxtest::ScopedEnv;
using Messages = std::vector<std::string>;

// The twelve messages of a directory without files, under release 1.6.
Messages all_missing(const std::string &dir) {
  // The order is that of the start-up's attempts, and the tests compare whole vectors, so moving
  // an entry breaks them. sense.idx has no entry because its absence is silent. noun.exc and the
  // other word-class exception files have none either, as they give no message while the database
  // is closed.
  const std::string e = "Quorvex library error: Can't open ";
  return {
      e + "datafile(" + dir + "/noun.dat)\n",
      e + "indexfile(" + dir + "/noun.idx)\n",
      e + "datafile(" + dir + "/verb.dat)\n",
      e + "indexfile(" + dir + "/verb.idx)\n",
      e + "datafile(" + dir + "/adj.dat)\n",
      e + "indexfile(" + dir + "/adj.idx)\n",
      e + "datafile(" + dir + "/adv.dat)\n",
      e + "indexfile(" + dir + "/adv.idx)\n",
      e + "cousin tops file(" + dir + "/cousin.tps)\n",
      e + "exception file(" + dir + "/cousin.exc)\n",
      e + "verb example sentence file(" + dir + "/sents.vrb)\n",
      e + "verb example sentence index file(" + dir + "/sentidx.vrb)\n",
  };
}

// Thirteen handles: four data files, four index files and five single ones. Slot 0 of the two
// arrays is left out because parts of speech count from 1. The handles in exc_fps are left out
// too, since closefps does not close them.
std::vector<FILE *> database_handles() {
  return {datafps[1],  datafps[2],  datafps[3],  datafps[4], indexfps[1],
          indexfps[2], indexfps[3], indexfps[4], sensefp,    cousinfp,
          cousinexcfp, vsentfilefp, vidxfilefp};
}

// Counts directory entries, so the result also includes the two dot entries and the descriptor
// opendir itself holds. That surplus is the same on every call, so two results can be compared,
// but one result is not the true number of open files.
int open_descriptors() {
  int n = 0;
  if (DIR *d = opendir("/proc/self/fd")) {
    while (readdir(d) != nullptr) ++n;
    closedir(d);
  }
  return n;
}

// Uses re_qxinit rather than qxinit, whose result may already be fixed by an earlier start-up in
// the same process. The release is pinned to 1.6 because the two verb example files are asked for
// only then.
TEST(StartUp, EmptyDirectoryReportsTwelveFilesInOrder) {
  qxtest::TempDir dir;
  ScopedEnv release("QXDBVERSION", "1.6");
  ScopedEnv search("QXSEARCHDIR", dir.path().c_str());
  MessageCapture log;
  EXPECT_EQ(re_qxinit(), -1);
  EXPECT_EQ(log.messages, all_missing(dir.path()));
  EXPECT_EQ(OpenDB, 0);
}

// One missing file makes the start-up return -1, yet it does not stop the opening of the rest.
TEST(StartUp, MissingCousinExceptionFileIsTheOnlyMessage) {
  qxtest::TempDir dir;
  ScopedEnv release("QXDBVERSION", "1.6");
  qxtest::write_db(dir.path(), {});
  std::filesystem::remove(dir.file("cousin.exc"));
  MessageCapture log;
  EXPECT_EQ(qxtest::open_db(dir.path()), -1);
  EXPECT_EQ(log.messages,
            Messages{"Quorvex library error: Can't open exception file(" +
                     dir.file("cousin.exc") + ")\n"});
  EXPECT_EQ(cousinexcfp, nullptr);
  // Each non-null handle adds 1, so the thirteen handles less cousin.exc give 12.
  int open = 0;
  for (FILE *fp : database_handles()) open += fp != nullptr;
  EXPECT_EQ(open, 12);  // every other file
}

// sense.idx is optional: without it the start-up still succeeds and counts the database as open,
// and sensefp stays null. Code that uses sensefp has to allow for that.
TEST(StartUp, MissingSenseIndexIsSilent) {
  qxtest::TempDir dir;
  qxtest::write_db(dir.path(), {});
  std::filesystem::remove(dir.file("sense.idx"));
  MessageCapture log;
  EXPECT_EQ(qxtest::open_db(dir.path()), 0);
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(sensefp, nullptr);
  EXPECT_EQ(OpenDB, 1);
}

// The release decides which files are needed. Under 1.5 the verb example files are not asked for,
// so their absence gives neither a message nor a failure, and both handles stay null.
TEST(StartUp, ReleaseOtherThan16SkipsVerbExampleFiles) {
  qxtest::TempDir dir;
  qxtest::write_db(dir.path(), {});
  std::filesystem::remove(dir.file("sents.vrb"));
  std::filesystem::remove(dir.file("sentidx.vrb"));
  ScopedEnv release("QXDBVERSION", "1.5");
  MessageCapture log;
  EXPECT_EQ(qxtest::open_db(dir.path()), 0);
  EXPECT_STREQ(qxrelease, "1.5");
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(vsentfilefp, nullptr);
  EXPECT_EQ(vidxfilefp, nullptr);
  // The variable is read again at each start-up, so changing it within one process changes both
  // qxrelease and the set of required files.
  ScopedEnv back("QXDBVERSION", "1.6");
  EXPECT_EQ(qxtest::open_db(dir.path()), -1);  // 1.6 needs them again
  EXPECT_STREQ(qxrelease, "1.6");
}

// Three sources in order of precedence: QXSEARCHDIR taken as it stands, then QXHOME with /dict
// appended, then the built-in default. Each case sits in its own block so that its settings end
// before the next one begins.
TEST(StartUp, DirectoryRule) {
  char out[QX_WORDBUF];
  {
    ScopedEnv search("QXSEARCHDIR", "/some/where");
    ScopedEnv home("QXHOME", "/home/qx");
    ASSERT_TRUE(qx::database_dir(out, sizeof out));
    EXPECT_STREQ(out, "/some/where");  // unchanged, QXHOME ignored
  }
  {
    ScopedEnv search("QXSEARCHDIR", nullptr);
    ScopedEnv home("QXHOME", "/home/qx");
    ASSERT_TRUE(qx::database_dir(out, sizeof out));
    EXPECT_STREQ(out, "/home/qx/dict");
  }
  {
    ScopedEnv search("QXSEARCHDIR", nullptr);
    ScopedEnv home("QXHOME", nullptr);
    ASSERT_TRUE(qx::database_dir(out, sizeof out));
    EXPECT_STREQ(out, qx::default_dict_dir());
  }
  {
    // The size limit counts the terminating NUL: the four characters of /abc fail with size 4 and
    // fit with size 5. A refused call leaves an empty string in the buffer, not a cut path.
    ScopedEnv search("QXSEARCHDIR", "/abc");
    EXPECT_FALSE(qx::database_dir(out, 4));  // needs 5 bytes with the NUL
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(qx::database_dir(out, 5));
  }
}

// Only the first message is checked. noun.dat is the first file tried whatever the release, so
// this test need not set QXDBVERSION.
TEST(StartUp, QxHomeNamesItsDictDirectoryInMessages) {
  ScopedEnv search("QXSEARCHDIR", nullptr);
  ScopedEnv home("QXHOME", "/nonexistent-qx-home");
  MessageCapture log;
  EXPECT_EQ(re_qxinit(), -1);
  ASSERT_FALSE(log.messages.empty());
  EXPECT_EQ(log.messages[0],
            "Quorvex library error: Can't open datafile("
            "/nonexistent-qx-home/dict/noun.dat)\n");
}

// A message as the 256-byte message buffer holds it: cut, with the newline
// that ends it kept.
std::string cut_message(const std::string &m) {
  // Up to 255 characters fit beside the NUL and pass unchanged. A longer message keeps its first
  // 254 characters and gets a newline as its 255th, so a 300-character message comes out 255 long.
  if (m.size() < QX_WORDBUF) return m;
  return m.substr(0, QX_WORDBUF - 2) + "\n";
}

// A directory too long for the 256-byte buffers is refused, each file with
// its message, the path in it cut only by the message buffer.
TEST(StartUp, OverLongDirectoryIsRefused) {
  // 305 characters in all. The directory need not exist, because its length alone rules it out.
  const std::string dir = "/tmp/" + std::string(300, 'd');
  ScopedEnv release("QXDBVERSION", "1.6");
  ScopedEnv search("QXSEARCHDIR", dir.c_str());
  // Filled beforehand so that the check for an empty string shows the refusal clearing the buffer.
  char out[QX_WORDBUF] = "junk";
  EXPECT_FALSE(qx::database_dir(out, sizeof out));
  EXPECT_STREQ(out, "");
  MessageCapture log;
  EXPECT_EQ(re_qxinit(), -1);
  // The directory name alone overruns the message buffer, so each expected text is cut inside it
  // and loses the file name. What remains to tell the messages apart is the kind of file named
  // before the parenthesis, together with their order.
  const Messages whole = all_missing(dir);
  ASSERT_EQ(log.messages.size(), whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i)
    EXPECT_EQ(log.messages[i], cut_message(whole[i]));
}

// Paths of 255 characters open; one more and the file is refused rather
// than opened under a cut name.
TEST(StartUp, PathOf256CharactersIsRefused) {
  qxtest::TempDir base;
  // The directory length at which the shortest names just fit: 255 less the 8 characters of
  // /adj.dat is 247.
  const std::size_t want = QX_WORDBUF - 1 - std::strlen("/adj.dat");
  if (base.path().size() + 3 > want)
    GTEST_SKIP() << "temporary directory too long";
  std::string dir = base.path();
  // Pads the path with nested directories, since a single name that long could exceed the file
  // system's limit for one component. The 1 taken off leaves room for the slash. From a base of 15
  // characters the length goes 116, 217 and then, with a last part of 29, exactly 247.
  while (dir.size() < want) {
    const std::size_t part = std::min<std::size_t>(100, want - dir.size() - 1);
    dir += "/" + std::string(part, 'p');
    std::filesystem::create_directory(dir);
  }
  ASSERT_EQ(dir.size() + std::strlen("/adj.dat"), QX_WORDBUF - 1u);
  qxtest::write_db(dir, {});
  ScopedEnv release("QXDBVERSION", "1.6");
  MessageCapture log;
  EXPECT_EQ(qxtest::open_db(dir), -1);
  // The adj and adv names are one character shorter than the noun and verb ones, so their paths
  // have 255 characters and open. The files refused here do exist, so only the library's own limit
  // can keep them closed.
  EXPECT_NE(datafps[ADJ], nullptr);
  EXPECT_NE(indexfps[ADV], nullptr);
  EXPECT_EQ(datafps[NOUN], nullptr);  // "/noun.dat" makes 256
  EXPECT_EQ(sensefp, nullptr);
  // Taking the four adj and adv entries out of the twelve leaves eight messages. The filter has to
  // look at the whole texts, because cutting may remove the file name it searches for. The refused
  // sense.idx adds nothing, being silent as when it is missing.
  const Messages every = all_missing(dir);
  Messages expected;
  for (const std::string &m : every)
    if (m.find("/adj.") == std::string::npos &&
        m.find("/adv.") == std::string::npos)
      expected.push_back(cut_message(m));
  EXPECT_EQ(log.messages, expected);
}

// Guards against leaked handles: a new start-up must close what the previous one opened, even when
// that one failed halfway.
TEST(StartUp, RepeatedStartUpsKeepOneHandlePerFile) {
  qxtest::TempDir good, partial;
  qxtest::write_db(good.path(), {});
  qxtest::write_db(partial.path(), {});
  // One database file and one word-class exception file are missing, so this directory leads to a
  // start-up that opens some files and then returns -1.
  std::filesystem::remove(partial.file("cousin.tps"));
  std::filesystem::remove(partial.file("verb.exc"));
  ASSERT_EQ(qxtest::open_db(good.path()), 0);
  // Taken after a first complete start-up, so that the later counts are compared with the same set
  // of open files.
  const int once = open_descriptors();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(qxtest::open_db(good.path()), 0);
  EXPECT_EQ(open_descriptors(), once);
  MessageCapture log;
  EXPECT_EQ(qxtest::open_db(partial.path()), -1);
  EXPECT_EQ(qxtest::open_db(good.path()), 0);
  EXPECT_EQ(open_descriptors(), once);
}

// Database files and exception files have separate lifetimes. closefps ends only the first group,
// while re_morphinit deals with the second.
TEST(StartUp, ClosefpsClosesTheDatabaseFilesButNotTheExceptionFiles) {
  qxtest::TempDir dir;
  qxtest::write_db(dir.path(), {});
  ASSERT_EQ(qxtest::open_db(dir.path()), 0);
  closefps();
  EXPECT_EQ(OpenDB, 0);
  for (FILE *fp : database_handles()) EXPECT_EQ(fp, nullptr);
  for (int pos = 1; pos <= NUMPARTS; ++pos) EXPECT_NE(exc_fps[pos], nullptr);
  closefps();                     // nothing open: nothing to do
  // With the database closed this fails, but it has already dropped the old exception handles, so
  // the slots checked next are null. A full start-up afterwards brings both groups back.
  EXPECT_EQ(re_morphinit(), -1);  // needs the database open
  for (int pos = 1; pos <= NUMPARTS; ++pos) EXPECT_EQ(exc_fps[pos], nullptr);
  EXPECT_EQ(qxtest::open_db(dir.path()), 0);
}

// A result of -1 does not mean that the database is closed: here OpenDB is 1 and only one
// exception slot is null. The files after the missing one are still opened. The message for
// cousin.exc, by contrast, ends with a single newline.
TEST(StartUp, MissingExceptionFileMessageEndsWithTwoNewlines) {
  qxtest::TempDir dir;
  qxtest::write_db(dir.path(), {});
  std::filesystem::remove(dir.file("adj.exc"));
  MessageCapture log;
  EXPECT_EQ(qxtest::open_db(dir.path()), -1);
  EXPECT_EQ(log.messages,
            Messages{"Quorvex library error: Can't open exception file(" +
                     dir.file("adj.exc") + ")\n\n"});
  EXPECT_EQ(OpenDB, 1);  // the database files did open
  EXPECT_EQ(exc_fps[ADJ], nullptr);
  EXPECT_NE(exc_fps[NOUN], nullptr);
  EXPECT_NE(exc_fps[ADV], nullptr);
}

// The fixture writer: labels become the offsets of their lines, in the
// line itself and across files, and index lines come out sorted.
TEST(Fixture, WritesADatabaseWithResolvedOffsets) {
  qxtest::TempDir dir;
  qxtest::Db db;
  db.data["noun"] = {
      {"", "  header line"},
      {"dog", "@self 05 n 01 dog 0 001 @ @animal n 0000 | a pet"},
      {"animal", "@self 03 n 01 animal 0 000 | a creature"}};
  db.data["verb"] = {
      {"bark", "@self 30 v 01 bark 0 001 + @n:dog n 0000 | to yap"}};
  db.index["noun"] = {"dog n 1 1 @ 1 1 @n:dog", "animal n 1 0 1 0 @n:animal"};
  const qxtest::Offsets off = qxtest::write_db(dir.path(), db);
  // The header takes 13 characters and a newline, so dog starts at 14. The finished dog line is 53
  // bytes with its newline, which puts animal at 67. Offsets are written with eight digits
  // whatever their value, so a line's length does not depend on the offsets put into it.
  EXPECT_EQ(off.at("n:dog"), 14);
  EXPECT_EQ(off.at("n:animal"), 14 + 53);
  EXPECT_EQ(off.at("v:bark"), 0);
  EXPECT_EQ(qxtest::read_file(dir.file("noun.dat")),
            "  header line\n"
            "00000014 05 n 01 dog 0 001 @ 00000067 n 0000 | a pet\n"
            "00000067 03 n 01 animal 0 000 | a creature\n");
  EXPECT_EQ(qxtest::read_file(dir.file("verb.dat")),
            "00000000 30 v 01 bark 0 001 + 00000014 n 0000 | to yap\n");
  // The lines were given with dog first. bin_search below relies on the sorted order, so the
  // writer has to restore it.
  EXPECT_EQ(qxtest::read_file(dir.file("noun.idx")),
            "animal n 1 0 1 0 00000067\ndog n 1 1 @ 1 1 00000014\n");
  // The description has no adverbs, yet the file exists and is empty. A start-up on a database
  // that describes only a few words therefore finds the files it requires.
  EXPECT_EQ(qxtest::read_file(dir.file("adv.exc")), "");
  ASSERT_EQ(qxtest::open_db(dir.path()), 0);
  EXPECT_STREQ(bin_search("dog", indexfps[NOUN]), "dog n 1 1 @ 1 1 00000014\n");
  // A label that no data line defines must throw, so that a typing error in a test database does
  // not turn into a wrong offset.
  qxtest::Db bad;
  bad.index["noun"] = {"cat n 1 0 1 0 @n:cat"};
  EXPECT_THROW(qxtest::write_db(dir.path(), bad), std::invalid_argument);
}

// ---- First calls in a fresh process ----------------------------------------

TEST(FirstStartUp, FailedQxinitIsRetriedAndSuccessIsKept) {
  qxtest::TempDir dir;
  in_fresh_process([&] {
    ScopedEnv search("QXSEARCHDIR", dir.path().c_str());
    MessageCapture log;
    // A failure to open the database files is not kept, so the call after the files are written
    // does the work again.
    EXPECT_EQ(qxinit(), -1);
    EXPECT_EQ(log.messages, all_missing(dir.path()));
    EXPECT_EQ(OpenDB, 0);
    qxtest::write_db(dir.path(), {});
    EXPECT_EQ(qxinit(), 0);  // tried again
    EXPECT_EQ(OpenDB, 1);
    // Open files outlive the removal of their names, so the handles stay usable once the directory
    // is gone. A start-up that tried to reopen anything would then fail and add messages, but the
    // result stays 0 and the count stays at the twelve of the first call.
    const std::vector<FILE *> handles = database_handles();
    std::filesystem::remove_all(dir.path());
    EXPECT_EQ(qxinit(), 0);  // kept: no file is touched
    EXPECT_EQ(database_handles(), handles);
    EXPECT_EQ(log.messages.size(), 12u);
  });
}

TEST(FirstStartUp, ExceptionFileFailureIsRemembered) {
  qxtest::TempDir dir;
  in_fresh_process([&] {
    qxtest::write_db(dir.path(), {});
    std::filesystem::remove(dir.file("noun.exc"));
    ScopedEnv search("QXSEARCHDIR", dir.path().c_str());
    MessageCapture log;
    // The opposite of a database failure: once the database is open, qxinit keeps its result even
    // if that result is -1. Restoring noun.exc therefore changes nothing for qxinit, whereas
    // morphinit keeps only success and re_qxinit starts afresh.
    EXPECT_EQ(qxinit(), -1);
    EXPECT_EQ(OpenDB, 1);
    qxtest::write_file(dir.path(), "noun.exc", "");
    EXPECT_EQ(qxinit(), -1);  // remembered, not retried
    EXPECT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(morphinit(), 0);  // morphinit itself was not done: it retries
    EXPECT_NE(exc_fps[NOUN], nullptr);
    EXPECT_EQ(qxinit(), -1);    // still qxinit's remembered result
    EXPECT_EQ(re_qxinit(), 0);  // the way back
    EXPECT_NE(exc_fps[NOUN], nullptr);
  });
}

TEST(FirstStartUp, MorphinitBeforeTheDatabaseIsOpen) {
  qxtest::TempDir dir;
  in_fresh_process([&] {
    qxtest::write_db(dir.path(), {});
    ScopedEnv search("QXSEARCHDIR", dir.path().c_str());
    MessageCapture log;
    // Fails without a message and is not recorded as done. Otherwise the qxinit below could not
    // open the exception files.
    EXPECT_EQ(morphinit(), -1);
    EXPECT_TRUE(log.messages.empty());
    for (int pos = 0; pos <= NUMPARTS; ++pos) EXPECT_EQ(exc_fps[pos], nullptr);
    EXPECT_EQ(qxinit(), 0);  // calls morphinit, which tries again
    // Copies slots 1 to NUMPARTS, so that equality afterwards means the same handles and not
    // merely open ones.
    const std::vector<FILE *> exc(exc_fps + 1, exc_fps + 1 + NUMPARTS);
    EXPECT_EQ(morphinit(), 0);  // done: nothing reopened
    EXPECT_EQ(std::vector<FILE *>(exc_fps + 1, exc_fps + 1 + NUMPARTS), exc);
  });
}

TEST(FirstStartUp, StateAtLoad) {
  // Earlier tests change these globals, so their starting values can be seen only in a process
  // where nothing has run yet.
  in_fresh_process([] {
    EXPECT_EQ(display_message, &default_display_message);
    char text[] = "ignored";
    EXPECT_EQ(default_display_message(text), -1);
    EXPECT_EQ(interface_doevents_func, nullptr);
    EXPECT_EQ(dflag, 1);
    EXPECT_EQ(saflag, 1);
    // dflag and saflag are the two flags that start at 1. The rest must be 0 and are checked
    // through their sum.
    EXPECT_EQ(fnflag + fileinfoflag + frflag + abortsearch + offsetflag +
                  qxsnsflag + OpenDB,
              0);
    EXPECT_STREQ(qxrelease, "1.6");
    for (FILE *fp : database_handles()) EXPECT_EQ(fp, nullptr);
    EXPECT_EQ(qxresults.textresult, nullptr);
  });
}

}  // namespace
