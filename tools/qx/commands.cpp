// The table of qx commands (commands.h).
#include "commands.h"

#if QX_HAVE_SERVE
#include "serve.h"
#endif

namespace qxtool {

namespace {

int serve_command(std::span<char *const> args, FILE *, FILE *, FILE *err) {
#if QX_HAVE_SERVE
  (void)err;
  return qx::serve::run(static_cast<int>(args.size()),
                        const_cast<char **>(args.data()));
#else
  (void)args;
  std::fputs(
      "qx serve: this qx was built without the HTTP service "
      "(it needs cpp-httplib: apt-get install libcpp-httplib-dev)\n",
      err);
  return 2;
#endif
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
