// The qx program: command lines run in-process against a small database
// compiled by qxdb from the source below, the JSON output parsed back, the
// interrupt protocol, the real binary's exit statuses, and a smoke test on
// the bundled database. Whole outputs: tests/golden/qx/ (QX_UPDATE_GOLDEN=1
// rewrites them).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "golden.h"
#include "json_writer.h"
#include "options.h"
#include "programs.h"
#include "qx.h"
#include "qx_version.h"
#include "run.h"

namespace {

// Runs the qx command line against a lexicon compiled on first use, mostly by calling qxtool::run
// in-process with temporary files as its streams, and otherwise by starting the built binary
// through the shell. Results come back as exit status, standard output and standard error, which
// are searched for fragments, compared with golden files, or parsed by a small JSON reader and
// checked against what the library itself returns. In-process runs use the library's open database
// and global flags, so a database must be opened before them; the fixture class does this for each
// of its tests. Interrupt tests feed input through a custom stream that raises SIGINT at a chosen
// line.
const std::string kQx = QX_BINARY_DIR "/tools/qx/qx";
const std::string kQxdb = QX_BINARY_DIR "/tools/qxdb/qxdb";
const std::string kGoldenDir = QX_SOURCE_DIR "/tests/golden/qx";
const std::string kBundled = QX_BINARY_DIR "/dict";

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

// The fixture database, compiled once per test process.
const std::string &fixture_db() {
  // Both directories are static, so the compiled database stays on disk until the process ends and
  // the returned reference stays valid. The initialiser of built runs once, on the first call, and
  // later calls reuse its result.
  static qxtest::TempDir src, db;
  static bool built = [] {
    for (const auto &[name, text] : kSource)
      qxtest::write_file(src.path(), name, text);
    using qxtest::shell_quote;
    return qxtest::run_shell(shell_quote(kQxdb) + " build " +
                             shell_quote(src.path()) + " -o " +
                             shell_quote(db.path()))
               .status == 0;
  }();
  // Checked on every call, not just the first, so each test that relies on a failed build reports
  // the cause itself.
  EXPECT_TRUE(built) << "qxdb could not compile the fixture";
  return db.path();
}

using Result = qxtest::ProgramRun;

// Takes over the file: it is closed here and must not be used afterwards. The rewind is needed
// because the run left the position at the end of what it wrote. Reading by count rather than by
// string keeps NUL bytes.
std::string read_all(FILE *f) {
  std::string text;
  std::rewind(f);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

// Runs qx in-process on the open database with input as standard input.
Result run_with(const std::vector<std::string> &args, FILE *in) {
  // The argv pointers point into these copies, so the copies must stay alive and unchanged in
  // number until run returns. The list holds the arguments alone, without a program name in front.
  std::vector<std::string> copies = args;
  std::vector<char *> argv;
  for (std::string &a : copies) argv.push_back(a.data());
  FILE *out = std::tmpfile();
  FILE *err = std::tmpfile();
  int status = qxtool::run(std::span<char *const>(argv), in, out, err);
  // Each read_all closes its file, so out and err need no further clean-up. The input stream stays
  // open, and closing it is up to the caller.
  return {status, read_all(out), read_all(err)};
}

// Standard input is a temporary file holding input, rewound so that qx reads it from the start.
// With the default empty input, qx meets end of file at once instead of waiting on the terminal.
Result run_qx(const std::vector<std::string> &args,
              const std::string &input = "") {
  FILE *in = std::tmpfile();
  std::fputs(input.c_str(), in);
  std::rewind(in);
  Result r = run_with(args, in);
  std::fclose(in);
  return r;
}

std::string join(const std::vector<std::string> &args) {
  std::string text;
  for (const std::string &a : args) text += (text.empty() ? "" : " ") + a;
  return text;
}

// ---- A small JSON reader, to check that the output parses back ----------

struct Json {
  // One struct serves for all kinds of value: type says which of the fields below has meaning, and
  // the others keep their defaults. Members are a vector of pairs, so an object's order and any
  // repeated keys survive parsing.
  enum Type { kNull, kBool, kNumber, kString, kArray, kObject } type = kNull;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  // Returns the first member with this key, or null when there is none. Tests use it where absence
  // is the expected result, since at() would record a failure.
  const Json *get(const std::string &key) const {
    for (const auto &[k, v] : members)
      if (k == key) return &v;
    return nullptr;
  }
  // A missing key records a failure but does not stop the test; the caller gets an empty null
  // value instead. That value is static, so the reference is good after the call.
  const Json &at(const std::string &key) const {
    static const Json missing;
    const Json *v = get(key);
    EXPECT_NE(v, nullptr) << "no member " << key;
    return v ? *v : missing;
  }
  // JSON numbers are held as double, which represents whole numbers exactly up to 2^53, so offsets
  // and counts convert back without loss.
  long num() const { return static_cast<long>(number); }
};

// A recursive-descent parser in which all methods advance the one position i_. A method that
// returns false may leave i_ anywhere and its output half filled; this does no harm because the
// failure is passed straight up to document(), which then gives up the whole text.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : s_(text) {}

  // The one value the text holds; nothing when it is not valid JSON.
  std::optional<Json> document() {
    Json v;
    if (!value(v)) return std::nullopt;
    skip_space();
    // Anything but white space after the value makes the text invalid, so two documents on one
    // line, or a number cut short by an unexpected character, are rejected here.
    if (i_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  void skip_space() {
    while (i_ < s_.size() && std::strchr(" \t\r\n", s_[i_]) != nullptr) ++i_;
  }
  // Moves past word only when it matches in full; on a mismatch i_ is unchanged, which lets
  // value() try one literal after another.
  bool literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  bool value(Json &v) {
    skip_space();
    if (i_ >= s_.size()) return false;
    char c = s_[i_];
    // The first character decides the kind, and whatever matches nothing else is tried as a
    // number, which fails when no digit is found. The comma expressions set the type first and
    // return their last operand.
    if (c == '{') return object(v);
    if (c == '[') return array(v);
    if (c == '"') return v.type = Json::kString, string(v.string);
    if (literal("null")) return v.type = Json::kNull, true;
    if (literal("true")) return v.type = Json::kBool, v.boolean = true, true;
    // boolean is not assigned here: the callers pass a newly made Json, in which it is already
    // false.
    if (literal("false")) return v.type = Json::kBool, true;
    return number(v);
  }

  // Accepts whole numbers with an optional minus sign. "-" fails for lack of digits and "01" for
  // its leading zero, while "0" and "-0" pass. For "1.5" reading stops at the point, and the
  // caller then rejects the ".5" left over.
  bool number(Json &v) {
    std::size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    std::size_t digits = i_;
    while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_])))
      ++i_;
    if (i_ == digits) return false;
    if (s_[digits] == '0' && i_ - digits > 1) return false;  // leading zero
    v.type = Json::kNumber;
    v.number = std::stod(std::string(s_.substr(start, i_ - start)));
    return true;
  }

  // Appends one code point in one to four bytes, six bits to each continuation byte. U+00E9 takes
  // the second branch: 0xC0 | (0xE9 >> 6) gives 0xC3, and 0x80 | (0xE9 & 0x3F) gives 0xA9.
  static void put_utf8(std::string &out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Reads exactly four hexadecimal digits of either case, most significant first: "00ff" gives
  // 255. The length is checked once before the loop, so the indexing inside it needs no further
  // test.
  bool hex4(unsigned &cp) {
    if (i_ + 4 > s_.size()) return false;
    cp = 0;
    for (int k = 0; k < 4; ++k) {
      char h = s_[i_++];
      if (!std::isxdigit(static_cast<unsigned char>(h))) return false;
      cp = cp * 16 + (std::isdigit(static_cast<unsigned char>(h))
                          ? h - '0'
                          : std::tolower(h) - 'a' + 10);
    }
    return true;
  }

  // A string; raw bytes must be well-formed UTF-8 without control
  // characters, escapes are decoded (surrogate pairs included).
  bool string(std::string &out) {
    ++i_;  // the opening quote
    while (i_ < s_.size()) {
      unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') return ++i_, true;
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++i_ >= s_.size()) return false;
        char e = s_[i_++];
        const char *simple = std::strchr("\"\\/bfnrt", e);
        // strchr also finds the terminating NUL of its string, so a backslash followed by a NUL
        // byte would count as a simple escape without the second condition.
        if (simple != nullptr && e != '\0') {
          out += "\"\\/\b\f\n\r\t"[simple - "\"\\/bfnrt"];
          continue;
        }
        if (e != 'u') return false;
        unsigned cp;
        if (!hex4(cp)) return false;
        // A high surrogate must be followed at once by an escaped low one; together they give one
        // code point. For D83D and DC15 this is 0x10000 + (0x3D << 10) + 0x15 = 0x1F415. A low
        // surrogate on its own is refused by the next branch.
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          unsigned low;
          if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
            return false;
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          return false;
        }
        put_utf8(out, cp);
        continue;
      }
      // The lead byte gives the length of the sequence. The bounds that follow refuse bytes 0x80
      // to 0xBF, which cannot start a character, 0xC0 and 0xC1, which could just encode ASCII in
      // two bytes, and everything above 0xF4.
      std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (c >= 0x80 && (c < 0xC2 || c > 0xF4)) return false;
      if (i_ + n > s_.size()) return false;
      for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s_[i_ + k]) & 0xC0) != 0x80)
          return false;
      out.append(s_.substr(i_, n));
      i_ += n;
    }
    // The text ended before the closing quote.
    return false;
  }

  bool array(Json &v) {
    v.type = Json::kArray;
    ++i_;
    skip_space();
    if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
    while (true) {
      // The element is added first and then parsed in place. The reference stays valid because the
      // nested calls fill the element itself and do not grow this array. After a comma another
      // value is required, so "[1,]" fails when value() meets the bracket.
      v.items.emplace_back();
      if (!value(v.items.back())) return false;
      skip_space();
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        continue;
      }
      // Whatever follows an element and is not a comma must be the closing bracket, which is
      // consumed by the increment.
      return i_ < s_.size() && s_[i_++] == ']';
    }
  }

  bool object(Json &v) {
    v.type = Json::kObject;
    ++i_;
    skip_space();
    if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
    while (true) {
      skip_space();
      std::string key;
      // The quote is checked before the call because string() skips its first character without
      // looking at it. This also refuses unquoted keys and, after a comma, a closing brace.
      if (i_ >= s_.size() || s_[i_] != '"' || !string(key)) return false;
      skip_space();
      if (i_ >= s_.size() || s_[i_++] != ':') return false;
      Json member;
      if (!value(member)) return false;
      v.members.emplace_back(std::move(key), std::move(member));
      skip_space();
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        continue;
      }
      return i_ < s_.size() && s_[i_++] == '}';
    }
  }

  // A view, not a copy: the text must outlive the reader. The Json values own their strings, so a
  // parsed document may be kept after the text is gone.
  std::string_view s_;
  std::size_t i_ = 0;
};

