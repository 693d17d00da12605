// The table of qx commands (commands.h).
#include "commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace qxtool {

namespace {

// `qx serve` runs the service program qx-serve with the words that follow:
// found beside qx (an installed tree) or in the build tree's tools/serve.
// qx itself does not link the HTTP library and the libraries that library
// loads, so that every other command starts fast.
int serve_command(std::span<char *const> args, FILE *, FILE *, FILE *err) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  std::vector<fs::path> places;
  if (!ec) {
    places.push_back(self.parent_path() / "qx-serve");
    places.push_back(self.parent_path().parent_path() / "serve" / "qx-serve");
  }
  for (const fs::path &program : places) {
    if (access(program.c_str(), X_OK) != 0) continue;
    std::vector<char *> argv{const_cast<char *>("qx-serve")};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    execv(program.c_str(), argv.data());
    std::fprintf(err, "qx serve: %s: %s\n", program.c_str(),
                 std::strerror(errno));
    return 1;
  }
  std::fputs(
      "qx serve: the HTTP service (qx-serve) is not installed beside qx "
      "(it needs cpp-httplib: apt-get install libcpp-httplib-dev)\n",
      err);
  return 2;
}

}  // namespace

Command find_command(std::string_view name) {
  if (name == "serve") return serve_command;
  if (name == "similarity") return similarity_command;
  if (name == "paths") return paths_command;
  if (name == "common") return common_command;
  if (name == "lemmatize" || name == "lemmatise") return lemmatize_command;
  return nullptr;
}

}  // namespace qxtool
