// Derived inflections: the spelling rules case by case, and qxdb build with
// the forms: field, checked by the round trip of qxdb check through the
// library's own base-form search.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "inflect.h"
#include "qx.h"
#include "qxdb/qxdb_run.h"

namespace {

using qxdb::FormFlags;
using qxdbtest::run_qxdb;

// Tests derived word forms at two levels: direct calls to the spelling rules, then whole builds
// whose exception files are compared and checked against their source. The rule tests turn a row's
// flags into FormFlags and compare the resulting forms, order included. The build tests write a
// tiny lexicon, build it, and let the check command reduce the derived forms back to their lemmas.
// The last test does the same for the bundled database and also calls the library's base-form
// search itself, which needs the database opened first.
struct Case {
  const char *lemma;
  int pos;
  const char *flags;  // comma-separated forms: flags
  std::vector<std::string> forms;
};

// Turns a comma-separated list into FormFlags by applying the pieces one at a time. Spaces are not
// trimmed, so a piece must match the flag's spelling exactly. An unknown flag fails the running
// test but does not stop it, and conflicts between flags are not looked at here.
FormFlags flags_of(const std::string &text) {
  FormFlags f;
  std::string conflict, cur;
  for (size_t i = 0; i <= text.size(); ++i) {
    // The loop runs one step past the last character so that the final piece, which no comma
    // follows, is applied too. For "ves", steps 0 to 2 collect the letters and step 3 applies
    // them. Empty pieces are skipped, so "" gives default flags.
    if (i == text.size() || text[i] == ',') {
      if (!cur.empty()) {
        EXPECT_TRUE(qxdb::apply_flag(cur, f, conflict)) << cur;
      }
      cur.clear();
    } else {
      cur.push_back(text[i]);
    }
  }
  return f;
}

TEST(Inflect, RegularFormsByTheSpellingRules) {
  // The expected order matters because whole vectors are compared: for verbs the -s form, the
  // past, then the -ing form. With "both", the undoubled spelling comes before the doubled one
  // within a slot, as in traveled, travelled. A flag overrides the rule's own choice: "transfer"
  // with "single" keeps one r, and "edit" with "double" gives "editted", although that is not the
  // usual spelling.
  const Case cases[] = {
      {"city", 1, "", {"cities"}},                    // consonant + y
      {"day", 1, "", {"days"}},                       // vowel + y
      {"church", 1, "", {"churches"}},                // sibilant
      {"knife", 1, "ves", {"knives"}},                // -fe with ves
      {"leaf", 1, "ves", {"leaves"}},                 // -f with ves
      {"roof", 1, "", {"roofs"}},                     // -f without
      {"potato", 1, "oes", {"potatoes"}},             // -o with oes
      {"photo", 1, "", {"photos"}},                   // -o without
      {"honesty", 1, "uncountable", {}},              // no plural
      {"quiz", 1, "double", {"quizzes"}},             // doubled z
      {"body_of_water", 1, "", {"bodies_of_water"}},  // head before "of"
      {"mother-in-law", 1, "", {"mothers-in-law"}},
      {"ice_cream", 1, "", {"ice_creams"}},  // last word
      {"modify", 2, "", {"modifies", "modified", "modifying"}},
      {"play", 2, "", {"plays", "played", "playing"}},        // vowel + y
      {"stop", 2, "", {"stops", "stopped", "stopping"}},      // CVC doubles
      {"visit", 2, "", {"visits", "visited", "visiting"}},    // two syllables
      {"refer", 2, "", {"refers", "referred", "referring"}},  // stress-final
      {"offer", 2, "", {"offers", "offered", "offering"}},
      {"omit", 2, "", {"omits", "omitted", "omitting"}},
      {"limit", 2, "", {"limits", "limited", "limiting"}},
      {"occur", 2, "", {"occurs", "occurred", "occurring"}},
      {"control", 2, "", {"controls", "controlled", "controlling"}},
      {"transfer", 2, "single", {"transfers", "transfered", "transfering"}},
      {"edit", 2, "double", {"edits", "editted", "editting"}},  // stated
      {"travel",
       2,
       "both",
       {"travels", "traveled", "travelled", "traveling", "travelling"}},
      {"fix", 2, "", {"fixes", "fixed", "fixing"}},        // x never doubles
      {"quit", 2, "", {"quits", "quitted", "quitting"}},   // qu + vowel
      {"bake", 2, "", {"bakes", "baked", "baking"}},       // silent e
      {"agree", 2, "", {"agrees", "agreed", "agreeing"}},  // -ee keeps e
      {"die", 2, "", {"dies", "died", "dying"}},           // -ie
      {"panic", 2, "", {"panics", "panicked", "panicking"}},
      {"go", 2, "", {"goes", "goed", "going"}},  // rules know no irregulars
      {"beware", 2, "no-ed", {"bewares", "bewaring"}},
      {"set_up", 2, "", {"sets_up", "setted_up", "setting_up"}},
      {"co-operate", 2, "", {"co-operates", "co-operated", "co-operating"}},
      {"big", 3, "gradable", {"bigger", "biggest"}},
      {"happy", 3, "gradable", {"happier", "happiest"}},
      {"late", 3, "gradable", {"later", "latest"}},
      {"new", 3, "gradable", {"newer", "newest"}},  // w never doubles
      {"happy", 3, "", {}},                         // not stated gradable
      {"well-known", 3, "gradable", {}},            // collocations: none
      {"Paris", 1, "", {}},                         // a name
      {"3-d", 1, "", {}},                           // a digit
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.lemma);
    // The empty last argument means no slot is filled by hand, so the rules must supply every
    // form. That is why "go" yields "goed" here.
    EXPECT_EQ(qxdb::regular_forms(c.lemma, c.pos, flags_of(c.flags), {}),
              c.forms);
  }
}

