// The option table of qx and its parser, getopt_long: long options with
// "--name VALUE" or "--name=VALUE" and unambiguous prefixes of their names,
// the short options -r and -h, words anywhere among them (kept in order
// with the sense keys), and "--" to end the options.
#include "options.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "qx.h"

namespace qxtool {
namespace {

// Holds the search and option tables and turns a command line into an Options value. parse_options
// makes a Parser, whose constructor merges both tables into one for getopt_long; run() passes each
// code it returns to handle(), which records words and searches and sends other long options to
// apply(). The first problem leaves a message in error and stops the parse, with whatever was read
// so far still in opts. The search table also feeds the help text and the lookups by type.
// getopt_long works on globals, so two parses must not overlap.
constexpr std::array<SearchInfo, MAXSEARCH> kSearches = {{
    {ANTONYMPTR, "antonyms", "Antonyms",
     "words of opposite meaning (adjectives: also indirect)"},
    {HYPERNYMPTR, "hypernyms", "Hypernyms", "more general synsets"},
    {HYPOPTR, "hyponyms", "Hyponyms", "more specific synsets"},
    {ENTAILMENTPTR, "entails", "Entailments", "what a verb entails"},
    {SIMILARPTR, "similar", "Similar words", "adjectives similar in meaning"},
    {MEMBERHOLOPTR, "member-holonyms", "Member holonyms",
     "groups this is a member of"},
    {SUBSTANCEHOLOPTR, "substance-holonyms", "Substance holonyms",
     "things this is a substance of"},
    {PARTHOLOPTR, "part-holonyms", "Part holonyms", "wholes this is a part of"},
    {MEMBERMEROPTR, "member-meronyms", "Member meronyms", "members of this"},
    {SUBSTANCEMEROPTR, "substance-meronyms", "Substance meronyms",
     "substances of this"},
    {PARTMEROPTR, "part-meronyms", "Part meronyms", "parts of this"},
    {MERONYMPTR, "meronyms", "Meronyms", "all members, substances and parts"},
    {HOLONYMPTR, "holonyms", "Holonyms",
     "everything this is a member, substance or part of"},
    {CAUSEPTR, "causes", "Causes", "what a verb causes"},
    {PARTICIPLEPTR, "participles", "Participles",
     "the verb an adjective is a participle of"},
    {ALSOSEEPTR, "see-also", "See also", "see-also references"},
    {PERTAINPTR, "pertainyms", "Pertainyms",
     "what an adjective pertains to, an adverb comes from"},
    {ATTRIBUTEPTR, "attributes", "Attributes",
     "attributes of nouns and adjectives"},
    {VERBGROUPPTR, "verb-groups", "Verb groups",
     "verb senses grouped by similarity"},
    {SYNONYMSEARCH, "synonyms", "Synonyms",
     "each sense's synset, with hypernyms or similar words"},
    {FREQSEARCH, "familiarity", "Familiarity",
     "how familiar the word is (from its polysemy count)"},
    {FRAMEPTR, "frames", "Verb frames",
     "example sentences or generic frames of verbs"},
    {COORDSEARCH, "coordinates", "Coordinate terms",
     "sisters: the other hyponyms of each hypernym"},
    {RELATIVESSEARCH, "relatives", "Related senses",
     "the senses grouped by how closely they are related"},
    {HMERONYMSEARCH, "inherited-meronyms", "Inherited meronyms",
     "meronyms, also those of every hypernym"},
    {HHOLONYMSEARCH, "inherited-holonyms", "Inherited holonyms",
     "holonyms, followed to the top"},
    {CONCORDSEARCH, "concordance", "Concordance",
     "the library's concordance message"},
    {GREPSEARCH, "compounds", "Compounds",
     "compounds holding the word as a whole part"},
    {OVERVIEWSEARCH, "overview", "Overview",
     "every sense of the word (the default)"},
}};

// Tells apply() what to do with an option and, through argument_kind, getopt_long whether the
// option takes a value. A new kind that needs a value must be added in both places.
enum class Kind {
  kFlag,
  kTree,
  kPos,
  kSense,
  kSenseKey,
  kColor,
  kHelp,
  kVersion,
  kDb
};

struct OptionSpec {
  std::string_view name;
  Kind kind;
  // Lets one case in apply() set any of the plain switches. It is null for the other kinds, so it
  // may be followed only after checking for kFlag.
  bool Options::*flag;  // for Kind::kFlag
};

// Rows may be reordered freely, since codes are computed from the position when the table is
// built. The name views must come from literals, because getopt_long reads them as C strings.
constexpr OptionSpec kOptions[] = {
    {"tree", Kind::kTree, nullptr},
    {"pos", Kind::kPos, nullptr},
    {"sense", Kind::kSense, nullptr},
    {"sense-key", Kind::kSenseKey, nullptr},
    {"keys", Kind::kFlag, &Options::keys},
    {"json", Kind::kFlag, &Options::json},
    {"color", Kind::kColor, nullptr},
    {"offsets", Kind::kFlag, &Options::offsets},
    {"lexfiles", Kind::kFlag, &Options::lexfiles},
    {"sense-numbers", Kind::kFlag, &Options::sense_numbers},
    {"file-headers", Kind::kFlag, &Options::file_headers},
    {"no-glosses", Kind::kFlag, &Options::no_glosses},
    {"no-see-also", Kind::kFlag, &Options::no_see_also},
    {"with-frames", Kind::kFlag, &Options::with_frames},
    {"regex", Kind::kFlag, &Options::regex},
    {"quiet", Kind::kFlag, &Options::quiet},
    {"db", Kind::kDb, nullptr},
    {"help", Kind::kHelp, nullptr},
    {"version", Kind::kVersion, nullptr},
};

// The default covers the switches, which take no value. An optional value counts only when
// attached: in "--color never", never is a word to look up.
int argument_kind(Kind kind) {
  switch (kind) {
    case Kind::kPos:
    case Kind::kSense:
    case Kind::kSenseKey:
    case Kind::kDb:
      return required_argument;
    case Kind::kColor:
      return optional_argument;
    default:
      return no_argument;
  }
}

// getopt_long's return values: searches by type, other options by their
// place in kOptions; 1 is a word (the "-" mode keeps words in order).
constexpr int kSearchBase = 1000;
// Search types must stay below 1000, or their codes would run into this range. The first option,
// tree, gets 2000 and json, at index 5, gets 2005; handle() subtracts the base again.
constexpr int kOptionBase = 2000;

// Adds the parts of speech of a comma-separated list to mask.
bool parse_pos_list(std::string_view list, unsigned &mask) {
  constexpr std::string_view names[] = {"noun", "verb", "adj", "adv"};
  if (list.empty()) return false;
  while (true) {
    std::size_t comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    auto it = std::find(std::begin(names), std::end(names), name);
    // Names must match in full and in lower case. An empty part fails too, so "noun," is refused;
    // the bits of names before the bad one are already in mask by then.
    if (it == std::end(names)) return false;
    // Bit 0 stays unused, as parts of speech count from 1: "noun,adj" sets bits 1 and 3, which
    // gives 2 + 8 = 10.
    mask |= 1u << (it - std::begin(names) + 1);
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

// A sense number from 1 up.
std::optional<int> parse_sense(const std::string &text) {
  // strtol alone would accept leading blanks, a sign and trailing text, so anything but digits is
  // turned away first: "+3" and "3x" fail, "007" gives 7.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  errno = 0;
  long n = std::strtol(text.c_str(), nullptr, 10);
  // errno reports a number too large for long, the INT_MAX test one that fits long but not int. 0
  // is refused because senses count from 1.
  if (errno != 0 || n > INT_MAX || n < 1) return std::nullopt;
  return static_cast<int>(n);
}

class Parser {
 public:
  Parser(std::span<char *const> args, Options &opts, std::string &error)
      : opts_(opts), error_(error) {
    // getopt_long skips argv[0], so a fixed name fills it. Only pointers are copied: the argument
    // strings must live until run() is done.
    argv_.push_back(const_cast<char *>("qx"));
    argv_.insert(argv_.end(), args.begin(), args.end());
    argv_.push_back(nullptr);
    // A null flag field makes getopt_long return the last field as its result, which is how
    // handle() learns which row matched.
    for (const SearchInfo &s : kSearches)
      table_.push_back(
          {s.option.data(), no_argument, nullptr, kSearchBase + s.type});
    for (std::size_t i = 0; i < std::size(kOptions); ++i)
      table_.push_back({kOptions[i].name.data(),
                        argument_kind(kOptions[i].kind), nullptr,
                        kOptionBase + static_cast<int>(i)});
    // getopt_long has no length for the table and stops at this row of zeros.
    table_.push_back({nullptr, 0, nullptr, 0});
  }

  bool run() {
    int argc = static_cast<int>(argv_.size()) - 1;
    optind = 0;  // a full reset: run() may be called again in one process
    opterr = 0;
    int c;
    // The leading "-" hands over each word as code 1 where it stands, instead of moving words to
    // the end. The ":" after it makes a missing value come back as ':' rather than '?', so the two
    // errors get separate messages.
    while ((c = getopt_long(argc, argv_.data(), "-:rh", table_.data(),
                            nullptr)) != -1) {
      if (!handle(c)) return false;
    }
    // Words behind the "--" are not handed over one by one; optind stands at the first of them. In
    // "qx -- -r" the -r thus becomes a word.
    for (int i = optind; i < argc; ++i)  // after "--"
      opts_.queries.push_back({Query::kWord, argv_[i]});
    return true;
  }

 private:
  // Returns false so that a caller can report and stop in one return statement.
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // The argument getopt_long just read, for messages.
  std::string_view last_argument() const {
    int i = optind - 1;
    // Rejects the name in argv_[0] and the closing null, neither of which the user typed.
    if (i < 1 || i >= static_cast<int>(argv_.size()) - 1) return "";
    return argv_[i];
  }

  // The special codes and letters are tested first, then the option range from 2000 up; what is
  // left is a search. True means go on with the next argument.
  bool handle(int c) {
    if (c == 1) {
      opts_.queries.push_back({Query::kWord, optarg});
      return true;
    }
    // The assignment itself yields true, which doubles as the result to go on.
    if (c == 'r') return opts_.tree = true;
    if (c == 'h') return opts_.help = true;
    if (c == ':') return missing_value();
    if (c == '?') return bad_option();
    if (c >= kOptionBase) return apply(kOptions[c - kOptionBase]);
    int type = c - kSearchBase;
    // A repeated search runs once, at its first place: --hyponyms --hypernyms --hyponyms gives
    // hyponyms, then hypernyms. A linear search is enough for so short a list.
    if (std::find(opts_.searches.begin(), opts_.searches.end(), type) ==
        opts_.searches.end())
      opts_.searches.push_back(type);
    return true;
  }

  bool missing_value() {
    std::string_view arg = last_argument();
    // For a long option optopt holds its table code, 2001 for --pos, which is no letter. The
    // leading dashes therefore decide which message fits.
    if (optopt != 0 && !arg.starts_with("--"))
      return fail(std::string("option '-") + static_cast<char>(optopt) +
                  "' needs a value");
    return fail("option '" + std::string(arg) + "' needs a value");
  }

  // An unknown short option, an unknown or ambiguous long one, or a value
  // given to a long option that takes none.
  bool bad_option() {
    std::string_view arg = last_argument();
    if (!arg.starts_with("--"))
      return fail(std::string("unknown option '-") + static_cast<char>(optopt) +
                  "'");
    // For "--json=1" the "=" is at 6, so 4 characters from position 2 give "json". Without a "=",
    // npos - 2 is still longer than the rest, and substr takes all of it.
    std::string_view name = arg.substr(2, arg.find('=') - 2);
    std::vector<std::string_view> matches;
    for (std::string_view n : long_option_names()) {
      // A full name is known to getopt_long, so the only thing it can object to is the attached
      // value. The test ends the search before prefixes are weighed.
      if (n == name)
        return fail("option '--" + std::string(n) + "' takes no value");
      if (n.starts_with(name)) matches.push_back(n);
    }
    // One prefix match means the option was recognised and its value was not wanted: "--js=1" is
    // reported as --json taking no value.
    if (matches.size() == 1)
      return fail("option '--" + std::string(matches[0]) + "' takes no value");
    if (matches.empty())
      return fail("unknown option '--" + std::string(name) + "'");
    std::string list;
    // Each name is added with a blank before it, and substr(1) drops the first blank. "--mem"
    // lists --member-holonyms and --member-meronyms.
    for (std::string_view m : matches) list += " --" + std::string(m);
    return fail("option '--" + std::string(name) + "' is ambiguous (" +
                list.substr(1) + ")");
  }

  bool apply(const OptionSpec &o) {
    std::string value = optarg != nullptr ? optarg : "";
    switch (o.kind) {
      case Kind::kFlag:
        opts_.*o.flag = true;
        return true;
      case Kind::kTree:
        return opts_.tree = true;
      case Kind::kHelp:
        return opts_.help = true;
      case Kind::kVersion:
        return opts_.version = true;
      case Kind::kColor:
        // Uses optarg rather than value, because value is empty both for a plain --color and for
        // "--color=", and only the first is valid.
        return color(optarg != nullptr ? std::optional<std::string>(value)
                                       : std::nullopt);
      case Kind::kDb:
        if (value.empty()) return fail("option '--db' needs a directory");
        opts_.db = value;
        return true;
      case Kind::kPos:
        // The mask is added to, so "--pos noun --pos verb" equals "--pos noun,verb".
        if (!parse_pos_list(value, opts_.pos_mask))
          return fail("bad part of speech '" + value +
                      "' (use noun, verb, adj or adv)");
        return true;
      case Kind::kSense: {
        std::optional<int> n = parse_sense(value);
        if (!n)
          return fail("bad sense number '" + value + "' (senses count from 1)");
        // A later --sense replaces an earlier one, unlike --pos and --sense-key, which add up.
        opts_.sense = *n;
        return true;
      }
      case Kind::kSenseKey:
        // Goes into the same list as the words, so keys and words are answered in the order typed.
        opts_.queries.push_back({Query::kSenseKey, value});
        return true;
    }
    return true;
  }

  // --color alone means always; "auto" colours only a terminal, which the
  // caller decides (it knows the output stream).
  bool color(const std::optional<std::string> &value) {
    if (!value || *value == "always")
      opts_.color = Options::Color::kAlways;
    else if (*value == "never")
      opts_.color = Options::Color::kNever;
    else if (*value == "auto")
      opts_.color = Options::Color::kAuto;
    else
      return fail("bad colour mode '" + *value +
                  "' (use always, never or auto)");
    return true;
  }

  // References to the caller's objects: results are stored as they are read, not handed over at
  // the end.
  Options &opts_;
  std::string &error_;
  std::vector<char *> argv_;
  std::vector<option> table_;
};

// Ends with the heading of the search list; help_text() puts the lines made from kSearches between
// this text and kHelpTail.
constexpr std::string_view kHelpHead =
    "usage: qx WORD... [SEARCHES] [OPTIONS]\n"
    "       qx [SEARCHES] [OPTIONS] < words\n"
    "       qx 'PATTERN*' | qx --regex REGEX...\n"
    "       qx --sense-key KEY [SEARCHES] [OPTIONS]\n"
    "\n"
    "Looks words up in the Quorvex lexical database. With no search named,\n"
    "shows the overview of each word in every part of speech that has it,\n"
    "then the searches available for it. Type a collocation with blanks\n"
    "(quoted) or underscores. Each word is also looked up under its base\n"
    "forms (\"dogs\" under \"dog\"); a word not found gets suggestions of\n"
    "similar index words. A word with * or ? (or any word with --regex) is a\n"
    "pattern: the index words that match it are listed. With no word and no\n"
    "sense key, words are read from standard input, one per line, or typed\n"
    "at a prompt when standard input is a terminal. Options and words may\n"
    "be mixed; \"--\" ends the options; long options may be shortened to\n"
    "any unambiguous prefix.\n"
    "\n"
    "Searches (several run in the order given):\n";

// These lines are written by hand, so a new row in kOptions needs its own line here. The
// descriptions start in column 24, the same as those help_text() pads to.
constexpr std::string_view kHelpTail =
    "\n"
    "Selecting:\n"
    "  -r, --tree            follow the relation recursively (the searches\n"
    "                        from --antonyms to --synonyms, --frames and\n"
    "                        --coordinates)\n"
    "  --pos LIST            only these parts of speech: noun, verb, adj, adv\n"
    "                        (comma-separated, or the option repeated)\n"
    "  --sense N             only sense N (from 1) of each word form\n"
    "  --sense-key KEY       the synset of a sense key (may be repeated); "
    "with\n"
    "                        searches, run them on that sense\n"
    "  --regex               the words are extended regular expressions,\n"
    "                        matched against the index words\n"
    "\n"
    "Output:\n"
    "  --offsets             show synset offsets\n"
    "  --lexfiles            show lexicographer file names and ids\n"
    "  --sense-numbers       show each word's sense number\n"
    "  --file-headers        name the lexicographer file in sense headers\n"
    "  --no-glosses          leave out the glosses\n"
    "  --no-see-also         leave out see-also lines\n"
    "  --with-frames         add verb frames to --synonyms, --hypernyms and\n"
    "                        --similar\n"
    "  --keys                add each sense's sense key\n"
    "  --json                the structured search as JSON, one object per\n"
    "                        word or key on one line\n"
    "  --color[=WHEN]        bold headings: always (plain --color), never\n"
    "                        (the default) or auto (only on a terminal)\n"
    "  --quiet               no progress report on standard error\n"
    "\n"
    "Program:\n"
    "  --db DIR              use the database in DIR\n"
    "  -h, --help            show this help\n"
    "  --version             show the version\n"
    "\n"
    "The database is DIR of --db, else the directory QXSEARCHDIR, else\n"
    "QXHOME/dict, else the bundled database. Ctrl-C stops a search and shows\n"
    "what it found; a second Ctrl-C ends the program (at the prompt, Ctrl-C\n"
    "only cancels the search or the line, Ctrl-D ends the session).\n"
    "Exit status: 0 something was found, 1 nothing was found, 2 bad usage,\n"
    "3 the database cannot be opened, 130 interrupted.\n";

}  // namespace

// The span refers to a static table and stays valid for the whole run.
std::span<const SearchInfo> searches() { return kSearches; }

const SearchInfo *search_info(int type) {
  if (type < 1 || type > MAXSEARCH) return nullptr;
  // Uses the type as an index, so the row for type t must stand at t - 1 in kSearches. A row put
  // in the wrong place would return another search's name and help.
  return &kSearches[type - 1];
}

// Compares a range of type values, so a search numbered between ANTONYMPTR and SYNONYMSEARCH
// counts as having a tree form without further change. The help text describes the same set in
// words.
bool has_tree_form(int type) {
  return (type >= ANTONYMPTR && type <= SYNONYMSEARCH) || type == FRAMEPTR ||
         type == COORDSEARCH;
}

// Searches come first, then options, each in table order; ambiguous prefixes are listed in that
// order too. The views point into the static tables and outlive the vector.
std::vector<std::string_view> long_option_names() {
  std::vector<std::string_view> names;
  for (const SearchInfo &s : kSearches) names.push_back(s.option);
  for (const OptionSpec &o : kOptions) names.push_back(o.name);
  return names;
}

// Sense keys do not count: a command line with only --sense-key gives false.
bool Options::has_words() const {
  return std::any_of(queries.begin(), queries.end(),
                     [](const Query &q) { return q.kind == Query::kWord; });
}

// opts is added to, not cleared, so it should come in with its defaults. After false, error holds
// the message and opts may be partly filled.
bool parse_options(std::span<char *const> args, Options &opts,
                   std::string &error) {
  return Parser(args, opts, error).run();
}

}  // namespace qxtool

namespace qxtool {

std::string help_text() {
  std::string text(kHelpHead);
  for (const SearchInfo &s : kSearches) {
    std::string line = "  --" + std::string(s.option);
    // Pads to column 24, with at least one blank after a long name: "  --hypernyms" has 13
    // characters and gets 11 blanks, while a name of 20 letters would already fill 24 and get one.
    line.resize(std::max<std::size_t>(line.size() + 1, 24), ' ');
    text += line + std::string(s.help) + "\n";
  }
  text += kHelpTail;
  return text;
}

}  // namespace qxtool
