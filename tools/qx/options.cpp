// The option table of qx and its GNU-style parser: long options with
// "--name VALUE" or "--name=VALUE", the short options -r and -h, words
// anywhere among them, and "--" to end the options.
#include "options.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "qx.h"

namespace qxtool {
namespace {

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
     "index words that contain the word (as typed)"},
    {OVERVIEWSEARCH, "overview", "Overview",
     "every sense of the word (the default)"},
}};

enum class Kind { kFlag, kTree, kPos, kSense, kSenseKey, kColor, kHelp };

struct OptionSpec {
  std::string_view name;
  Kind kind;
  bool Options::*flag;  // for Kind::kFlag
};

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
    {"help", Kind::kHelp, nullptr},
};

bool takes_value(Kind kind) {
  return kind == Kind::kPos || kind == Kind::kSense || kind == Kind::kSenseKey;
}

// Adds the parts of speech of a comma-separated list to mask.
bool parse_pos_list(std::string_view list, unsigned &mask) {
  constexpr std::string_view names[] = {"noun", "verb", "adj", "adv"};
  if (list.empty()) return false;
  while (true) {
    std::size_t comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    auto it = std::find(std::begin(names), std::end(names), name);
    if (it == std::end(names)) return false;
    mask |= 1u << (it - std::begin(names) + 1);
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

std::optional<int> parse_sense(const std::string &text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  errno = 0;
  long n = std::strtol(text.c_str(), nullptr, 10);
  if (errno != 0 || n > INT_MAX) return std::nullopt;
  return static_cast<int>(n);
}

class Parser {
 public:
  Parser(std::span<char *const> args, Options &opts, std::string &error)
      : args_(args), opts_(opts), error_(error) {}

  bool run() {
    bool options_done = false;
    for (i_ = 0; i_ < args_.size(); ++i_) {
      std::string_view arg = args_[i_];
      if (options_done || arg == "-" || !arg.starts_with("-")) {
        opts_.queries.push_back({Query::kWord, std::string(arg)});
      } else if (arg == "--") {
        options_done = true;
      } else if (arg.starts_with("--")) {
        if (!long_option(arg.substr(2))) return false;
      } else if (!short_options(arg.substr(1))) {
        return false;
      }
    }
    return true;
  }

 private:
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  bool short_options(std::string_view letters) {
    for (char c : letters) {
      if (c == 'r')
        opts_.tree = true;
      else if (c == 'h')
        opts_.help = true;
      else
        return fail(std::string("unknown option '-") + c + "'");
    }
    return true;
  }

  bool long_option(std::string_view text) {
    std::size_t eq = text.find('=');
    std::string_view name = text.substr(0, eq);
    std::optional<std::string> value;
    if (eq != std::string_view::npos) value = std::string(text.substr(eq + 1));

    for (const SearchInfo &s : kSearches) {
      if (s.option != name) continue;
      if (value) return no_value(name);
      if (std::find(opts_.searches.begin(), opts_.searches.end(), s.type) ==
          opts_.searches.end())
        opts_.searches.push_back(s.type);
      return true;
    }
    for (const OptionSpec &o : kOptions) {
      if (o.name != name) continue;
      if (takes_value(o.kind) && !value) {
        if (i_ + 1 >= args_.size())
          return fail("option '--" + std::string(name) + "' needs a value");
        value = std::string(args_[++i_]);
      }
      return apply(o, name, value);
    }
    return fail("unknown option '--" + std::string(name) + "'");
  }

  bool no_value(std::string_view name) {
    return fail("option '--" + std::string(name) + "' takes no value");
  }

  bool apply(const OptionSpec &o, std::string_view name,
             const std::optional<std::string> &value) {
    switch (o.kind) {
      case Kind::kFlag:
        if (value) return no_value(name);
        opts_.*o.flag = true;
        return true;
      case Kind::kTree:
        if (value) return no_value(name);
        opts_.tree = true;
        return true;
      case Kind::kHelp:
        if (value) return no_value(name);
        opts_.help = true;
        return true;
      case Kind::kColor:
        return color(value);
      case Kind::kPos:
        if (!parse_pos_list(*value, opts_.pos_mask))
          return fail("bad part of speech '" + *value +
                      "' (use noun, verb, adj or adv)");
        return true;
      case Kind::kSense: {
        std::optional<int> n = parse_sense(*value);
        if (!n) return fail("bad sense number '" + *value + "'");
        opts_.sense = *n;
        return true;
      }
      case Kind::kSenseKey:
        opts_.queries.push_back({Query::kSenseKey, *value});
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

  std::span<char *const> args_;
  Options &opts_;
  std::string &error_;
  std::size_t i_ = 0;
};

constexpr std::string_view kHelpHead =
    "usage: qx WORD... [SEARCHES] [OPTIONS]\n"
    "       qx [SEARCHES] [OPTIONS] < words\n"
    "       qx --sense-key KEY [SEARCHES] [OPTIONS]\n"
    "\n"
    "Looks words up in the Quorvex lexical database. With no search named,\n"
    "shows the overview of each word in every part of speech that has it,\n"
    "then the searches available for it. Type a collocation with blanks\n"
    "(quoted) or underscores. With no word and no sense key, words are read\n"
    "from standard input, one per line. Each word is also looked up under\n"
    "its base forms (\"dogs\" under \"dog\"). Options and words may be mixed;\n"
    "\"--\" ends the options.\n"
    "\n"
    "Searches (several run in the order given):\n";

constexpr std::string_view kHelpTail =
    "\n"
    "Selecting:\n"
    "  -r, --tree            follow the relation recursively (the searches\n"
    "                        from --antonyms to --synonyms, --frames and\n"
    "                        --coordinates)\n"
    "  --pos LIST            only these parts of speech: noun, verb, adj, adv\n"
    "                        (comma-separated, or the option repeated)\n"
    "  --sense N             only sense N of each word form\n"
    "  --sense-key KEY       the synset of a sense key (may be repeated); "
    "with\n"
    "                        searches, run them on that sense\n"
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
    "  -h, --help            show this help\n"
    "\n"
    "The database is the directory QXSEARCHDIR, else QXHOME/dict, else the\n"
    "bundled database. Ctrl-C stops a search and shows what it found; a\n"
    "second Ctrl-C ends the program.\n"
    "Exit status: 0 something was found, 1 nothing was found or the database\n"
    "could not be opened, 2 bad usage, 130 interrupted.\n";

}  // namespace

std::span<const SearchInfo> searches() { return kSearches; }

const SearchInfo *search_info(int type) {
  if (type < 1 || type > MAXSEARCH) return nullptr;
  return &kSearches[type - 1];
}

bool has_tree_form(int type) {
  return (type >= ANTONYMPTR && type <= SYNONYMSEARCH) || type == FRAMEPTR ||
         type == COORDSEARCH;
}

bool Options::has_words() const {
  return std::any_of(queries.begin(), queries.end(),
                     [](const Query &q) { return q.kind == Query::kWord; });
}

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
    line.resize(std::max<std::size_t>(line.size() + 1, 24), ' ');
    text += line + std::string(s.help) + "\n";
  }
  text += kHelpTail;
  return text;
}

}  // namespace qxtool
