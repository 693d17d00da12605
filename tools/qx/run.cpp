// The qx driver: option handling, start-up of the library with its
// messages on the error stream, the display flags, and the loop over the
// queries of the command line or of standard input.
#include "run.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "interrupt.h"
#include "json_output.h"
#include "options.h"
#include "qx.h"
#include "session.h"
#include "text_output.h"

namespace qxtool {
namespace {

FILE *message_stream = nullptr;

extern "C" int print_message(char *msg) {
  if (message_stream != nullptr && msg != nullptr)
    std::fprintf(message_stream, "qx: %s", msg);
  return 0;
}

// Library messages go to the error stream while a run lasts.
class MessageHook {
 public:
  explicit MessageHook(FILE *err) : previous_(display_message) {
    message_stream = err;
    display_message = print_message;
  }
  ~MessageHook() {
    display_message = previous_;
    message_stream = nullptr;
  }
  MessageHook(const MessageHook &) = delete;
  MessageHook &operator=(const MessageHook &) = delete;

 private:
  int (*previous_)(char *);
};

// Sets every display flag of the library for one run and puts the earlier
// values back afterwards, so that nothing of a run outlives it.
class DisplayFlags {
 public:
  explicit DisplayFlags(const Options &o)
      : saved_{offsetflag, fileinfoflag, qxsnsflag, fnflag,
               dflag,      saflag,       frflag} {
    offsetflag = o.offsets;
    fileinfoflag = o.lexfiles;
    qxsnsflag = o.sense_numbers;
    fnflag = o.file_headers;
    dflag = !o.no_glosses;
    saflag = !o.no_see_also;
    frflag = o.with_frames;
  }
  ~DisplayFlags() {
    offsetflag = saved_[0];
    fileinfoflag = saved_[1];
    qxsnsflag = saved_[2];
    fnflag = saved_[3];
    dflag = saved_[4];
    saflag = saved_[5];
    frflag = saved_[6];
  }
  DisplayFlags(const DisplayFlags &) = delete;
  DisplayFlags &operator=(const DisplayFlags &) = delete;

 private:
  int saved_[7];
};

bool use_color(const Options &o, FILE *out) {
  switch (o.color) {
    case Options::Color::kAlways:
      return true;
    case Options::Color::kAuto:
      return isatty(fileno(out)) != 0;
    case Options::Color::kNever:
      break;
  }
  return false;
}

void run_query(Session &s, const Query &q) {
  if (q.kind == Query::kSenseKey) {
    if (s.opts.json)
      json_sense_key(s, q.text);
    else
      text_sense_key(s, q.text);
  } else if (s.opts.json) {
    json_word(s, q.text);
  } else {
    text_word(s, q.text);
  }
  std::fflush(s.out);
}

// One word per line; a carriage return before the line break is dropped
// and blank lines are skipped. Ctrl-C makes the read fail, which ends it.
void run_input_words(Session &s, FILE *in) {
  char *line = nullptr;
  std::size_t cap = 0;
  ssize_t len;
  while (!s.check_interrupt() && (len = getline(&line, &cap, in)) >= 0) {
    std::string word(line, static_cast<std::size_t>(len));
    while (!word.empty() && (word.back() == '\n' || word.back() == '\r'))
      word.pop_back();
    if (word.find_first_not_of(" \t") == std::string::npos) continue;
    run_query(s, {Query::kWord, word});
  }
  std::free(line);
}

}  // namespace

int run(std::span<char *const> args, FILE *in, FILE *out, FILE *err) {
  Options opts;
  std::string error;
  if (!parse_options(args, opts, error)) {
    std::fprintf(err, "qx: %s; see 'qx --help'\n", error.c_str());
    return kBadUsage;
  }
  if (opts.help) {
    std::fputs(help_text().c_str(), out);
    return kFound;
  }

  MessageHook messages(err);
  if (qxinit() != 0) {
    std::fprintf(err,
                 "qx: cannot open the database (QXSEARCHDIR, else "
                 "QXHOME/dict, else the bundled database)\n");
    return kNothingFound;
  }
  DisplayFlags flags(opts);

  InterruptGuard interrupts;
  Session s{opts, out};
  s.color = use_color(opts, out);
  for (const Query &q : opts.queries) {
    run_query(s, q);
    if (s.check_interrupt()) break;
  }
  if (opts.queries.empty()) run_input_words(s, in);

  if (s.check_interrupt()) return kInterrupted;
  return s.found ? kFound : kNothingFound;
}

}  // namespace qxtool
