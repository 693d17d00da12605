// The qx commands beside word lookup: similarity, paths and common
// hypernyms of words (measures.cpp), lemmatising text (lemmatize.cpp), and
// the HTTP service (tools/serve). Each takes the arguments after its name.
#ifndef QX_TOOL_COMMANDS_H
#define QX_TOOL_COMMANDS_H

#include <cstdio>
#include <span>
#include <string_view>

namespace qxtool {

// The command a first argument names, or null when it names none.
using Command = int (*)(std::span<char *const> args, FILE *in, FILE *out,
                        FILE *err);
Command find_command(std::string_view name);

int similarity_command(std::span<char *const> args, FILE *in, FILE *out,
                       FILE *err);
int paths_command(std::span<char *const> args, FILE *in, FILE *out, FILE *err);
int common_command(std::span<char *const> args, FILE *in, FILE *out, FILE *err);
int lemmatize_command(std::span<char *const> args, FILE *in, FILE *out,
                      FILE *err);

}  // namespace qxtool

#endif  // QX_TOOL_COMMANDS_H
