// `qxdb lint`: warnings about a lexicon source that a reviewer would want
// (codes and reasons: docs/qxdb-lint.md). lint.cpp holds the checks,
// lint_cmd.cpp the command, its word lists and its report.
#ifndef QXDB_LINT_H
#define QXDB_LINT_H

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "derive.h"
#include "source.h"

namespace qxdb {

struct Finding {
  Loc loc;
  std::string code;  // stable, e.g. "verb-no-hypernym"
  std::string reason;
};

struct LintInput {
  const Lexicon *lex = nullptr;
  const Derivation *derivation = nullptr;
  // General word list (--wordlist), empty when none was given.
  std::unordered_set<std::string> words;
  // Common words (--common), empty when none was given.
  std::unordered_set<std::string> common;
};

// Every finding of the checks, in source order.
std::vector<Finding> lint(const LintInput &in);

// The codes in the order the report counts them.
extern const char *const kLintCodes[];
extern const int kNumLintCodes;

}  // namespace qxdb

#endif  // QXDB_LINT_H