// Every line of out as a JSON document.
std::vector<Json> json_lines(const std::string &out) {
  // Each line is parsed on its own. One that is not valid JSON records a failure and is left out,
  // so the documents after it move up by one and the callers' checks on the count fail as well.
  std::vector<Json> docs;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::optional<Json> doc = JsonReader(line).document();
    EXPECT_TRUE(doc.has_value()) << "not JSON: " << line;
    if (doc) docs.push_back(std::move(*doc));
  }
  return docs;
}

class QxTest : public ::testing::Test {
 protected:
  // The assertion is fatal, so a test body does not run without an open database. Opening it again
  // for every test also replaces whatever database another test left open.
  void SetUp() override { ASSERT_EQ(qxtest::open_db(fixture_db()), 0); }
};

// ---- Command lines against their output ---------------------------------

struct Case {
  std::vector<std::string> args;
  int status;
  std::vector<std::string> present;
  // Empty by default, so that rows with nothing to exclude can leave it out.
  std::vector<std::string> absent = {};
};

// Runs c.args and expects its status, no error output, and each present
// text (and no absent one) in the output.
void expect_case(const Case &c) {
  Result r = run_qx(c.args);
  EXPECT_EQ(r.status, c.status) << join(c.args);
  EXPECT_EQ(r.err, "") << join(c.args);
  for (const std::string &p : c.present)
    EXPECT_NE(r.out.find(p), std::string::npos)
        << join(c.args) << ": missing \"" << p << "\" in\n"
        << r.out;
  for (const std::string &a : c.absent)
    EXPECT_EQ(r.out.find(a), std::string::npos)
        << join(c.args) << ": unexpected \"" << a << "\" in\n"
        << r.out;
}

