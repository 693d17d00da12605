// The lookup program myqx, run as a whole on a fixture database: its
// standard output for each kind of input line is compared with the golden
// files in tests/golden/myqx/ (QX_UPDATE_GOLDEN=1 rewrites them).
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"
#include "golden.h"
#include "programs.h"

namespace {

const std::string kProgram = QX_BINARY_DIR "/lookup/myqx";
const std::string kGoldenDir = QX_SOURCE_DIR "/tests/golden/myqx";

qxtest::Db lookup_db() {
  qxtest::Db db;
  db.data["noun"] = {
      {"entity", "@self 03 n 01 entity 0 000 | that which exists"},
      {"animal",
       "@self 05 n 01 animal 0 001 @ @entity n 0000 | a living creature that "
       "moves"},
      {"dog1",
       "@self 05 n 01 dog 0 001 @ @animal n 0000 | a tame canine kept as a "
       "pet"},
      {"dog2",
       "@self 18 n 01 dog 1 001 @ @person n 0000 | an unpleasant fellow"},
      {"person", "@self 18 n 01 person 0 001 @ @entity n 0000 | a human being"},
      {"widget1",
       "@self 06 n 01 widget 0 000 | a gadget of no particular kind"},
      {"widget2",
       "@self 06 n 01 widget 1 001 @ @entity n 0000 | a small control on a "
       "screen"},
      {"cookie",
       "@self 13 n 01 chocolate_chip_cookie 0 001 @ @entity n 0000 | "
       "a sweet biscuit   studded with bits of chocolate"},
      {"blank", "@self 03 n 01 blank 0 000"},
  };
  db.index["noun"] = {
      "entity n 1 0 1 1 @n:entity",
      "animal n 1 1 @ 1 1 @n:animal",
      "dog n 2 1 @ 2 1 @n:dog1 @n:dog2",
      "person n 1 1 @ 1 0 @n:person",
      "widget n 2 1 @ 2 0 @n:widget1 @n:widget2",
      "chocolate_chip_cookie n 1 1 @ 1 0 @n:cookie",
      "blank n 1 0 1 0 @n:blank",
  };
  db.data["verb"] = {
      {"move", "@self 38 v 01 move 0 000 01 + 02 00 | change place"},
      {"run1",
       "@self 38 v 01 run 0 001 @ @move v 0000 01 + 02 00 | move fast on foot"},
      {"run2", "@self 41 v 01 run 1 000 01 + 08 00 | be in charge of"},
      {"dog",
       "@self 38 v 01 dog 0 001 @ @move v 0000 01 + 09 00 | follow closely"},
  };
  db.index["verb"] = {
      "move v 1 0 1 0 @v:move",
      "run v 2 1 @ 2 1 @v:run1 @v:run2",
      "dog v 1 1 @ 1 0 @v:dog",
  };
  db.data["adj"] = {
      {"good", "@self 00 a 01 good 0 000 | having the right qualities"}};
  db.index["adj"] = {"good a 1 0 1 0 @a:good"};
  db.data["adv"] = {{"well", "@self 02 r 01 well 0 000 | in a good way"}};
  db.index["adv"] = {"well r 1 0 1 0 @r:well"};
  db.exc["verb"] = {"ran run"};
  db.exc["adj"] = {"better good"};
  db.exc["adv"] = {"better well"};
  return db;
}

using qxtest::ProgramRun;

// Runs myqx on input with QXSEARCHDIR pointing at dbdir.
ProgramRun run_myqx(const std::string &dbdir, const std::string &input) {
  qxtest::ScopedEnv env("QXSEARCHDIR", dbdir.c_str());
  return qxtest::run_shell(qxtest::shell_quote(kProgram), input);
}

class MyqxTest : public ::testing::Test {
 protected:
  void SetUp() override { qxtest::write_db(db_.path(), lookup_db()); }

  // Compares the output for input with the golden file name.out.
  void expect_golden(const std::string &name, const std::string &input) {
    ProgramRun run = run_myqx(db_.path(), input);
    EXPECT_EQ(run.status, 0) << name;
    EXPECT_EQ(run.err, "") << name;
    qxtest::expect_golden(kGoldenDir, name + ".out", run.out);
  }

  qxtest::TempDir db_;
};

// Found in the noun and verb indexes as typed: no "=>" line there; the
// noun pass walks the first sense's chain to its top.
TEST_F(MyqxTest, WordFoundDirectly) { expect_golden("found", "dog\n"); }

// Reduced to its base form in the noun pass and in the verb pass.
TEST_F(MyqxTest, InflectedWord) { expect_golden("inflected", "dogs\n"); }

// Upper case is found like lower case; the "=>" lines show it lowered.
TEST_F(MyqxTest, UpperCaseInput) { expect_golden("uppercase", "DOGS\nDog\n"); }

// In no index and with no base form: "(null)" and "no match found" in
// every pass.
TEST_F(MyqxTest, UnknownWord) { expect_golden("unknown", "qqq\n\n"); }

// Each word is reduced in the part of speech being searched.
TEST_F(MyqxTest, BaseFormInEachPartOfSpeech) {
  expect_golden("reduced", "ran\nbetter\n");
}

// A first sense without hypernyms: the walk goes on to the next sense.
TEST_F(MyqxTest, FirstSenseWithoutHypernyms) {
  expect_golden("bare_first", "widget\n");
}

// A long collocation read whole, a carriage return dropped, a missing gloss.
TEST_F(MyqxTest, LongLinesAndMissingGloss) {
  expect_golden("long_line", "chocolate_chip_cookie\r\nblank\n");
}

TEST_F(MyqxTest, FatalErrorWithoutADatabase) {
  qxtest::TempDir empty;
  ProgramRun run = run_myqx(empty.path(), "dog\n");
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.out, "qx: Fatal error - cannot open Quorvex database\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(MyqxTest, Usage) {
  const std::string program = qxtest::shell_quote(kProgram);
  ProgramRun help = qxtest::run_shell(program + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE((help.out + help.err).find("usage: myqx"), std::string::npos);
  EXPECT_EQ(qxtest::run_shell(program + " extra").status, 2);
}

}  // namespace
