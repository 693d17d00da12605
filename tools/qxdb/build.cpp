// `qxdb build`: compiles a lexicon source directory into a database
// directory, or lists every error of the source and writes nothing.
#include <cstdio>

#include "commands.h"
#include "compile.h"
#include "derive.h"
#include "source.h"
#include "write.h"

namespace qxdb {
namespace {

constexpr const char *kBuildHelp =
    "usage: qxdb build SRC_DIR -o DICT_DIR [--release 1.6|1.5]\n"
    "\n"
    "Compiles the lexicon source in SRC_DIR (docs/lexicon-format.md) into the\n"
    "database directory DICT_DIR (docs/database-format.md). The database is\n"
    "written into a temporary directory beside DICT_DIR and replaces it only\n"
    "when no error was found. Every error is listed as\n"
    "qxdb: FILE:LINE: message; exit 1 when there is one.\n"
    "\n"
    "  -o DICT_DIR        the database directory to write\n"
    "  --release 1.6|1.5  the release to write (default 1.6); release 1.5\n"
    "                     has no tagged-sense counts and no verb examples\n";

}  // namespace

int cmd_build(const Args &args) {
  std::string src, out;
  Release release = Release::k16;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kBuildHelp, stdout);
      return 0;
    }
    if (a == "-o" || a == "--release") {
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
  if (src.empty()) return usage_error("build", "no source directory given");
  if (out.empty()) return usage_error("build", "no -o DICT_DIR given");

  Diagnostics diag;
  Lexicon lex = parse_source(src, diag);
  derive_inflections(lex, diag, false);  // adds the exception lines needed

  Compiled db = compile(lex, release, diag);
  diag.print();
  if (diag.failed()) {
    std::fprintf(stderr, "qxdb: %d error%s; nothing written\n", diag.errors(),
                 diag.errors() == 1 ? "" : "s");
    return 1;
  }
  return write_database(out, db.files) ? 0 : 1;
}

}  // namespace qxdb