// Each search option on a word that has the relation: the heading and a
// line that only that relation produces.
TEST_F(QxTest, EverySearchOption) {
  // The option must come first in each row, as the coverage check below takes its name from
  // args[0]. The absent texts mark limits: plain hypernyms stop one step up, at animal, without
  // reaching entity, and just one of the two noun senses of dog has a hyponym, hence "1 of 2
  // senses".
  const std::vector<Case> cases = {
      {{"--antonyms", "wet"}, 0, {"Antonyms of adj wet", "dry (vs. wet)"}},
      {{"--hypernyms", "dog"},
       0,
       {"Hypernyms of noun dog", "=> animal, beast", "Hypernyms of verb dog",
        "=> move"},
       {"=> entity"}},
      {{"--hyponyms", "dog"}, 0, {"1 of 2 senses of dog", "=> puppy"}},
      {{"--entails", "snore"}, 0, {"Entailments of verb snore", "=> sleep"}},
      {{"--similar", "wet"}, 0, {"Similar words of adj wet", "=> damp"}},
      {{"--member-holonyms", "dog"}, 0, {"MEMBER OF: pack"}},
      {{"--substance-holonyms", "ice"}, 0, {"SUBSTANCE OF: ice cream"}},
      {{"--part-holonyms", "tail"}, 0, {"PART OF: dog, domestic dog"}},
      {{"--member-meronyms", "pack"}, 0, {"HAS MEMBER: dog, domestic dog"}},
      {{"--substance-meronyms", "ice_cream"}, 0, {"HAS SUBSTANCE: ice"}},
      {{"--part-meronyms", "dog"}, 0, {"HAS PART: tail"}},
      {{"--meronyms", "dog"}, 0, {"Meronyms of noun dog", "HAS PART: tail"}},
      {{"--holonyms", "dog"}, 0, {"Holonyms of noun dog", "MEMBER OF: pack"}},
      {{"--causes", "lull"}, 0, {"Causes of verb lull", "=> sleep"}},
      {{"--participles", "running"}, 0, {"Participle of verb run"}},
      {{"--see-also", "wet"}, 0, {"See also of adj wet", "Also See-> humid"}},
      {{"--pertainyms", "canine"}, 0, {"Pertains to noun dog"}},
      {{"--pertainyms", "wetly"}, 0, {"Derived from adj wet"}},
      {{"--attributes", "wetness"}, 0, {"=> wet (vs. dry)"}},
      {{"--verb-groups", "run"},
       0,
       {"Verb groups of verb run", "be in charge of", "--------------"}},
      {{"--synonyms", "wet"}, 0, {"Synonyms of adj wet", "Also See-> humid"}},
      {{"--familiarity", "dog"},
       0,
       {"dog used as a noun is rare (polysemy count = 2)",
        "dog used as a verb is very rare"}},
      {{"--frames", "run"},
       0,
       {"Verb frames of verb run", "EX:  The children run across the yard.",
        "*> Somebody ----s something"}},
      {{"--coordinates", "cat"},
       0,
       {"Coordinate terms of noun cat", "-> animal, beast",
        "=> dog, domestic dog"}},
      {{"--relatives", "run"}, 0, {"Related senses of verb run", "------"}},
      {{"--inherited-meronyms", "dog"}, 0, {"Inherited meronyms of noun dog"}},
      {{"--inherited-holonyms", "tail"},
       0,
       {"Inherited holonyms of noun tail"}},
      {{"--concordance", "dog"},
       0,
       {"Concordance of dog\nSentences containing dog will be displayed in "
        "the Pelisar window.\n"}},
      {{"--compounds", "dog"},
       0,
       {"Compounds of noun dog\ndomestic dog\nhot dog\n"},
       {"Compounds of verb dog", "\ndog\n"}},
      {{"--overview", "dog"},
       0,
       {"Overview of noun dog", "2. dog, cad -- (a mean fellow)",
        "Overview of verb dog"},
       {"Searches available"}},
  };
  std::set<std::string> covered;
  for (const Case &c : cases) {
    expect_case(c);
    covered.insert(c.args[0].substr(2));
  }
  // Compares the rows with the program's own table of searches, so an option added there without a
  // row here fails.
  for (const qxtool::SearchInfo &s : qxtool::searches())
    EXPECT_TRUE(covered.count(std::string(s.option))) << s.option;
}

