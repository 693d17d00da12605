// `qxdb build`: compiles a lexicon source directory into a database
// directory, or lists every error of the source and writes nothing.
#include <cstdio>

#include "commands.h"
#include "compile.h"
#include "cycles.h"
#include "derive.h"
#include "progress.h"
#include "source.h"
#include "write.h"

namespace qxdb {
namespace {

// Turns the command line into a source, a target and a release, then takes one Lexicon through
// parsing, inflection, compiling and the cycle check, with a shared Diagnostics collecting the
// errors. These stages run on after an error, so a single run can report problems from all of
// them. Nothing reaches write_database until the diagnostics hold no error and output_allowed
// accepts the target. The exit status is 2 for overlapping directories, 1 for source errors, a
// refused target or a failed write, and 0 on success.
constexpr const char *kBuildHelp =
    "usage: qxdb build SRC_DIR -o DICT_DIR [--release 1.6|1.5] [--force]\n"
    "\n"
    "Compiles the lexicon source in SRC_DIR (docs/lexicon-format.md) into the\n"
    "database directory DICT_DIR (docs/database-format.md). The database is\n"
    "written into a temporary directory beside DICT_DIR and replaces it only\n"
    "when no error was found. Every error is listed as\n"
    "qxdb: FILE:LINE: message; exit 1 when there is one.\n"
    "\n"
    "An existing DICT_DIR is replaced only when it is empty or a database\n"
    "that qxdb build wrote; DICT_DIR may never be SRC_DIR, lie inside it or\n"
    "contain it.\n"
    "\n"
    "  -o DICT_DIR        the database directory to write\n"
    "  --release 1.6|1.5  the release to write (default 1.6); release 1.5\n"
    "                     has no tagged-sense counts and no verb examples\n"
    "  --force            replace DICT_DIR even when it holds other files\n"
    "  --quiet            no progress on standard error (shown only when it\n"
    "                     is a terminal)\n";

// Reports why dir may not be written; true when it may.
bool output_allowed(OutputVerdict v, const std::string &dir, bool force) {
  // Only kForeign yields to force; an overlap or a non-directory is refused even with --force. A
  // value that matches no case falls through to the last return and is refused too.
  switch (v) {
    case OutputVerdict::kFine:
      return true;
    case OutputVerdict::kOverlaps:
      std::fprintf(stderr,
                   "qxdb: %s: the database directory may not be the source "
                   "directory, lie inside it or contain it\n",
                   dir.c_str());
      return false;
    case OutputVerdict::kNotADir:
      std::fprintf(stderr, "qxdb: %s: exists and is not a directory\n",
                   dir.c_str());
      return false;
    case OutputVerdict::kForeign:
      if (force) return true;
      std::fprintf(stderr,
                   "qxdb: %s: not a database written by qxdb build; it would "
                   "be deleted (use --force to replace it)\n",
                   dir.c_str());
      return false;
  }
  return false;
}

}  // namespace

int cmd_build(const Args &args) {
  std::string src, out;
  Release release = Release::k16;
  bool force = false, quiet = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kBuildHelp, stdout);
      return 0;
    }
    if (a == "--force") {
      force = true;
      continue;
    }
    if (a == "--quiet" || a == "-q") {
      quiet = true;
      continue;
    }
    if (a == "-o" || a == "--release") {
      // Tested before ++i consumes the value, so a trailing -o is a usage error and not a read
      // past the end.
      if (i + 1 >= args.size())
        return usage_error("build", a + " needs a value");
      const std::string &v = args[++i];
      if (a == "-o") {
        out = v;
      } else if (v == "1.6") {
        release = Release::k16;
      } else if (v == "1.5") {
        release = Release::k15;
      } else {
        return usage_error("build", "unknown release '" + v + "'");
      }
    } else if (!a.empty() && a[0] == '-') {
      return usage_error("build", "unknown option '" + a + "'");
    } else if (src.empty()) {
      src = a;
    } else {
      return usage_error("build", "more than one source directory");
    }
  }
  // An empty argument counts as no directory, since both tests look only at emptiness.
  if (src.empty()) return usage_error("build", "no source directory given");
  if (out.empty()) return usage_error("build", "no -o DICT_DIR given");

  // Refused before the source is read: writing would destroy it.
  if (judge_output(src, out, {}) == OutputVerdict::kOverlaps) {
    // Called for its message alone: an overlap is refused whatever force says.
    output_allowed(OutputVerdict::kOverlaps, out, force);
    return 2;
  }

  Diagnostics diag;
  // The 5 matches the calls of next below, the last one made only when writing starts; a new stage
  // must change both.
  Steps steps("build", 5, Steps::wanted(quiet));
  steps.next("reading the source");
  Lexicon lex = parse_source(src, diag);
  steps.next("deriving inflections");
  // Has to precede compile, which works from the lexicon that this call extends.
  derive_inflections(lex, diag, false);  // adds the exception lines needed

  steps.next("compiling");
  Compiled db = compile(lex, release, diag);
  steps.next("checking for cycles");
  report_cycles(lex, db, diag);
  steps.clear();  // the messages start on a line of their own
  diag.print();
  if (diag.failed()) {
    std::fprintf(stderr, "qxdb: %d error%s; nothing written\n", diag.errors(),
                 diag.errors() == 1 ? "" : "s");
    return 1;
  }
  // Judged again, now with the compiled file list, to catch what the early test let pass: a target
  // that is no directory or holds foreign files. Source errors have been printed by then, so a
  // refused target does not hide them.
  if (!output_allowed(judge_output(src, out, db.files), out, force)) return 1;
  steps.next("writing the database");
  return write_database(out, db.files) ? 0 : 1;
}

}  // namespace qxdb
