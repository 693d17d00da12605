// Fuzz target: qxdb's compiler from source to database, on a source
// directory written from the fuzzer's bytes (see qxdb_harness.h). The
// compiler either reports an error or writes a database, and a database it
// writes must pass its own checker: any problem `qxdb check` finds in it
// ends the run with the problems printed.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "check.h"
#include "compile.h"
#include "cycles.h"
#include "fuzz_common.h"
#include "qxdb_harness.h"
#include "source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string dir = qxfuzz::write_source(data, size);
  qxdb::Diagnostics diag;
  qxdb::Lexicon lex = qxdb::parse_source(dir, diag);
  qxdb::Compiled db = qxdb::compile(lex, qxdb::Release::k16, diag);
  qxdb::report_cycles(lex, db, diag);
  if (diag.failed()) return 0;
  if (db.files.empty()) __builtin_trap();  // no error, yet nothing to write

  const std::string out = qxfuzz::scratch_dir() + "/db";
  std::error_code ec;
  std::filesystem::remove_all(out, ec);
  std::filesystem::create_directory(out, ec);
  for (const auto &[name, text] : db.files)
    qxfuzz::write_scratch("db/" + name, text);
  qxdb::Diagnostics problems;
  const qxdb::Database written = qxdb::read_database(out, false, problems);
  qxdb::Checker(written, problems).run();
  if (problems.failed()) {
    problems.print();
    __builtin_trap();
  }
  return 0;
}
