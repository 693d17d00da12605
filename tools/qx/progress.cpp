// The progress line of qx (progress.h): "qx: [#####.....]  50%  1234 words
// 2.0 s", or without bar and percentage for a pipe.
#include "progress.h"

#include <sys/stat.h>

namespace qxtool {
namespace {

// Counts finished words and repaints one status line in place. step() counts each word and, once
// the redraw interval has passed, writes what line() builds; the destructor wipes the line only if
// one was drawn. The size taken in the constructor decides whether line() adds a bar.
constexpr auto kRedraw = std::chrono::milliseconds(100);
constexpr int kBarWidth = 20;

}  // namespace

Progress::Progress(FILE *err, FILE *in, bool enabled)
    : err_(err), in_(in), enabled_(enabled), start_(Clock::now()) {
  // Counting the first interval from the start keeps a run shorter than 100 ms from drawing
  // anything.
  drawn_ = start_;
  struct stat st;
  if (in_ != nullptr && fstat(fileno(in_), &st) == 0 && S_ISREG(st.st_mode) &&
      st.st_size > 0)
    size_ = static_cast<long>(st.st_size);
}

Progress::~Progress() {
  if (shown_) {
    std::fputs("\r\033[K", err_);
    std::fflush(err_);
  }
}

std::string Progress::line() const {
  std::string text = "qx: ";
  if (size_ > 0) {
    long at = std::ftell(in_);
    int percent = at <= 0 ? 0 : static_cast<int>(100.0 * at / size_);
    // A file that grows while it is read could pass 100%, making kBarWidth - filled negative,
    // which std::string would take as a huge length.
    if (percent > 100) percent = 100;
    int filled = percent * kBarWidth / 100;
    text += "[" + std::string(filled, '#') +
            std::string(kBarWidth - filled, '.') + "] ";
    char pct[16];
    std::snprintf(pct, sizeof pct, "%3d%%  ", percent);
    text += pct;
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  char tail[64];
  std::snprintf(tail, sizeof tail, "%lu words  %.1f s", words_, seconds);
  return text + tail;
}

void Progress::step() {
  ++words_;
  if (!enabled_) return;
  Clock::time_point now = Clock::now();
  if (now - drawn_ < kRedraw) return;
  drawn_ = now;
  std::fprintf(err_, "\r%s\033[K", line().c_str());
  std::fflush(err_);
  shown_ = true;
}

}  // namespace qxtool
