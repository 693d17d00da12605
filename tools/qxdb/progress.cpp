// The step reporter of the long qxdb commands (progress.h).
#include "progress.h"

#include <unistd.h>

namespace qxdb {

Steps::Steps(const char *command, int total, bool enabled, FILE *err)
    : command_(command),
      total_(total),
      enabled_(enabled),
      err_(err),
      start_(Clock::now()) {}

Steps::~Steps() { clear(); }

void Steps::clear() {
  // Nothing is written unless a line is showing, so a disabled reporter stays silent even in its
  // destructor.
  if (shown_) {
    std::fputs("\r\033[K", err_);
    std::fflush(err_);
  }
  shown_ = false;
}

bool Steps::wanted(bool quiet, FILE *err) {
  return !quiet && isatty(fileno(err)) != 0;
}

std::string Steps::line() const {
  const double secs =
      std::chrono::duration<double>(Clock::now() - start_).count();
  // A longer text is cut to 255 bytes.
  char buf[256];
  std::snprintf(buf, sizeof buf, "qxdb %s: [%d/%d] %s, %.1f s", command_, step_,
                total_, what_.c_str(), secs);
  return buf;
}

void Steps::next(const char *what) {
  // Counted even when disabled, so line() stays right.
  ++step_;
  what_ = what;
  if (!enabled_) return;
  // Without a newline the cursor stays on this row, and the next redraw or clear() can overwrite
  // it.
  std::fprintf(err_, "\r\033[K%s", line().c_str());
  std::fflush(err_);
  shown_ = true;
}

}  // namespace qxdb
