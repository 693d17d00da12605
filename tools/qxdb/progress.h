// Progress of a long qxdb command on standard error: the step being done
// ("[2/5] compiling"), and the time elapsed, redrawn on one line and erased
// at the end. Shown only when standard error is a terminal and --quiet was
// not given; otherwise nothing is written.
#ifndef QXDB_PROGRESS_H
#define QXDB_PROGRESS_H

#include <chrono>
#include <cstdio>
#include <string>

namespace qxdb {

class Steps {
 public:
  // command names the command ("build"); total is the number of steps.
  Steps(const char *command, int total, bool enabled, FILE *err = stderr);
  ~Steps();  // erases the line
  Steps(const Steps &) = delete;
  Steps &operator=(const Steps &) = delete;

  // Starts the next step.
  void next(const char *what);
  // Erases the line now (before other output); the next step redraws it.
  void clear();
  // The line for the state now (for tests too).
  std::string line() const;

  // Whether progress is shown for a command run with quiet given.
  static bool wanted(bool quiet, FILE *err = stderr);

 private:
  using Clock = std::chrono::steady_clock;
  const char *command_;
  int total_;
  bool enabled_;
  FILE *err_;
  int step_ = 0;
  std::string what_;
  Clock::time_point start_;
  bool shown_ = false;
};

}  // namespace qxdb

#endif  // QXDB_PROGRESS_H
