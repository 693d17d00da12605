// The prompt of qx on libedit. Characters are read by our own function so
// that a Ctrl-C at the prompt (the read fails with EINTR and the interrupt
// guard holds the request) ends el_gets at once and cancels the line,
// where libedit would retry the read.
#include "interactive.h"

#include <histedit.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <memory>

#include "interrupt.h"

namespace qxtool {
namespace {

constexpr int kHistorySize = 1000;

extern "C" const char *prompt(EditLine *) { return "qx> "; }

// One character from the terminal, UTF-8 decoded: 1 when one was read, 0
// at end of input, -1 when Ctrl-C (or an error) interrupted the read.
extern "C" int read_char(EditLine *el, wchar_t *c) {
  FILE *in = nullptr;
  el_get(el, EL_GETFP, 0, &in);
  int fd = in != nullptr ? fileno(in) : 0;
  std::mbstate_t state{};
  while (true) {
    char byte;
    ssize_t n = read(fd, &byte, 1);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR && !interrupt_requested()) continue;
      return -1;
    }
    std::size_t r = std::mbrtowc(c, &byte, 1, &state);
    if (r == static_cast<std::size_t>(-2)) continue;  // more bytes to come
    if (r == static_cast<std::size_t>(-1)) {
      *c = static_cast<unsigned char>(byte);  // not a character: the byte
      return 1;
    }
    return 1;
  }
}

void make_parents(const std::string &path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0700);
}

struct EditLineDeleter {
  void operator()(EditLine *el) const { el_end(el); }
};
struct HistoryDeleter {
  void operator()(History *h) const { history_end(h); }
};

}  // namespace

std::string history_path() {
  if (const char *state = std::getenv("XDG_STATE_HOME"); state && *state)
    return std::string(state) + "/qx/history";
  if (const char *home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/state/qx/history";
  return "";
}

void run_interactive(FILE *in, FILE *out, FILE *err,
                     const std::function<void(const std::string &)> &run_line) {
  // The terminal's character set, for line editing only.
  std::string saved_locale = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "");
  std::unique_ptr<History, HistoryDeleter> hist(history_init());
  HistEvent ev;
  history(hist.get(), &ev, H_SETSIZE, kHistorySize);
  history(hist.get(), &ev, H_SETUNIQUE, 1);
  const std::string path = history_path();
  // A missing, unreadable or corrupt file loads nothing; that is all.
  if (!path.empty()) history(hist.get(), &ev, H_LOAD, path.c_str());

  // The prompt and the line being edited go to the terminal: standard
  // output, or standard error when the results are sent elsewhere.
  FILE *screen = isatty(fileno(out)) ? out : err;
  std::unique_ptr<EditLine, EditLineDeleter> el(el_init("qx", in, screen, err));
  el_set(el.get(), EL_PROMPT, prompt);
  el_set(el.get(), EL_EDITOR, "emacs");
  el_set(el.get(), EL_HIST, history, hist.get());
  el_set(el.get(), EL_GETCFN, read_char);
  el_source(el.get(), nullptr);  // the user's ~/.editrc, if any

  while (true) {
    int count = 0;
    const char *line = el_gets(el.get(), &count);
    if (line == nullptr && count == 0) break;  // Ctrl-D or end of input
    if (line == nullptr || interrupt_requested()) {
      clear_interrupt();  // Ctrl-C at the prompt: a fresh line
      std::fputc('\n', screen);
      std::fflush(screen);
      el_reset(el.get());
      continue;
    }
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
      text.pop_back();
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    history(hist.get(), &ev, H_ENTER, text.c_str());
    run_line(text);
    clear_interrupt();
    std::fflush(out);
  }
  std::fputc('\n', screen);
  if (!path.empty()) {
    make_parents(path);
    history(hist.get(), &ev, H_SAVE, path.c_str());
  }
  el.reset();
  std::setlocale(LC_CTYPE, saved_locale.c_str());
}

}  // namespace qxtool
