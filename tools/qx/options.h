// Command-line options of qx: the table of searches (one long option per
// search type of the library), the display flags, and the parser (getopt_long:
// unambiguous prefixes of long options are accepted) that turns argv into an
// Options record. Reference: docs/qx.md.
#ifndef QX_TOOL_OPTIONS_H
#define QX_TOOL_OPTIONS_H

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qxtool {

// One search the program offers: its search type, option name (without
// "--"), the heading of its results and the line --help shows for it.
struct SearchInfo {
  int type;
  std::string_view option;
  std::string_view title;
  std::string_view help;
};

// Every search type 1 to 29, in type order.
std::span<const SearchInfo> searches();
// The entry of a search type, or null for a type outside 1 to 29.
const SearchInfo *search_info(int type);
// True for the search types whose negative form follows the relation
// recursively (those that the library's sense loop traces).
bool has_tree_form(int type);

// What one argument names: a word to look up or a sense key.
struct Query {
  enum Kind { kWord, kSenseKey } kind;
  std::string text;
};

// The names of every long option, searches first (for completion, help and
// the ambiguity message).
std::vector<std::string_view> long_option_names();

struct Options {
  std::vector<Query> queries;  // in command-line order
  std::vector<int> searches;   // search types in the order given, no repeats
  bool tree = false;
  unsigned pos_mask = 0;  // bit p for part of speech p; 0 = all four
  int sense = 0;          // 0 = every sense (--sense takes 1 and up)
  bool keys = false;
  bool json = false;
  enum class Color { kNever, kAlways, kAuto } color = Color::kNever;
  bool help = false;
  bool version = false;
  bool regex = false;  // words are regular expressions over the index
  bool quiet = false;  // no progress on standard error
  std::string db;      // --db: the database directory, "" = the usual rule
  // Display flags, handed to the library's runtime settings.
  bool offsets = false;
  bool lexfiles = false;
  bool sense_numbers = false;
  bool file_headers = false;
  bool no_glosses = false;
  bool no_see_also = false;
  bool with_frames = false;

  bool has_words() const;
  bool selects_pos(int pos) const {
    return pos_mask == 0 || (pos_mask & (1u << pos)) != 0;
  }
};

// Parses the arguments after the program name. Options and words may come
// in any order; "--" ends the options; a long option may be shortened to
// any unambiguous prefix. On a usage error returns false and puts a
// one-line description (without the program name) in error.
bool parse_options(std::span<char *const> args, Options &opts,
                   std::string &error);

// The text of --help.
std::string help_text();

}  // namespace qxtool

#endif  // QX_TOOL_OPTIONS_H