// Without filled slots "go" gives goes, goed and going. "went" takes the past slot and "going" the
// -ing slot, so only "goes" is left to derive. For "good", "better" takes the comparative, which
// leaves the superlative to the rules as "goodest". The gradable flag is needed there, as an
// adjective without it gets no forms.
TEST(Inflect, FilledSlotsAreLeftToTheHandWrittenForms) {
  qxdb::Slots slots;
  qxdb::fill_slot("went", 2, slots);
  qxdb::fill_slot("going", 2, slots);
  EXPECT_EQ(qxdb::regular_forms("go", 2, {}, slots),
            std::vector<std::string>{"goes"});
  qxdb::Slots better;
  qxdb::fill_slot("better", 3, better);
  FormFlags g;
  g.gradable = true;
  EXPECT_EQ(qxdb::regular_forms("good", 3, g, better),
            std::vector<std::string>{"goodest"});
}

// The return value tells only whether the flag is known. "single" after "double" is still
// accepted, and the clash shows in `conflict`, so a caller has to look at both. "doubled" is
// refused because flags are matched as whole words. flags_conflict compares two separately stated
// sets, here no plural against a -ves plural.
TEST(Inflect, ConflictingFlagsAreReported) {
  FormFlags f;
  std::string conflict;
  EXPECT_TRUE(qxdb::apply_flag("double", f, conflict));
  EXPECT_TRUE(qxdb::apply_flag("single", f, conflict));
  EXPECT_NE(conflict, "");
  EXPECT_FALSE(qxdb::apply_flag("doubled", f, conflict));
  FormFlags a, b;
  a.uncountable = true;
  b.ves = true;
  EXPECT_TRUE(qxdb::flags_conflict(a, b));
}

const char *const kNouns =
    "synset thing1\nwords: thing\ngloss: an object\n\n"
    "synset city1\nwords: city\ngloss: a large town\nhypernym: thing1\n\n"
    "synset knife1\nwords: knife\ngloss: a blade with a handle\n"
    "hypernym: thing1\nforms: ves\n\n"
    "synset leave1\nwords: leave\ngloss: time away from work\n"
    "hypernym: thing1\n\n"
    "synset leaf1\nwords: leaf\ngloss: a flat green part of a plant\n"
    "hypernym: thing1\n\n"
    "synset water1\nwords: water\ngloss: a clear liquid\nhypernym: thing1\n"
    "forms: uncountable\n\n"
    "synset body_of_water1\nwords: body_of_water\ngloss: a mass of water\n"
    "hypernym: thing1\n";
// "visit" shows a verb that needs no exception lines, since its forms reduce by the ending rules.
// "forms refer: double" names the word it applies to, and "stop_up" tests a collocation built on a
// verb that has lines of its own.
const char *const kVerbs =
    "synset modify1\nwords: modify\ngloss: change a little\n\n"
    "synset refer1\nwords: refer\ngloss: send on to another\n"
    "forms refer: double\n\n"
    "synset visit1\nwords: visit\ngloss: go to see\n\n"
    "synset stop1\nwords: stop, stop_up\ngloss: come to an end\n";
const char *const kAdjs =
    "synset big1\nwords: big\ngloss: of great size\nforms: gradable\n";

