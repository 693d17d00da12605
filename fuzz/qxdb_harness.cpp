// The source directory of qxdb's fuzz targets (see qxdb_harness.h), and the
// two command-line helpers of qxdb's main.cpp that check.cpp refers to: the
// fuzz targets never reach the command line, so these only end the run.
#include "qxdb_harness.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
#include "fuzz_common.h"

namespace qxfuzz {

std::string write_source(const uint8_t *data, std::size_t size) {
  const std::string dir = scratch_dir() + "/src";
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directory(dir, ec);
  const std::vector<std::string> parts =
      split_sections(data, size, kSourceFileCount);
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (!parts[i].empty())
      write_scratch(std::string("src/") + kSourceFiles[i], parts[i]);
  return dir;
}

}  // namespace qxfuzz

namespace qxdb {

int usage_error(const std::string &, const std::string &) { std::abort(); }

int parse_db_args(const std::string &, const Args &, const char *, bool,
                  DbArgs &) {
  std::abort();
}

}  // namespace qxdb
