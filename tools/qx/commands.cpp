// The table of qx commands (commands.h).
#include "commands.h"

namespace qxtool {

Command find_command(std::string_view name) {
  if (name == "similarity") return similarity_command;
  if (name == "paths") return paths_command;
  if (name == "common") return common_command;
  if (name == "lemmatize" || name == "lemmatise") return lemmatize_command;
  return nullptr;
}

}  // namespace qxtool
