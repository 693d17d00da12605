// The example sessions of README.md, run on the bundled database: every
// shown command whose output the README prints must print it (a line "..."
// stands for any number of lines). Commands shown without output are not
// run (some wait at a prompt or serve until stopped).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "programs.h"

namespace {

const std::string kReadme = QX_SOURCE_DIR "/README.md";
const std::string kDict = QX_BINARY_DIR "/dict";

struct Example {
  int line = 0;  // of the command in README.md
  std::string command;
  std::vector<std::string> output;  // "..." for any lines
};

// The indented "$ command" blocks of the file, each with the indented (or
// blank) lines that follow it up to the next command or the end of the
// block.
std::vector<Example> examples(const std::string &path) {
  std::ifstream in(path);
  std::vector<Example> out;
  bool open = false;
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    if (line.rfind("    $ ", 0) == 0) {
      out.push_back({n, line.substr(6), {}});
      open = true;
    } else if (open && line.rfind("    ", 0) == 0) {
      out.back().output.push_back(line.substr(4));
    } else if (open && line.empty()) {
      out.back().output.push_back("");  // a blank line inside the block
    } else {
      open = false;
    }
  }
  for (Example &e : out)  // blank lines that ended a block are not output
    while (!e.output.empty() && e.output.back().empty()) e.output.pop_back();
  return out;
}

// Whether the lines of text (trailing blanks dropped, as the README cannot
// show them) match the pattern lines, "..." matching any run
// of lines (none included).
bool matches(const std::vector<std::string> &pattern, std::size_t p,
             const std::vector<std::string> &text, std::size_t t) {
  if (p == pattern.size()) return t == text.size();
  if (pattern[p] == "...") {
    for (std::size_t k = t; k <= text.size(); ++k)
      if (matches(pattern, p + 1, text, k)) return true;
    return false;
  }
  return t < text.size() && text[t] == pattern[p] &&
         matches(pattern, p + 1, text, t + 1);
}

std::vector<std::string> lines_of(const std::string &s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The command with the build tree's programs in place of build/, and
// without its trailing comment.
std::string in_build_tree(std::string command) {
  const std::size_t comment = command.find("  #");
  if (comment != std::string::npos) command.erase(comment);
  for (std::size_t at = 0;
       (at = command.find("build/", at)) != std::string::npos;) {
    const std::string with = QX_BINARY_DIR "/";
    command.replace(at, 6, with);
    at += with.size();
  }
  return command;
}

TEST(Readme, ShownSessionsPrintWhatTheReadmeShows) {
  if (!std::filesystem::exists(kDict + "/noun.idx"))
    GTEST_SKIP() << "the bundled database is not built";
  int run = 0;
  for (const Example &e : examples(kReadme)) {
    if (e.output.empty()) continue;
    ++run;
    const qxtest::ProgramRun r = qxtest::run_shell(
        "env -u QXSEARCHDIR -u QXHOME sh -c " +
        qxtest::shell_quote(in_build_tree(e.command)) + " 2>&1");
    EXPECT_TRUE(matches(e.output, 0, lines_of(r.out), 0))
        << "README.md:" << e.line << ": $ " << e.command << "\nprinted:\n"
        << r.out;
  }
  EXPECT_GE(run, 2) << "README.md shows fewer sessions than expected";
}

}  // namespace
