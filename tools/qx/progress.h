// Progress of a long run of qx on standard error: the words done, the part
// of the input read (a bar and a percentage, when the input is a regular
// file) and the time elapsed, redrawn on one line at most ten times a
// second, and erased at the end. Shown only when asked for (standard error
// a terminal and no --quiet: the caller decides).
#ifndef QX_TOOL_PROGRESS_H
#define QX_TOOL_PROGRESS_H

#include <chrono>
#include <cstdio>
#include <string>

namespace qxtool {

class Progress {
 public:
  // Reports on err the reading of in; does nothing unless enabled.
  Progress(FILE *err, FILE *in, bool enabled);
  ~Progress();  // erases the line
  Progress(const Progress &) = delete;
  Progress &operator=(const Progress &) = delete;

  // One more word done; redraws when the last drawing is old enough.
  void step();
  // The text of the line for the state now (for tests too).
  std::string line() const;

 private:
  using Clock = std::chrono::steady_clock;
  FILE *err_;
  FILE *in_;
  bool enabled_;
  long size_ = -1;  // of the input file; -1 when it is not a regular file
  unsigned long words_ = 0;
  Clock::time_point start_, drawn_;
  bool shown_ = false;
};

}  // namespace qxtool

#endif  // QX_TOOL_PROGRESS_H
