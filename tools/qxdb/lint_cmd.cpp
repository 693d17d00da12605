// `qxdb lint SRC_DIR`: parses a source, derives its forms as qxdb build
// does, runs the checks of lint.cpp and prints each finding as
// FILE:LINE: CODE: reason, then a count per code (docs/qxdb-lint.md).
#include <cstdio>
#include <fstream>
#include <map>

#include "commands.h"
#include "lint.h"

namespace qxdb {
namespace {

// Works in phases that each must succeed before the next: the arguments are read in full, then the
// word lists, then the source is parsed and its forms derived into one Diagnostics, and the checks
// run last. Findings and counts go to stdout, while usage errors and unreadable lists go to
// stderr. LintInput only points at the lexicon and the derivation, so both stay locals of cmd_lint
// until the report is printed.
constexpr const char *kLintHelp =
    "usage: qxdb lint SRC_DIR [--wordlist FILE]... [--common FILE]... "
    "[--strict]\n"
    "\n"
    "Prints the warnings a reviewer of the lexicon source in SRC_DIR would\n"
    "want, one per line as FILE:LINE: CODE: reason, then the number of\n"
    "findings of each code (docs/qxdb-lint.md describes every code).\n"
    "Errors of the source itself are listed as qxdb build lists them.\n"
    "\n"
    "  --wordlist FILE  a general word list, one word a line: members of\n"
    "                   synsets that it lacks are reported (repeatable)\n"
    "  --common FILE    a list of common words: those with a single sense\n"
    "                   whose verb forms the list also holds are reported\n"
    "                   (repeatable)\n"
    "  --strict         exit 1 when there is any finding\n"
    "\n"
    "Exit status: 0 (also with findings, unless --strict), 1 when the\n"
    "source has errors or a list cannot be read, 2 bad usage.\n";

// Adds to `out` without clearing it, so repeated options of one kind merge into a single set and
// duplicates vanish. Words are stored as written: neither case nor inner or outer blanks are
// changed.
bool read_list(const std::string &path, std::unordered_set<std::string> &out) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "qxdb: %s: cannot read the word list\n", path.c_str());
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    // getline removes just the '\n'; in a list with CRLF line ends "dog" would otherwise be stored
    // as "dog\r" and never match.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.insert(line);
  }
  return true;
}

}  // namespace

int cmd_lint(const Args &args) {
  std::string src;
  std::vector<std::string> lists, commons;
  bool strict = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kLintHelp, stdout);
      return 0;
    }
    if (a == "--wordlist" || a == "--common") {
      if (i + 1 >= args.size()) return usage_error("lint", a + " needs a file");
      (a == "--wordlist" ? lists : commons).push_back(args[++i]);
    } else if (a == "--strict") {
      strict = true;
    } else if (!a.empty() && a[0] == '-') {
      return usage_error("lint", "unknown option '" + a + "'");
    } else if (src.empty()) {
      src = a;
    } else {
      return usage_error("lint", "more than one source directory");
    }
  }
  if (src.empty()) return usage_error("lint", "no source directory given");

  LintInput in;
  for (const std::string &l : lists)
    if (!read_list(l, in.words)) return 1;
  for (const std::string &l : commons)
    if (!read_list(l, in.common)) return 1;

  Diagnostics diag;
  Lexicon lex = parse_source(src, diag);
  Derivation der = derive_inflections(lex, diag);
  diag.print();
  // A source that failed ends with status 1 here, with or without --strict, so the checks never
  // see a half-read lexicon.
  if (diag.failed()) {
    std::fprintf(stderr, "qxdb: %d error%s in %s\n", diag.errors(),
                 diag.errors() == 1 ? "" : "s", src.c_str());
    return 1;
  }
  in.lex = &lex;
  in.derivation = &der;
  std::vector<Finding> found = lint(in);
  std::map<std::string, int> counts;
  for (const Finding &f : found) {
    std::printf("%s:%d: %s: %s\n", f.loc.file ? f.loc.file->c_str() : "?",
                f.loc.line, f.code.c_str(), f.reason.c_str());
    ++counts[f.code];
  }
  std::printf("\n");
  // operator[] on the map gives 0 for a code without findings, so each code in kLintCodes gets a
  // row. A code missing from that table would show up in the total alone.
  for (int c = 0; c < kNumLintCodes; ++c)
    std::printf("%-28s %d\n", kLintCodes[c], counts[kLintCodes[c]]);
  std::printf("%-28s %zu\n", "total", found.size());
  return strict && !found.empty() ? 1 : 0;
}

}  // namespace qxdb