// Selection, display flags, base forms, collocations and "not found".
TEST_F(QxTest, SelectionAndDisplayOptions) {
  // Some rows depend on less obvious rules. Parts of speech may be joined by commas or given by
  // repeating --pos; after "--" the text "--synonyms" is a word to look up; blanks around a word
  // and its case do not matter. Sense 2 of run has a verb frame, yet "*>" appears only in the row
  // with --with-frames.
  const std::vector<Case> cases = {
      {{"qqq"}, 1, {"qqq: not found\n"}},
      {{"dog", "--antonyms"}, 1, {"dog: no antonyms found\n"}},
      {{"dog", "--hypernyms", "-r", "--pos=noun"},
       0,
       {"Hypernyms of noun dog, followed recursively", "=> animal, beast",
        "    => entity"},
       {"verb"}},
      {{"--tree", "--hypernyms", "dog", "--pos", "verb"},
       0,
       {"Hypernyms of verb dog, followed recursively"},
       {"noun"}},
      // --tree leaves a search without a recursive form alone.
      {{"--tree", "--overview", "dog"}, 0, {"Overview of noun dog\n"}},
      {{"dog", "--pos", "adj,adv"}, 1, {"dog: not found"}},
      {{"dog", "--pos", "adv", "--pos", "verb"},
       0,
       {"Overview of verb dog"},
       {"noun"}},
      {{"dog", "--synonyms", "--sense", "2", "--pos", "noun"},
       0,
       {"Synonyms of noun dog, sense 2\n", "Sense 2\ndog, cad"},
       {"Sense 1", "senses of dog"}},
      {{"dogs", "--hypernyms", "--pos", "noun"},
       0,
       {"Hypernyms of noun dog (base form of dogs)\n"}},
      {{"ran", "--synonyms"},
       0,
       {"Synonyms of verb run (base form of ran)", "be in charge of"}},
      {{"ice cream", "--synonyms"}, 0, {"Synonyms of noun ice cream\n"}},
      {{"  ICE_Cream ", "--synonyms"}, 0, {"Synonyms of noun ice cream\n"}},
      {{"--", "--synonyms"}, 1, {"--synonyms: not found"}},
      {{"dog", "--synonyms", "--offsets", "--pos", "noun"},
       0,
       {"\n{0"},
       {"<noun.animal>"}},
      {{"dog", "--synonyms", "--lexfiles", "--pos", "noun"},
       0,
       {"<noun.animal> dog, domestic dog", "<noun.person> dog, cad"}},
      {{"dog", "--synonyms", "--sense-numbers", "--pos", "noun"},
       0,
       {"dog#1, domestic dog#1", "dog#2, cad#1"}},
      {{"dog", "--synonyms", "--file-headers", "--pos", "noun"},
       0,
       {"Sense 1 in file \"noun.animal\"", "Sense 2 in file \"noun.person\""}},
      {{"dog", "--synonyms", "--no-glosses", "--pos", "noun"},
       0,
       {"dog, domestic dog\n"},
       {"a tame canine"}},
      {{"wet", "--synonyms", "--no-see-also"}, 0, {"wet"}, {"Also See"}},
      {{"run", "--synonyms", "--sense", "2"}, 0, {"be in charge of"}, {"*>"}},
      {{"run", "--synonyms", "--sense", "2", "--with-frames"},
       0,
       {"*> Somebody ----s something"}},
      {{"dog", "--pos", "noun", "--color"}, 0, {"\033[1mOverview of noun dog"}},
      {{"dog", "--color=never"}, 0, {"Overview"}, {"\033["}},
      {{"dog", "--color=auto"}, 0, {"Overview"}, {"\033["}},  // not a tty
      {{"dog"}, 0, {"Overview"}, {"\033["}},
  };
  for (const Case &c : cases) expect_case(c);
}

// The display flags of one run do not leak into the next.
TEST_F(QxTest, FlagsAreResetBetweenRuns) {
  // This run turns on offsets and file names and turns off glosses, all of which are global
  // library flags. The two values read next show that they are back at their defaults once the run
  // is over.
  run_qx({"dog", "--offsets", "--no-glosses", "--lexfiles"});
  EXPECT_EQ(offsetflag, 0);
  EXPECT_EQ(dflag, 1);
  Result r = run_qx({"dog", "--synonyms", "--pos", "noun"});
  // The newline directly before "dog" proves that no offset or file name precedes the words, and
  // the text after "--" that glosses are shown again.
  EXPECT_NE(r.out.find("\ndog, domestic dog -- (a tame canine"),
            std::string::npos)
      << r.out;
}

// Whole outputs, layout included: the overview with the searches available
// and the base form, and several searches with sense keys.
TEST_F(QxTest, GoldenOutputs) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
      {"overview", {"dogs"}},
      {"searches_keys",
       {"dog", "--hyponyms", "--pos", "noun", "--holonyms", "--keys"}},
  };
  for (const auto &[name, args] : runs) {
    Result r = run_qx(args);
    EXPECT_EQ(r.status, 0) << name;
    qxtest::expect_golden(kGoldenDir, name + ".out", r.out);
  }
}

TEST_F(QxTest, WordsFromStandardInput) {
  // Empty and blank lines give no result, and blanks and the carriage return around "ice cream"
  // are dropped. The status is 0 although qqq is unknown, because other words were found.
  Result r = run_qx({"--synonyms", "--pos", "noun"},
                    "dogs\n\n   \n  ice cream \r\nqqq\n");
  EXPECT_EQ(r.status, 0);
  std::size_t dog = r.out.find("Synonyms of noun dog (base form of dogs)");
  std::size_t ice = r.out.find("Synonyms of noun ice cream\n");
  std::size_t qqq = r.out.find("qqq: not found");
  ASSERT_NE(dog, std::string::npos) << r.out;
  ASSERT_NE(ice, std::string::npos) << r.out;
  ASSERT_NE(qqq, std::string::npos) << r.out;
  // Results must come in the order of the input lines.
  EXPECT_LT(dog, ice);
  EXPECT_LT(ice, qqq);

  // Status 1 covers both an input where no word is found and one that holds no word at all.
  EXPECT_EQ(run_qx({}, "qqq\n").status, 1);
  EXPECT_EQ(run_qx({}, "").status, 1);
}

