// The interactive mode of qx, used when no word is given and standard
// input is a terminal: a prompt with line editing and history (libedit),
// the history kept in $XDG_STATE_HOME/qx/history.
#ifndef QX_TOOL_INTERACTIVE_H
#define QX_TOOL_INTERACTIVE_H

#include <cstdio>
#include <functional>
#include <string>

namespace qxtool {

// The history file: $XDG_STATE_HOME/qx/history, else
// $HOME/.local/state/qx/history; "" when neither variable is set.
std::string history_path();

// Reads lines at the prompt "qx> " (on out when it is a terminal, else on
// err) until Ctrl-D (end of input) and hands
// each line that is not blank to run_line. Ctrl-C at the prompt cancels
// the line; during run_line it cancels the search (the caller's interrupt
// guard must be of the kEachCancels kind). A history file that cannot be
// read, or holds no history, is ignored and written anew at the end.
void run_interactive(FILE *in, FILE *out, FILE *err,
                     const std::function<void(const std::string &)> &run_line);

}  // namespace qxtool

#endif  // QX_TOOL_INTERACTIVE_H
