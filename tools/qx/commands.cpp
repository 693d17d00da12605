// The table of qx commands (commands.h).
#include "commands.h"

#include "serve.h"

namespace qxtool {

namespace {

int serve_command(std::span<char *const> args, FILE *, FILE *, FILE *) {
  return qx::serve::run(static_cast<int>(args.size()),
                        const_cast<char **>(args.data()));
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