// With a word on the command line, standard input is not read.
TEST_F(QxTest, ArgumentsTakePrecedenceOverInput) {
  Result r = run_qx({"qqq"}, "dog\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("dog"), std::string::npos);
}

TEST_F(QxTest, SearchesRunInTheOrderGiven) {
  Result r = run_qx(
      {"--hyponyms", "dog", "--hypernyms", "--pos", "noun", "--hyponyms"});
  // Positions in the output stand for the order of the searches. Looking again from hypo + 1 skips
  // the first heading, so a second run of the repeated option would be found.
  std::size_t hypo = r.out.find("Hyponyms of noun dog");
  std::size_t hyper = r.out.find("Hypernyms of noun dog");
  ASSERT_NE(hypo, std::string::npos);
  ASSERT_NE(hyper, std::string::npos);
  EXPECT_LT(hypo, hyper);
  EXPECT_EQ(r.out.find("Hyponyms", hypo + 1), std::string::npos)
      << "a repeated search runs once";
}

TEST_F(QxTest, AvailableSearchesFollowIsDefined) {
  Result r = run_qx({"wet"});
  std::string word = "wet";
  // Bit s.type of the mask is set when the word has that search. The same bit is tested for each
  // table entry below, so the program's list is checked both for options it lacks and for ones it
  // should not show.
  unsigned mask = is_defined(word.data(), ADJ);
  std::size_t at = r.out.find("Searches available for adj wet:\n");
  ASSERT_NE(at, std::string::npos) << r.out;
  std::string list = r.out.substr(at);
  for (const qxtool::SearchInfo &s : qxtool::searches()) {
    // The name must be followed by a newline or a blank, as otherwise an option could be matched
    // by the beginning of a longer one.
    bool listed =
        list.find(" --" + std::string(s.option) + "\n") != std::string::npos ||
        list.find(" --" + std::string(s.option) + " ") != std::string::npos;
    EXPECT_EQ(listed, (mask & (1u << s.type)) != 0) << s.option;
  }
  // The list ends at the first blank line. Within it, e - b is the length of a row without its
  // newline, which may be at most 78 characters.
  for (const std::string &row : {list.substr(0, list.find("\n\n"))})
    for (std::size_t b = 0, e; (e = row.find('\n', b)) != std::string::npos;
         b = e + 1)
      EXPECT_LE(e - b, 78u);
}

TEST_F(QxTest, SenseKeys) {
  Result r = run_qx({"--sense-key", "dog%1:18:00::"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Sense key dog%1:18:00:: (noun dog, sense 2)\n\nSense 2\n"
            "dog, cad -- (a mean fellow)\n");

  r = run_qx({"--sense-key=dog%1:18:00::", "--hypernyms", "--offsets"});
  // The key selects sense 2 of the noun, whose hypernym is person. The word animal would appear
  // only if sense 1 had been searched too.
  EXPECT_NE(r.out.find("Hypernyms of noun dog, sense 2\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("=> {"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("animal"), std::string::npos) << r.out;

  // Keys that lead nowhere: one that matches no sense, some with the word, the separator or the
  // rest lacking, one with a different first number, and one whose word is 300 letters long. All
  // must be reported as not found with status 1, quoting the key in full.
  for (const std::string &bad : std::vector<std::string>{
           "dog%1:05:99::", "dog", "%1:05:00::", "dog%9:05:00::", "dog%",
           std::string(300, 'a') + "%1:05:00::"}) {
    r = run_qx({"--sense-key", bad});
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_EQ(r.out, "Sense key " + bad + " not found\n");
  }

  // A found key and a missing word: something was found.
  r = run_qx({"qqq", "--sense-key", "wet%3:00:00::"});
  EXPECT_EQ(r.status, 0);
  EXPECT_LT(r.out.find("qqq: not found"), r.out.find("Sense key wet"));
}

// --keys lists every selected sense's key, and each key leads back to its
// sense.
TEST_F(QxTest, KeysOfTheSensesShown) {
  Result r = run_qx({"dog", "--keys", "--pos", "noun"});
  std::size_t at = r.out.find("Sense keys of noun dog:\n");
  ASSERT_NE(at, std::string::npos) << r.out;
  std::istringstream lines(r.out.substr(at));
  std::string line;
  // Reads past the heading, so the loop starts at the line for sense 1.
  std::getline(lines, line);
  for (int n = 1; n <= 2; ++n) {
    ASSERT_TRUE(std::getline(lines, line));
    std::string prefix = "  " + std::to_string(n) + ". ";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    std::string key = line.substr(prefix.size());
    // The library gets the word and the part of the key after the percent sign, and must return
    // the number printed on the line. For "  2. dog%1:18:00::" the prefix is five characters, the
    // part passed on is "1:18:00::", and the answer must be 2.
    EXPECT_EQ(GetQXSense("dog", key.substr(key.find('%') + 1).c_str()), n);
  }
  r = run_qx({"dog", "--keys", "--pos", "noun", "--sense", "2"});
  EXPECT_NE(r.out.find("  2. dog%1:18:00::\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("  1. "), std::string::npos) << r.out;
}

// ---- JSON ---------------------------------------------------------------

TEST_F(QxTest, JsonOverviewMatchesTheLibrary) {
  Result r = run_qx({"dogs", "--json", "--keys"});
  EXPECT_EQ(r.status, 0);
  std::vector<Json> docs = json_lines(r.out);
  ASSERT_EQ(docs.size(), 1u);
  const Json &doc = docs[0];
  EXPECT_EQ(doc.at("word").string, "dogs");
  const Json &results = doc.at("results");
  // There is one result for each part of speech in which the base form is defined, here noun and
  // then verb.
  ASSERT_EQ(results.items.size(), 2u);  // noun dog, verb dog

  const Json &noun = results.items[0];
  EXPECT_EQ(noun.at("search").string, "overview");
  EXPECT_EQ(noun.get("type"), nullptr);  // the option name says it
  EXPECT_EQ(noun.at("pos").string, "noun");
  EXPECT_EQ(noun.at("form").string, "dog");
  EXPECT_EQ(noun.at("base_form_of").string, "dogs");
  EXPECT_FALSE(noun.at("recursive").boolean);

  // The library's own entry serves as the expected value for everything below. It belongs to the
  // test and is used until free_index, after the polysemy check.
  IndexEntry *idx = index_lookup("dog", NOUN);
  ASSERT_NE(idx, nullptr);
  const Json &entries = noun.at("entries");
  ASSERT_EQ(entries.items.size(), 1u);
  EXPECT_EQ(entries.items[0].at("lemma").string, "dog");
  const Json &senses = entries.items[0].at("senses");
  ASSERT_EQ(senses.items.size(), 2u);
  // Offsets are indexed from 0 while senses are numbered from 1, so offset[n] belongs to sense n +
  // 1.
  for (int n = 0; n < 2; ++n) {
    const Json &sense = senses.items[n];
    EXPECT_EQ(sense.at("sense").num(), n + 1);
    EXPECT_EQ(sense.at("offset").num(), idx->offset[n]);
    char *key = QXSnsToStr(idx, n + 1);
    EXPECT_EQ(sense.at("key").string, key);
    // The key string is allocated by the library and released by the caller, once per sense.
    std::free(key);
    Synset *s = read_synset(NOUN, idx->offset[n], "dog");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(sense.at("lexfile").string, lexfiles[s->lexfile]);
    EXPECT_EQ(sense.at("pos").string, "noun");
    // dog is the first word of both synsets, and the matching word is counted from 1.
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
      EXPECT_EQ(words.items[j].at("sense").num(), getsearchsense(s, j + 1));
    }
    // The JSON splits the library's definition into a gloss and its quoted examples. Joining them
    // again must give the original: "a tame canine" and "the dog barked" become (a tame canine;
    // "the dog barked").
    std::string gloss = sense.at("gloss").string;
    for (const Json &e : sense.at("examples").items)
      gloss += "; \"" + e.string + "\"";
    EXPECT_EQ("(" + gloss + ")", s->defn);
    // An overview follows no relation, so the member is absent rather than an empty array.
    EXPECT_EQ(sense.get("targets"), nullptr);
    free_synset(s);
  }
  EXPECT_EQ(entries.items[0].at("polysemy").num(), idx->polycount);
  free_index(idx);
  EXPECT_EQ(senses.items[0].at("gloss").string, "a tame canine");
  ASSERT_EQ(senses.items[0].at("examples").items.size(), 1u);
  EXPECT_EQ(senses.items[0].at("examples").items[0].string, "the dog barked");

  EXPECT_EQ(senses.items[1].at("words").items[0].at("sense").num(), 2);

  // The searches available, by option name, as is_defined gives them.
  std::string word = "dog";
  unsigned mask = is_defined(word.data(), NOUN);
  std::vector<std::string> expected, listed;
  // The expected names are collected in table order, and the comparison of the two vectors checks
  // that order too. SIMILARPTR is left out for the noun even when its bit is set in the mask.
  for (const qxtool::SearchInfo &s : qxtool::searches())
    if ((mask & (1u << s.type)) && s.type != SIMILARPTR)
      expected.emplace_back(s.option);
  for (const Json &a : noun.at("available").items) listed.push_back(a.string);
  EXPECT_EQ(listed, expected);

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
  Result r = run_qx({"--json", "dog", "--hypernyms", "-r", "--sense", "1"});
  std::vector<Json> docs = json_lines(r.out);
  ASSERT_EQ(docs.size(), 1u);
  const Json &results = docs[0].at("results");
  // No part of speech is given, and sense 1 has a hypernym both as a noun and as a verb, hence two
  // results.
  ASSERT_EQ(results.items.size(), 2u);
  const Json &noun = results.items[0];
  EXPECT_TRUE(noun.at("recursive").boolean);
  EXPECT_EQ(noun.at("sense").num(), 1);
  // From here the nesting follows dog to animal to entity, one targets array inside the other.
  const Json &dog = noun.at("entries").items[0].at("senses").items[0];
  ASSERT_EQ(dog.at("targets").items.size(), 1u);
  const Json &animal = dog.at("targets").items[0];
  EXPECT_EQ(animal.at("relation").string, "hypernym");
  EXPECT_EQ(animal.at("words").items[1].at("word").string, "beast");
  EXPECT_EQ(animal.at("words").items[0].at("sense").num(), 1);
  ASSERT_EQ(animal.at("targets").items.size(), 1u);
  const Json &entity = animal.at("targets").items[0];
  EXPECT_EQ(entity.at("words").items[0].at("word").string, "entity");
  // entity has no hypernym, so the chain ends there, without an empty targets array.
  EXPECT_EQ(entity.get("targets"), nullptr);
  // The nested synset must be the one animal's own pointer leads to, not merely one with the same
  // word.
  EXPECT_EQ(animal.at("pointers").items[0].at("offset").num(),
            entity.at("offset").num());

  r = run_qx({"--json", "dog", "--antonyms"});
  EXPECT_EQ(r.status, 1);
  // A word without results still gets its line of JSON, so the output has one document per word,
  // while the status says that nothing was found.
  EXPECT_EQ(r.out, "{\"word\":\"dog\",\"results\":[]}\n");
}

// The meronym search merges its three kinds; a satellite names its head;
// markers and sense-key lookups are given their own fields.
TEST_F(QxTest, JsonMergedRelationsAndSenseKeys) {
  // The source gives this relation from the other end, as ice being substance-of ice_cream1; the
  // search from ice cream must find it reversed. Its target names the exact kind, although the
  // search asked for all meronyms.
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
  // A satellite is reported as an ordinary adjective; the separate flag and the head word carry
  // the difference.
  EXPECT_EQ(damp.at("pos").string, "adj");
  EXPECT_TRUE(damp.at("satellite").boolean);
  EXPECT_EQ(damp.at("head").at("word").string, "wet");

  docs = json_lines(run_qx({"--json", "--sense-key", "dog%1:18:00::",
                            "--hypernyms", "--sense-key", "nope%1:00:00::"})
                        .out);
  // Each key gets a document of its own, in the order given. The search applies to the key that
  // was found; the other key's document says so and has no synset.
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
  // The string with a NUL is built with an explicit length, as it would otherwise end at that
  // byte. In a malformed sequence each bad byte is escaped separately, while a valid character
  // next to it stays: "\xc3(" keeps its parenthesis.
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
  };
  for (const auto &[input, expected] : cases) {
    std::string quoted = qxtool::json_quote(input);
    EXPECT_EQ(quoted, expected);
    std::optional<Json> back = JsonReader(quoted).document();
    ASSERT_TRUE(back.has_value()) << quoted;
    // Only the type is compared here. An escaped byte such as 0xff reads back as the character
    // U+00FF, two bytes in UTF-8, so malformed input does not return unchanged.
    EXPECT_EQ(back->type, Json::kString);
  }
  // Text that is valid UTF-8 reads back unchanged.
  for (std::string s : {"a\"b\\c", "tab\there", "caf\xc3\xa9"})
    EXPECT_EQ(JsonReader(qxtool::json_quote(s)).document()->string, s);
}

// ---- Usage, help and the real program ------------------------------------

TEST_F(QxTest, BadUsage) {
  // Covers unknown options, missing, empty or unknown values, a trailing comma, sense numbers that
  // are negative, too large or not numeric, and values given to options that take none.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus", "dog"},
      {"-x"},
      {"dog", "--pos"},
      {"dog", "--pos", "noon"},
      {"dog", "--pos="},
      {"dog", "--pos", "noun,"},
      {"dog", "--sense", "x"},
      {"dog", "--sense=-1"},
      {"dog", "--sense", "99999999999"},
      {"--sense-key"},
      {"--json=yes", "dog"},
      {"--hypernyms=2", "dog"},
      {"--color=pink", "dog"},
  };
  // A usage error gives status 2 and nothing on standard output, so a script does not mistake it
  // for a result. The message is a single line, counted by its newlines, that starts with the
  // program's name and ends by pointing to the help.
  for (const std::vector<std::string> &args : bad) {
    Result r = run_qx(args);
    EXPECT_EQ(r.status, 2) << join(args);
    EXPECT_EQ(r.out, "") << join(args);
    EXPECT_EQ(r.err.rfind("qx: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("see 'qx --help'\n"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// --help and docs/qx.md both name every option.
TEST_F(QxTest, HelpAndReferenceListEveryOption) {
  Result r = run_qx({"--help"});
  EXPECT_EQ(r.status, 0);
  // Asking for help wins over a word on the same command line and prints the same text in either
  // spelling.
  EXPECT_EQ(run_qx({"dog", "-h"}).out, r.out);
  std::string doc = qxtest::read_file(QX_SOURCE_DIR "/docs/qx.md");
  // An empty document would otherwise produce one failure for each name below.
  ASSERT_FALSE(doc.empty());
  std::vector<std::string> names = {"--tree",          "-r",
                                    "--pos",           "--sense",
                                    "--sense-key",     "--keys",
                                    "--json",          "--color",
                                    "--offsets",       "--lexfiles",
                                    "--sense-numbers", "--file-headers",
                                    "--no-glosses",    "--no-see-also",
                                    "--with-frames",   "--help",
                                    "--version",       "--db",
                                    "--regex",         "--quiet"};
  // The search options come from the program's table, so a new one must be added to both the help
  // and the reference before this passes.
  for (const qxtool::SearchInfo &s : qxtool::searches())
    names.push_back("--" + std::string(s.option));
  for (const std::string &n : names) {
    EXPECT_NE(r.out.find(n), std::string::npos) << "--help lacks " << n;
    EXPECT_NE(doc.find("`" + n), std::string::npos) << "docs/qx.md lacks " << n;
  }
}

// Both strings go into the shell command as they are, so callers quote paths themselves. env
// stands before the program and may be an assignment or an env command. Input comes from
// /dev/null, so a call without a word cannot wait for the terminal.
Result run_binary(const std::string &args, const std::string &env) {
  return qxtest::run_shell(env + " " + qxtest::shell_quote(kQx) + " " + args +
                           " < /dev/null");
}

TEST(QxProgram, ExitStatuses) {
  const std::string db = "QXSEARCHDIR='" + fixture_db() + "'";
  EXPECT_EQ(run_binary("dog", db).status, 0);
  EXPECT_EQ(run_binary("qqq", db).status, 1);
  EXPECT_EQ(run_binary("--bogus", db).status, 2);
  Result help = run_binary("--help", db);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: qx WORD...", 0), 0u);
  // Run without a database setting, as the version needs none. The library's version function must
  // agree with the constant the program prints.
  Result version = run_binary("--version", "");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "qx (Quorvex) " QX_VERSION_STRING "\n");
  EXPECT_STREQ(qx_version(), QX_VERSION_STRING);
}

// A database that cannot be opened: status 3, nothing on standard output,
// and one line naming the directory and what is wrong with it (the first
// file missing, in the order the library opens them).
TEST(QxProgram, DatabaseThatCannotBeOpened) {
  // Three kinds of bad database: a directory with no files, one that has everything except
  // cousin.tps, and a path that is a plain file. The partial copy shows that a file opened late is
  // checked and named as well.
  qxtest::TempDir empty, partial, file_dir;
  for (const auto &entry : std::filesystem::directory_iterator(fixture_db()))
    if (entry.path().filename() != "cousin.tps")
      std::filesystem::copy(entry.path(), partial.path());
  qxtest::write_file(file_dir.path(), "plain", "not a database\n");
  const std::string plain = file_dir.path() + "/plain";
  struct Bad {
    std::string args, env, dir, why;
  };
  const std::vector<Bad> cases = {
      {"--db " + qxtest::shell_quote(empty.path()) + " dog", "", empty.path(),
       "cannot read noun.dat"},
      {"--db=" + qxtest::shell_quote(partial.path()) + " dog", "",
       partial.path(), "cannot read cousin.tps"},
      {"--db " + qxtest::shell_quote(plain) + " dog", "", plain,
       "not a directory"},
      {"--db /nonexistent/qx dog", "", "/nonexistent/qx", "No such file"},
      // The environment's directory is named the same way.
      {"dog", "QXSEARCHDIR=" + qxtest::shell_quote(empty.path()), empty.path(),
       "cannot read noun.dat"},
  };
  // The binary is run here, not the in-process function, since choosing and opening the database
  // happens outside qxtool::run in these tests.
  for (const Bad &c : cases) {
    Result r = run_binary(c.args, c.env);
    EXPECT_EQ(r.status, 3) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err.rfind("qx: cannot open the database in " + c.dir + ": ", 0),
              0u)
        << r.err;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
  }
  // --db wins over the environment.
  Result good = run_binary("--db " + qxtest::shell_quote(fixture_db()) + " dog",
                           "QXSEARCHDIR=" + qxtest::shell_quote(empty.path()));
  // The environment names the empty directory, which gives status 3 in the cases above, so success
  // means the option was used.
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_NE(good.out.find("a mean fellow"), std::string::npos);
}

// ---- Ctrl-C ---------------------------------------------------------------

// Standard input that delivers one line per read and raises SIGINT
// `times` times before handing out line `interrupt_at` (0-based), as a
// user's Ctrl-C would.
struct InterruptingInput {
  std::vector<std::string> lines;
  std::size_t next = 0;
  std::size_t interrupt_at;
  int times = 1;
};

// Returning 0 signals end of input. One line per call keeps the stream from buffering later lines,
// so the signal arrives after the earlier words were searched and before the next one is known.
// std::raise returns only after a handler has run, which makes the moment exact. A line must fit
// in size, as next moves on whatever was copied.
ssize_t interrupting_read(void *cookie, char *buf, std::size_t size) {
  auto *in = static_cast<InterruptingInput *>(cookie);
  if (in->next >= in->lines.size()) return 0;
  if (in->next == in->interrupt_at)
    for (int k = 0; k < in->times; ++k) std::raise(SIGINT);
  const std::string &line = in->lines[in->next++];
  std::size_t n = std::min(size, line.size());
  std::memcpy(buf, line.data(), n);
  return static_cast<ssize_t>(n);
}

Result run_interrupted(const std::vector<std::string> &args,
                       InterruptingInput input) {
  // Only reading is supplied; the stream needs no write, seek or close function. The cookie is the
  // address of the by-value parameter, which lives until this function returns, after the stream
  // is closed.
  cookie_io_functions_t io = {interrupting_read, nullptr, nullptr, nullptr};
  FILE *in = fopencookie(&input, "r", io);
  Result r = run_with(args, in);
  std::fclose(in);
  return r;
}

// The search running at Ctrl-C stops after its first sense, shows it with
// the interruption notice, and nothing more is searched.
TEST_F(QxTest, CtrlCStopsTheSearch) {
  // The signal comes before "dog" is delivered: cat is complete by then, dog is the search that
  // stops, and entity must not appear at all.
  Result r = run_interrupted({"--synonyms", "--pos", "noun"},
                             {{"cat\n", "dog\n", "entity\n"}, 0, 1});
  EXPECT_EQ(r.status, qxtool::kInterrupted);
  EXPECT_NE(r.out.find("Synonyms of noun cat\n"), std::string::npos);
  std::size_t dog = r.out.find("Synonyms of noun dog\n");
  ASSERT_NE(dog, std::string::npos) << r.out;
  // Cutting off cat's output keeps its "Sense 1" from satisfying the checks meant for dog.
  std::string tail = r.out.substr(dog);
  EXPECT_NE(tail.find("Sense 1\ndog, domestic dog"), std::string::npos) << tail;
  EXPECT_EQ(tail.find("Sense 2"), std::string::npos) << tail;
  EXPECT_TRUE(tail.ends_with("\nSearch Interrupted...\n")) << tail;
  EXPECT_EQ(r.out.find("entity"), std::string::npos);
  // The hook and the handler are the caller's again.
  EXPECT_EQ(interface_doevents_func, nullptr);
  struct sigaction now;
  // With a null new action, sigaction just reports the current handler.
  sigaction(SIGINT, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);

  // The structured search is not interruptible; JSON output stops after
  // the word it was on, and says so.
  r = run_interrupted({"--json"}, {{"cat\n", "dog\n", "entity\n"}, 0, 1});
  EXPECT_EQ(r.status, qxtool::kInterrupted);
  std::vector<Json> docs = json_lines(r.out);
  // cat and dog each have a document, and the flag is on the last one alone. entity has none.
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs[0].get("interrupted"), nullptr);
  EXPECT_TRUE(docs[1].at("interrupted").boolean);
}

TEST_F(QxTest, SecondCtrlCEndsTheProgram) {
  // EXPECT_EXIT runs the statement in a child process, so the signal ends that child and not the
  // test program. Both signals are raised before "dog" is delivered; the first is caught as a
  // request to stop, and the second must kill.
  EXPECT_EXIT(run_interrupted({"--synonyms"}, {{"cat\n", "dog\n"}, 0, 1, 2}),
              ::testing::KilledBySignal(SIGINT), "");
}

// ---- The bundled database -------------------------------------------------

// Every lemma of every index file of the bundled database.
std::vector<std::string> bundled_lemmas() {
  // A lemma found in several index files is listed once for each. Lines that begin with a blank
  // are the header and are skipped; in the others the lemma is the text before the first blank.
  std::vector<std::string> lemmas;
  for (const char *part : {"noun", "verb", "adj", "adv"}) {
    std::istringstream lines(qxtest::read_file(kBundled + "/" + part + ".idx"));
    std::string line;
    while (std::getline(lines, line))
      if (!line.empty() && line[0] != ' ')
        lemmas.push_back(line.substr(0, line.find(' ')));
  }
  return lemmas;
}

TEST(QxBundled, EveryWordGivesValidJson) {
  // The bundled database may not have been built, in which case the test is skipped rather than
  // failed.
  if (!std::filesystem::exists(kBundled + "/noun.idx"))
    GTEST_SKIP() << "no bundled database in " << kBundled;
  ASSERT_EQ(qxtest::open_db(kBundled), 0);
  Result text = run_qx({"dog"});
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("Overview of noun dog"), std::string::npos);

  std::vector<std::string> lemmas = bundled_lemmas();
  // Guards against index files that could not be read, which would make the comparison below pass
  // on nothing.
  ASSERT_GT(lemmas.size(), 1000u);
  std::string input;
  for (const std::string &l : lemmas) input += l + "\n";
  // All lemmas go through one run, so this also checks that no state is carried from one word to
  // the next in a way that breaks the output.
  Result r = run_qx({"--json", "--hypernyms", "--keys"}, input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::vector<Json> docs = json_lines(r.out);
  // One document per input line, with repeated lemmas answered each time. The counts must agree
  // before documents and lemmas are compared by position.
  ASSERT_EQ(docs.size(), lemmas.size());
  for (std::size_t i = 0; i < docs.size(); ++i)
    ASSERT_EQ(docs[i].at("word").string, lemmas[i]);
}

// Without QXSEARCHDIR or QXHOME the program finds the bundled database.
TEST(QxBundled, DefaultDirectory) {
  if (!std::filesystem::exists(kBundled + "/noun.idx"))
    GTEST_SKIP() << "no bundled database in " << kBundled;
  // env -u removes both variables for this command, so settings inherited from the user's shell
  // cannot decide which database is opened.
  Result r = run_binary("dog --pos noun", "env -u QXSEARCHDIR -u QXHOME");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Overview of noun dog"), std::string::npos);
}

}  // namespace
