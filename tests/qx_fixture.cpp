// The qx tests' fixture lexicon, compiled by qxdb, and qx run in-process
// (see qx_fixture.h).
#include "qx_fixture.h"

#include <map>
#include <span>

#include "run.h"

namespace qxtooltest {

namespace {

// The fixture lexicon: every relation qx has a search for, two senses of
// "dog" in two lexicographer files and a verb "dog", a collocation, a
// satellite, a verb group, and an irregular verb form.
const std::map<std::string, std::string> kSource = {
    {"noun.Tops",
     "synset entity1\nwords: entity\ngloss: whatever exists\n\n"
     "synset animal1\nwords: animal=2, beast\n"
     "gloss: a living thing that moves about\nhypernym: entity1\n\n"
     "synset person1\nwords: person=4\ngloss: a human being\n"
     "hypernym: entity1\n"},
    {"noun.animal",
     "synset dog1\nwords: dog=5, domestic_dog\n"
     "gloss: a tame canine; \"the dog barked\"\nhypernym: animal1\n"
     "member-of: noun.group:pack1\nhas-part: noun.body:tail1\n\n"
     "synset puppy1\nwords: puppy\ngloss: a young dog\nhypernym: dog1\n\n"
     "synset cat1\nwords: cat=3\ngloss: a small tame feline\n"
     "hypernym: animal1\n"},
    {"noun.person",
     "synset dog2\nwords: dog=1, cad\ngloss: a mean fellow\n"
     "hypernym: person1\n"},
    {"noun.group",
     "synset pack1\nwords: pack\ngloss: a group of hunting animals\n"
     "hypernym: entity1\n"},
    {"noun.body",
     "synset tail1\nwords: tail\ngloss: the hind part of an animal\n"
     "hypernym: entity1\n"},
    {"noun.food",
     "synset hot_dog1\nwords: hot_dog\ngloss: a sausage in a bun\n"
     "hypernym: entity1\n\n"
     "synset ice_cream1\nwords: ice_cream=2\ngloss: a frozen sweet\n"
     "hypernym: entity1\n\n"
     "synset ice1\nwords: ice\ngloss: frozen water\nhypernym: entity1\n"
     "substance-of: ice_cream1\n"},
    {"noun.attribute",
     "synset wetness1\nwords: wetness\ngloss: the state of being wet\n"
     "hypernym: entity1\nattribute: adj.all:wet1\n"},
    {"verb.motion",
     "synset move1\nwords: move=3\ngloss: change place\nframes: 2\n\n"
     "synset run1\nwords: run=6\ngloss: move fast on foot\nhypernym: move1\n"
     "frames: 2, 22\nexample: The children %s across the yard.\n\n"
     "synset dog3\nwords: dog\ngloss: follow closely\nhypernym: move1\n"
     "frames: 9\n\n"
     "synset run2\nwords: run=2\ngloss: be in charge of\nframes: 8\n"
     "verb-group: run1\n"},
    {"verb.body",
     "synset sleep1\nwords: sleep=2\ngloss: rest with eyes closed\n"
     "frames: 2\n\n"
     "synset snore1\nwords: snore\ngloss: breathe noisily while asleep\n"
     "entails: sleep1\nframes: 2\n\n"
     "synset lull1\nwords: lull\ngloss: make someone fall asleep\n"
     "cause: sleep1\nframes: 9\n"},
    {"adj.all",
     "synset wet1\nwords: wet=2\ngloss: covered with water\n"
     "antonym: wet -> dry1/dry\nalso-see: humid1\n\n"
     "synset dry1\nwords: dry=1\ngloss: free from water\n\n"
     "satellite damp1\nwords: damp\ngloss: slightly wet\n"
     "similar-to: wet1\n\n"
     "synset humid1\nwords: humid\ngloss: full of moisture in the air\n"},
    {"adj.pert",
     "synset canine1\nwords: canine\ngloss: of or like a dog\n"
     "pertains-to: canine -> noun.animal:dog1/dog\n"},
    {"adj.ppl",
     "synset running1\nwords: running\ngloss: moving quickly on foot\n"
     "participle-of: running -> verb.motion:run1/run\n"},
    {"adv.all",
     "synset well1\nwords: well=3\ngloss: in a good way\n\n"
     "synset wetly1\nwords: wetly\ngloss: in a wet way\n"
     "derived-from: wetly -> adj.all:wet1/wet\n"},
    {"verb.exc", "ran run\n"},
    {"noun.exc", ""},
    {"adj.exc", ""},
    {"adv.exc", ""},
    {"cousin.tps", ""},
    {"cousin.exc", ""},
};

}  // namespace

// Each map key becomes a file name in src_dir and its value the whole text of that file. An empty
// value still yields a file, so "noun.exc" is written with nothing in it. The result rests on the
// exit status of qxdb alone, where 0 means success.
bool compile_lexicon(const std::map<std::string, std::string> &source,
                     const std::string &src_dir, const std::string &db_dir) {
  // The sources go to disk before the command runs, as qxdb is a separate program that reads them
  // from src_dir.
  for (const auto &[name, text] : source)
    qxtest::write_file(src_dir, name, text);
  using qxtest::shell_quote;
  // The command is one string for the shell, so the program and both directories are quoted to
  // survive blanks or special characters in a path.
  return qxtest::run_shell(shell_quote(kQxdb) + " build " +
                           shell_quote(src_dir) + " -o " + shell_quote(db_dir))
             .status == 0;
}

// The fixture database, compiled once per test process.
const std::string &fixture_db() {
  // Static objects in a function are initialised once, in the order written, so both directories
  // exist before the next line uses their paths. They live until the process ends, and the
  // returned path is needed that long.
  static qxtest::TempDir src, db;
  // The outcome is kept, so a failed compile is not tried again by later calls.
  static bool built = compile_lexicon(kSource, src.path(), db.path());
  // This stands outside the initialiser, so each test that asks for the database reports the
  // failure. ASSERT_TRUE cannot be used here, because it needs a function that returns void.
  EXPECT_TRUE(built) << "qxdb could not compile the fixture";
  return db.path();
}

using Result = qxtest::ProgramRun;

// The caller must not touch f afterwards, and a file from tmpfile() disappears with the close.
std::string read_all(FILE *f) {
  std::string text;
  // The program has just written to f, so the position is at its end. C also demands a
  // repositioning between writing and reading the same stream.
  std::rewind(f);
  char buf[4096];
  // The count, not a terminating NUL, sets how much is appended, so NUL bytes in the output are
  // kept. A count of 0 ends the loop.
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

// Runs qx in-process on the open database with input as standard input.
Result run_with(const std::vector<std::string> &args, FILE *in) {
  // The program takes non-const char pointers, so it gets pointers into these copies. The vector
  // must stay unchanged until the run ends, or the pointers in argv would dangle.
  std::vector<std::string> copies = args;
  std::vector<char *> argv;
  for (std::string &a : copies) argv.push_back(a.data());
  // Two separate files let a test tell standard output from standard error.
  FILE *out = std::tmpfile();
  FILE *err = std::tmpfile();
  // argv holds just the given arguments, with no program name in front and no null pointer at the
  // end, as the span carries the count.
  int status = qxtool::run(std::span<char *const>(argv), in, out, err);
  return {status, read_all(out), read_all(err)};
}

// The text goes through a temporary file because the program reads a FILE. An empty input gives an
// immediate end of file.
Result run_qx(const std::vector<std::string> &args, const std::string &input) {
  FILE *in = std::tmpfile();
  std::fputs(input.c_str(), in);
  // Without this the program would start reading at the end of the text just written.
  std::rewind(in);
  Result r = run_with(args, in);
  // run_with closes its output files but leaves the input to its caller.
  std::fclose(in);
  return r;
}

// {"dog", "cat"} gives "dog cat". No quotes are added, so an argument that holds a blank looks
// like two.
std::string join(const std::vector<std::string> &args) {
  std::string text;
  for (const std::string &a : args) text += (text.empty() ? "" : " ") + a;
  return text;
}

}  // namespace qxtooltest