class BuildForms : public ::testing::Test {
 protected:
  // The noun.exc written here is part of the source and holds the hand-made line. The build merges
  // it with the derived forms into the database's own noun.exc, which is the one the tests read.
  void SetUp() override {
    qxdbtest::write_source(src(), {{"noun.Tops", kNouns},
                                   {"verb.change", kVerbs},
                                   {"adj.all", kAdjs},
                                   {"noun.exc", "leaves leaf\n"}});
    qxdbtest::Run r = run_qxdb({"build", src(), "-o", db()});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  std::string src() const { return tmp.file("src"); }
  std::string db() const { return tmp.file("db"); }
  qxtest::TempDir tmp;
};

TEST_F(BuildForms, WritesTheLinesTheLibraryNeedsAndPassesTheRoundTrip) {
  // Lines only where the ending rules fail; a hand line keeps its bases
  // first; an uncountable noun gets no plural; a collocation whose words
  // do not reduce (no noun "body") gets a line of its own, one whose words
  // do (stopped_up through "stopped") none.
  EXPECT_EQ(qxtest::read_file(db() + "/noun.exc"),
            "bodies_of_water body_of_water\ncities city\nknives knife\n"
            "leaves leaf leave\n");
  // "modified" needs a line because removing -ed leaves "modifi", and "referred" because it leaves
  // "referr". "modifies" and "modifying" have none, since the ending rules already lead back to
  // "modify".
  EXPECT_EQ(qxtest::read_file(db() + "/verb.exc"),
            "modified modify\nreferred refer\nreferring refer\n"
            "stopped stop\nstopping stop\n");
  // Removing -er or -est leaves "bigg", which is no word here, so both forms need a line.
  EXPECT_EQ(qxtest::read_file(db() + "/adj.exc"), "bigger big\nbiggest big\n");
  // With --source the checker also derives the forms from the lexicon and looks them up in the
  // built database, so a line left out by the build would show up here.
  qxdbtest::Run r = run_qxdb({"check", db(), "--source", src()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST_F(BuildForms, CheckReportsAFormThatDoesNotReduceAtTheLemmasLine) {
  std::string text = qxtest::read_file(db() + "/noun.exc");
  size_t at = text.find("cities city\n");
  ASSERT_NE(at, std::string::npos);
  // The 12 bytes are exactly "cities city" and its newline: 6 + 1 + 4 + 1. The whole line has to
  // go, so that the rest of the file stays well formed and the lost form is the fault under test.
  text.erase(at, 12);
  qxtest::write_file(db(), "noun.exc", text);
  qxdbtest::Run r = run_qxdb({"check", db(), "--source", src()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("noun.Tops:6: noun 'cities' does not reduce to 'city' "
                       "(library gives nothing)"),
            std::string::npos)
      << r.err;
}

TEST_F(BuildForms, ConflictingAndUnknownStatementsAreBuildErrors) {
  std::string bad = tmp.file("bad");
  qxdbtest::write_source(
      bad, {{"verb.change",
             "synset refer1\nwords: refer\ngloss: send on\nforms: double\n\n"
             "synset refer2\nwords: refer\ngloss: mention\nforms: single\n\n"
             "synset go1\nwords: go\ngloss: move\nforms: ves, sideways\n"}});
  qxdbtest::Run r = run_qxdb({"build", bad, "-o", tmp.file("out")});
  EXPECT_EQ(r.status, 1);
  // The first text stops after "at " because the place of the earlier statement follows it and is
  // not checked here.
  for (const char *m :
       {"verb.change:9: forms of 'refer' contradict those stated at ",
        "verb.change:14: forms flag 'ves' does not apply to a verb",
        "verb.change:14: unknown forms flag 'sideways'"})
    EXPECT_NE(r.err.find(m), std::string::npos) << m << "\n" << r.err;
  // A failed build must leave no output directory behind, so nobody can mistake a partial database
  // for a finished one.
  EXPECT_FALSE(std::filesystem::exists(tmp.file("out")));
}

// The bundled database: the commonest derived forms reduce, and the whole
// round trip passes. Skipped when the database has not been built.
TEST(BundledInflections, CommonFormsReduceToTheirLemmas) {
  // QX_BINARY_DIR has to be a string literal, because it is joined to "/dict" by the compiler.
  const std::string dict = QX_BINARY_DIR "/dict";
  if (!std::filesystem::exists(dict + "/noun.exc"))
    GTEST_SKIP() << "the bundled database is not built";
  qxdbtest::Run r =
      run_qxdb({"check", dict, "--source", QX_SOURCE_DIR "/lexicon"});
  // This check is non-fatal, so the individual words below are still tried when the full round
  // trip reports a fault.
  EXPECT_EQ(r.status, 0) << r.err;

  // morphstr takes no database argument and works on the one opened here, so this must succeed
  // before the loop. A failure ends the test.
  ASSERT_EQ(qxtest::open_db(dict), 0);
  const struct {
    const char *form, *lemma;
    int pos;
  } forms[] = {
      {"cities", "city", NOUN},         {"libraries", "library", NOUN},
      {"knives", "knife", NOUN},        {"modified", "modify", VERB},
      {"identified", "identify", VERB}, {"stopped", "stop", VERB},
      {"bigger", "big", ADJ},           {"happier", "happy", ADJ},
  };
  // The first call passes the word, and later calls pass null to ask for the next base form of
  // that same word until null comes back. All bases are gathered and the lemma may be anywhere
  // among them, since one form can belong to several words, as "leaves" does to leaf and leave.
  for (const auto &f : forms) {
    std::vector<std::string> got;
    for (const char *b = morphstr(f.form, f.pos); b;
         b = morphstr(nullptr, f.pos))
      got.emplace_back(b);
    EXPECT_NE(std::find(got.begin(), got.end(), f.lemma), got.end()) << f.form;
  }
}

}  // namespace
